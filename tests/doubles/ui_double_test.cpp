// The rounding shared with the toolkit, and the double's own promises that
// other tests rely on.
#include "platform/ui/file_ops.h"
#include "platform/ui/ui.h"
#include "tests/doubles/ui_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(Rounding, NearestIntTiesToEvenAndSaturates) {
    struct Case {
        double value;
        int16_t expected;
    };
    // The pair 1.5 and 2.5, both giving 2, tells ties-to-even from rounding halves away from zero,
    // which would give 3 for the second. 32766.5 is a tie just inside the range and goes to the
    // even 32766, while 1e9 and -1e9 stop at the int16_t limits. NaN has to give 0.
    const Case cases[] = {{0.5, 0},     {1.5, 2},       {2.5, 2},           {-0.5, 0},
                          {-1.5, -2},   {-2.5, -2},     {2.4, 2},           {2.6, 3},
                          {-2.6, -3},   {3.0, 3},       {32766.5, 32766},   {32767.4, 32767},
                          {1e9, 32767}, {-1e9, -32768}, {-32768.5, -32768}, {NAN, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(nearest_int(c.value), c.expected) << c.value;
    }
}

TEST(Rounding, TruncRealDropsTheFractionTowardZero) {
    // 1e300 lies far beyond every built-in integer type, so an implementation that goes through an
    // integer conversion would fail here. The -0.0 case does not check the sign of the result,
    // since -0.0 and 0.0 compare equal.
    const double cases[][2] = {{2.9, 2.0}, {-2.9, -2.0}, {0.3, 0.0}, {1e300, 1e300}, {-0.0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(trunc_real(c[0]), c[1]) << c[0];
    }
}

TEST(UiDouble, ConfirmAnswersFromTheQueueThenTheUnscriptedAnswer) {
    ui_double::reset();
    ui_double::push_confirm(1);
    ui_double::push_confirm(-3);
    ui_double::set_unscripted_confirm(0);
    EXPECT_EQ(ui_confirm("a"), 1);
    EXPECT_EQ(ui_confirm("b"), -3);
    // The two scripted answers are used up by now, so this one comes from the unscripted answer.
    EXPECT_EQ(ui_confirm("c"), 0);
    ui_double::set_message_status(-2);
    EXPECT_EQ(ui_message("d"), -2);
    EXPECT_EQ(ui_double::popup_texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Messages and questions share one list, so the message is entry 3, after the three questions.
    EXPECT_EQ(ui_double::popups()[3].kind, ui_double::PopupKind::message);
    ui_double::reset();
    EXPECT_TRUE(ui_double::popups().empty());
    // Asked after a second reset with nothing scripted, so it gets the default answer 0.
    EXPECT_EQ(ui_confirm("e"), 0);
}

TEST(UiDouble, FileSelectRecordsItsArgumentsAndStoresTheScriptedPath) {
    ui_double::reset();
    // Longer than the 79 characters that fit beside the NUL in the 80-byte buffer, to force the
    // cut.
    const std::string long_path(100, 'p');
    ui_double::push_file_select(1, "/tmp/a.sig");
    ui_double::push_file_select(2, long_path);
    ui_double::push_file_select(-26, "/ignored");
    char path[80] = "unchanged";
    EXPECT_EQ(FileSelectPopup("", "*.sig", "Select the file name :", 0, 1, 1, path), 1);
    EXPECT_STREQ(path, "/tmp/a.sig");
    EXPECT_EQ(FileSelectPopup("", "*.sig", "t", 0, 1, 1, path), 2);
    EXPECT_EQ(std::string(path), long_path.substr(0, 79));
    // The negative result must store nothing: "/ignored" is dropped and the buffer still holds the
    // 79 characters of the call before.
    EXPECT_EQ(FileSelectPopup("", "*.sig", "t", 0, 1, 1, path), -26);
    EXPECT_EQ(std::string(path), long_path.substr(0, 79));
    EXPECT_EQ(FileSelectPopup("", "*.sig", "t", 0, 1, 1, path), 0) << "unscripted cancels";
    // Failed and cancelled selections are recorded too, hence four calls for three scripted
    // answers. Fatal because entry 0 is read next.
    ASSERT_EQ(ui_double::file_select_calls().size(), 4U);
    const auto& first = ui_double::file_select_calls()[0];
    EXPECT_EQ(first.file_spec, "*.sig");
    EXPECT_EQ(first.title, "Select the file name :");
    EXPECT_EQ(first.restrict_extension, 1);
    EXPECT_EQ(ui_double::popups()[0].kind, ui_double::PopupKind::file_select);
}

} // namespace
