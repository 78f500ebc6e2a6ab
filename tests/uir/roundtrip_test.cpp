// Writing and reading back: every control type in every version 0 to 7.

#include <gtest/gtest.h>

#include "tests/uir/sample_models.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace {

using namespace uir;
using uir_test::SCREEN_WIDTH;

// The reader sets picture_offset to the place of the data in the file, while the sample models
// leave it unset. It has to be cleared before a model that was read can equal the one written.
void zero_picture_offsets(ResourceFile& f) {
    for (Panel& p : f.panels) {
        for (Control& c : p.controls) {
            if (auto* pic = std::get_if<PictureBody>(&c.body)) {
                pic->picture_offset = 0;
            }
        }
    }
}

class EveryVersion : public ::testing::TestWithParam<uint16_t> {};

TEST_P(EveryVersion, WriteThenReadGivesTheSameModel) {
    ResourceFile model = uir_test::make_sample_file(GetParam());
    std::vector<uint8_t> bytes = uir_test::write_or_die(model);
    ResourceFile back;
    ASSERT_EQ(read_resource_file(bytes, SCREEN_WIDTH, back), UI_OK);
    zero_picture_offsets(back);
    ASSERT_EQ(back.panels.size(), 1u);
    // Comparing control by control first names the index and type that differ; the comparison of
    // the whole file below would just say that something does.
    const auto& want = model.panels[0].controls;
    const auto& got = back.panels[0].controls;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "control " << i << " of type " << want[i].type;
    }
    EXPECT_EQ(back, model);
}

// The offsets from reading are left in place here, so the test also shows that they have no
// influence on what is written.
TEST_P(EveryVersion, ReadThenWriteGivesTheSameBytes) {
    std::vector<uint8_t> first = uir_test::write_or_die(uir_test::make_sample_file(GetParam()));
    ResourceFile back;
    ASSERT_EQ(read_resource_file(first, SCREEN_WIDTH, back), UI_OK);
    std::vector<uint8_t> second = uir_test::write_or_die(back);
    EXPECT_EQ(second, first);
}

TEST_P(EveryVersion, LoadResourceGivesThePanelAndMenuBarOfTheFile) {
    ResourceFile model = uir_test::make_sample_file(GetParam());
    std::vector<uint8_t> bytes = uir_test::write_or_die(model);
    LoadContext ctx;
    LoadResult panel = load_resource_from_memory(bytes, "x.UIR", 0, ResourceKind::KIND_PANEL, ctx);
    ASSERT_EQ(panel.error, UI_OK);
    ASSERT_TRUE(panel.panel);
    Panel want = model.panels[0];
    // A loaded panel carries a file name and offset but no picture bytes, so these details are
    // removed from both sides.
    uir_test::forget_picture_details(want);
    Panel got = *panel.panel;
    uir_test::forget_picture_details(got);
    EXPECT_EQ(got, want);
    LoadResult bar = load_resource_from_memory(bytes, "x.UIR", 0, ResourceKind::KIND_MENU_BAR, ctx);
    ASSERT_EQ(bar.error, UI_OK);
    ASSERT_TRUE(bar.menu_bar);
    EXPECT_EQ(*bar.menu_bar, model.menu_bars[0]);
}

TEST_P(EveryVersion, FilledSkippedBlocksAreSteppedOver) {
    ResourceFile model = uir_test::make_sample_file(GetParam());
    std::vector<uint8_t> plain = uir_test::write_or_die(model);
    std::vector<uint8_t> filled;
    ASSERT_EQ(write_resource(model, filled, WriteOptions{7}).code, UIR_WRITE_OK);
    // Makes sure that the option really added bytes; otherwise the rest would repeat the plain
    // round trip.
    ASSERT_GT(filled.size(), plain.size());
    ResourceFile back;
    ASSERT_EQ(read_resource_file(filled, SCREEN_WIDTH, back), UI_OK);
    zero_picture_offsets(back);
    EXPECT_EQ(back, model);
    // The filling is not kept in the model, so writing again gives the shorter file.
    EXPECT_EQ(uir_test::write_or_die(back), plain);
}

// The end of Range is exclusive, so this runs versions 0 to 7.
INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, ::testing::Range<uint16_t>(0, 8));

} // namespace
