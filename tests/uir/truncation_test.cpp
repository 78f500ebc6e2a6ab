// A file cut at every byte offset: a load whose bytes were cut fails with
// -20 and leaves nothing; a load whose bytes all remain still succeeds.

#include <gtest/gtest.h>

#include "tests/uir/sample_models.h"
#include "uir/byte_io.h"
#include "uir/reader.h"

namespace {

using namespace uir;

struct CutCase {
    const char* name;
    ResourceFile (*make)(uint16_t);
    uint16_t version;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name << " v" << c.version;
}

class CutAtEveryOffset : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutAtEveryOffset, CutsThatRemoveNeededBytesGiveReadErrorOthersLoad) {
    const CutCase& c = GetParam();
    std::vector<uint8_t> whole = uir_test::write_or_die(c.make(c.version));
    // The writer puts the menu bar last, so the panel needs exactly the
    // bytes before it, and the menu bar needs them all.
    size_t menu_bar_at = bytes::get_u32(whole.data(), bytes::get_u32(whole.data(), 14));
    ASSERT_LT(menu_bar_at, whole.size());
    for (size_t len = 0; len <= whole.size(); ++len) {
        std::span<const uint8_t> cut(whole.data(), len);
        for (auto kind : {ResourceKind::KIND_PANEL, ResourceKind::KIND_MENU_BAR}) {
            bool panel = kind == ResourceKind::KIND_PANEL;
            size_t needed = panel ? menu_bar_at : whole.size();
            LoadContext ctx;
            ctx.fonts[0].data = {1};
            ctx.font_dir = "/nonexistent-dravik-fonts";
            LoadResult r = load_resource_from_memory(cut, "cut.UIR", 0, kind, ctx);
            if (len < needed) {
                ASSERT_EQ(r.error, UI_ERR_FILE_READ)
                    << "cut at " << len << (panel ? " panel" : " bar");
                ASSERT_FALSE(r.panel || r.menu_bar);
            } else {
                ASSERT_EQ(r.error, UI_OK) << "cut at " << len << (panel ? " panel" : " bar");
                ASSERT_TRUE(panel ? r.panel.has_value() : r.menu_bar.has_value());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CutAtEveryOffset,
                         ::testing::Values(CutCase{"small", uir_test::make_small_file, 7},
                                           CutCase{"small", uir_test::make_small_file, 6},
                                           CutCase{"small", uir_test::make_small_file, 2},
                                           CutCase{"every_type", uir_test::make_sample_file, 7},
                                           CutCase{"every_type", uir_test::make_sample_file, 4}));

} // namespace
