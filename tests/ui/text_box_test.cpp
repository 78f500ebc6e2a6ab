// The append rules of the scrolling text box.
#include <gtest/gtest.h>

#include "platform/ui/install.h"
#include "tests/ui/case_names.h"

namespace {

// The strings in appends go one call each into the same box, so a case can check what an earlier
// call left behind. The name labels a failure and, passed through case_name, becomes the test's
// name.
struct AppendCase {
    const char* name;
    std::vector<std::string> appends;
    std::vector<std::string> lines; // held afterwards (3 rows)
};

class TextBoxAppend : public ::testing::TestWithParam<AppendCase> {};

// In the case that scrolls, three calls fill the rows with 1, 2 and 3. The fourth call brings two
// lines, so 1 and 2 both leave and 3, 4, 5 remain.
TEST_P(TextBoxAppend, SplitsCleansCutsAndScrolls) {
    uir::TextBoxBody box;
    box.rows = 3;
    box.columns = 20;
    for (const auto& a : GetParam().appends) {
        ui::append_text_box_lines(box, a);
    }
    EXPECT_EQ(box.lines, GetParam().lines) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextBoxAppend,
    ::testing::Values(
        AppendCase{"one line", {"abc"}, {"abc"}},
        AppendCase{"split at line feeds", {"a\nb\nc"}, {"a", "b", "c"}},
        AppendCase{"a final line feed adds no line", {"a\n"}, {"a"}},
        AppendCase{"tab becomes 8 blanks", {"a\tb"}, {"a        b"}},
        AppendCase{"bell and control characters dropped", {"a\a\x01\rb"}, {"ab"}},
        AppendCase{"oldest line dropped when full", {"1", "2", "3", "4\n5"}, {"3", "4", "5"}},
        AppendCase{"empty line between feeds kept", {"a\n\nb"}, {"a", "", "b"}},
        AppendCase{"empty text appends nothing", {""}, {}}),
    [](const auto& info) { return ui_test::case_name(info.param.name); });

TEST(TextBoxAppend, LineIsCutAfter200CharactersUpToTheNextLineFeed) {
    uir::TextBoxBody box;
    box.rows = 2;
    std::string long_line(250, 'x');
    ui::append_text_box_lines(box, long_line + "\nnext");
    ASSERT_EQ(box.lines.size(), 2u);
    EXPECT_EQ(box.lines[0], std::string(200, 'x'));
    EXPECT_EQ(box.lines[1], "next");
}

} // namespace
