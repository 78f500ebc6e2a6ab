// The steps of one load around the object: opening, header checks, fonts,
// colour scheme, system font, index check, allocation budget, and the error
// code of each fault.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>

#include "platform/data_dir.h"
#include "tests/scratch_path.h"
#include "tests/uir/sample_models.h"
#include "uir/byte_io.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace {

using namespace uir;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Patches a field in place and never grows the buffer, so the offset must leave room for the whole
// value. The tests use these header offsets: 0 version, 2 to 5 magic, 6 panel count, 8 panel
// directory, 12 menu bar count, 20 font directory, 26 display directory.
void set16(Bytes& b, size_t at, uint16_t v) {
    bytes::put_u16(b.data(), at, v);
}
void set32(Bytes& b, size_t at, uint32_t v) {
    bytes::put_u32(b.data(), at, v);
}
// Calls are nested to follow the file's offsets: the value at 8 locates the panel directory, and
// the value there locates the first panel record.
uint32_t get32(const Bytes& b, size_t at) {
    return bytes::get_u32(b.data(), at);
}

// The font folder does not exist, so fonts can come only from the resource file or from what a
// test puts in the slots.
LoadContext context_without_fonts() {
    LoadContext c;
    c.font_dir = "/nonexistent-dravik-fonts";
    return c;
}

LoadResult load(const Bytes& b, ResourceKind kind, int16_t index, LoadContext& ctx) {
    return load_resource_from_memory(b, "t.UIR", index, kind, ctx);
}

// ---------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // Damages a freshly written, valid sample in place, so each case carries just the faults it
    // makes itself.
    std::function<void(Bytes&)> mutate;
    ResourceKind kind;
    int16_t index;
    int16_t expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorCodes : public ::testing::TestWithParam<ErrorCase> {};

// A failed load must hand back neither kind of object, whichever kind was asked for, so a caller
// can rely on the error code alone.
TEST_P(ErrorCodes, FaultGivesItsCodeAndNoObject) {
    const ErrorCase& c = GetParam();
    Bytes b = uir_test::write_or_die(uir_test::make_sample_file(7));
    c.mutate(b);
    LoadContext ctx = context_without_fonts();
    LoadResult r = load(b, c.kind, c.index, ctx);
    EXPECT_EQ(r.error, c.expected);
    EXPECT_FALSE(r.panel);
    EXPECT_FALSE(r.menu_bar);
}

const auto PANEL = ResourceKind::KIND_PANEL;
const auto BAR = ResourceKind::KIND_MENU_BAR;

// Several cases hold two faults, or a fault next to a bad index, to fix the order of the checks:
// magic, then version, then fonts, then index. Counts are signed, so 0xFFFB reads as -5 and leaves
// no valid index. The header takes 30 bytes, which is why 29 is a read error.
INSTANTIATE_TEST_SUITE_P(
    Faults, ErrorCodes,
    ::testing::Values(
        ErrorCase{"WrongFirstMagic", [](Bytes& b) { b[2] ^= 0x01; }, PANEL, 0, UI_ERR_NOT_UIR},
        ErrorCase{"WrongSecondMagic", [](Bytes& b) { b[5] ^= 0x80; }, BAR, 0, UI_ERR_NOT_UIR},
        ErrorCase{"WrongMagicBeatsVersionNine",
                  [](Bytes& b) {
                      // Both faults are present at once; the magic must be judged first, since a
                      // version number means nothing in a foreign file.
                      b[2] ^= 0x01;
                      set16(b, 0, 9);
                  },
                  PANEL, 0, UI_ERR_NOT_UIR},
        ErrorCase{"VersionEight", [](Bytes& b) { set16(b, 0, 8); }, PANEL, 0, UI_ERR_VERSION},
        ErrorCase{"VersionFFFF", [](Bytes& b) { set16(b, 0, 0xFFFF); }, BAR, 0, UI_ERR_VERSION},
        ErrorCase{"ShortHeader", [](Bytes& b) { b.resize(29); }, PANEL, 0, UI_ERR_FILE_READ},
        ErrorCase{"EmptyFile", [](Bytes& b) { b.clear(); }, PANEL, 0, UI_ERR_FILE_READ},
        ErrorCase{"IndexOneOfOnePanel", [](Bytes&) {}, PANEL, 1, UI_ERR_BAD_INDEX},
        ErrorCase{"IndexOneOfOneMenuBar", [](Bytes&) {}, BAR, 1, UI_ERR_BAD_INDEX},
        ErrorCase{"NegativeIndex", [](Bytes&) {}, PANEL, -1, UI_ERR_BAD_INDEX},
        ErrorCase{"PanelCountZero", [](Bytes& b) { set16(b, 6, 0); }, PANEL, 0, UI_ERR_BAD_INDEX},
        ErrorCase{"NegativeMenuBarCount", [](Bytes& b) { set16(b, 12, 0xFFFB); }, BAR, 0,
                  UI_ERR_BAD_INDEX},
        ErrorCase{"PanelDirectoryPastTheEnd", [](Bytes& b) { set32(b, 8, 0xFFFFFFF0); }, PANEL, 0,
                  UI_ERR_FILE_READ},
        ErrorCase{"PanelOffsetPastTheEnd",
                  [](Bytes& b) { set32(b, get32(b, 8), static_cast<uint32_t>(b.size() + 1)); },
                  PANEL, 0, UI_ERR_FILE_READ},
        // Fonts come before the index check, so their faults win over it.
        ErrorCase{"FontDirectoryPastTheEnd", [](Bytes& b) { set32(b, 20, 0xFFFFFFFF); }, PANEL, 5,
                  UI_ERR_FILE_READ},
        ErrorCase{"DisplayEntryPastTheEnd",
                  [](Bytes& b) { set32(b, get32(b, 26), static_cast<uint32_t>(b.size())); }, BAR, 0,
                  UI_ERR_FILE_READ},
        ErrorCase{"MenuBarCut", [](Bytes& b) { b.resize(b.size() - 1); }, BAR, 0,
                  UI_ERR_FILE_READ}));

// ---------------------------------------------------------------------------
// Allocation budget: counts in a file can ask for more than a load may take.

TEST(Budget, StripChartHistoriesPastTheBudgetFailWithOutOfMemory) {
    // At two bytes a point, 600 * 65535 * 2 is 78,642,000 bytes against a budget of 67,108,864.
    // The file stores only the counts and trace records, not the histories, so it stays small
    // while asking for that much.
    ResourceFile f = uir_test::make_sample_file(7);
    Control chart;
    chart.type = CONTROL_STRIP_CHART;
    GraphBody g;
    StripChartRecord s;
    s.points = 65535;
    s.traces.resize(600); // 600 histories of 128 KiB: past 64 MiB
    g.strip_chart = s;
    chart.body = g;
    f.panels[0].controls.push_back(chart);
    Bytes b = uir_test::write_or_die(f);
    LoadContext ctx = context_without_fonts();
    LoadResult r = load(b, PANEL, 0, ctx);
    EXPECT_EQ(r.error, UI_ERR_NO_MEMORY);
    EXPECT_FALSE(r.panel);
}

// The list has no lines, yet its capacity of 65535 alone must be charged to the budget: 4096 is
// too little, 64 MiB is enough.
TEST(Budget, ListCapacityPastASmallBudgetFailsBeforeReadingLines) {
    ResourceFile f = uir_test::make_sample_file(7);
    Control list;
    list.type = CONTROL_LIST;
    ListBody lb;
    lb.line_capacity = 65535;
    list.body = lb;
    f.panels[0].controls = {list};
    Bytes b = uir_test::write_or_die(f);
    // The larger budget must still succeed with this cut, which shows that a panel load does not
    // read the menu bar.
    b.resize(b.size() - 1); // the menu bar's last byte: not needed by the panel
    for (uint64_t budget : {uint64_t{4096}, uint64_t{64} << 20}) {
        LoadContext ctx = context_without_fonts();
        ctx.allocation_budget = budget;
        EXPECT_EQ(load(b, PANEL, 0, ctx).error, budget < 65535 ? UI_ERR_NO_MEMORY : UI_OK)
            << budget;
    }
}

TEST(Budget, HugeControlCountInACutFileGivesOutOfMemoryBeforeReading) {
    Bytes b = uir_test::write_or_die(uir_test::make_small_file(7));
    // The control count sits at offset 58 of the panel record, and the file holds nowhere near
    // 65535 controls.
    size_t panel_at = get32(b, get32(b, 8));
    set16(b, panel_at + 58, 65535);
    LoadContext ctx = context_without_fonts();
    // A filled slot 0 counts as a loaded system font, so the outcome does not hinge on finding
    // one.
    ctx.fonts[0].data = {1};
    ctx.allocation_budget = 1 << 20;
    // The budget is charged from the count before any control is read, so a small budget reports
    // memory. The default budget lets the count through, and reading then runs off the end of the
    // file.
    EXPECT_EQ(load(b, PANEL, 0, ctx).error, UI_ERR_NO_MEMORY);
    ctx.allocation_budget = DEFAULT_LOAD_BUDGET;
    EXPECT_EQ(load(b, PANEL, 0, ctx).error, UI_ERR_FILE_READ);
}

// ---------------------------------------------------------------------------
// Fonts, colour scheme and system font.

TEST(Fonts, FontsAndSchemeAreTakenEvenWhenTheIndexIsRejected) {
    // Without panels, index 0 is rejected, but fonts and scheme are handled before that check and
    // stay in the context.
    ResourceFile f = uir_test::make_sample_file(7);
    f.panels.clear();
    Bytes b = uir_test::write_or_die(f);
    LoadContext ctx = context_without_fonts();
    std::vector<int> handed;
    // The callback reports slot 5 but not slot 0, although both get filled, so code that relies on
    // it hears nothing of the system font arriving from a file.
    ctx.on_font_loaded = [&](int slot, FontSlot&) { handed.push_back(slot); };
    EXPECT_EQ(load(b, PANEL, 0, ctx).error, UI_ERR_BAD_INDEX);
    EXPECT_EQ(ctx.fonts[0].data, f.fonts[0].font_data); // made for mode 72
    EXPECT_EQ(ctx.fonts[5].data, f.fonts[5].font_data);
    EXPECT_FALSE(ctx.fonts[2].loaded()); // a block of size 0 is no font
    EXPECT_EQ(handed, std::vector<int>{5});
    EXPECT_TRUE(ctx.scheme_loaded);
    EXPECT_EQ(ctx.scheme, f.displays[0].scheme);
}

TEST(Fonts, FirstFileThatCarriesAFontKeepsIt) {
    ResourceFile first = uir_test::make_sample_file(7);
    ResourceFile second = first;
    second.fonts[5].font_data.assign(50, 0x99);
    // The new entry lands at index 6 because the sample ends with font 5; a longer sample would
    // shift it and break the check below.
    second.fonts.push_back({true, Bytes(7, 0x66)}); // font 6 only in the second
    LoadContext ctx = context_without_fonts();
    ASSERT_EQ(load(uir_test::write_or_die(first), PANEL, 0, ctx).error, UI_OK);
    ASSERT_EQ(load(uir_test::write_or_die(second), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.fonts[5].data, first.fonts[5].font_data);
    EXPECT_EQ(ctx.fonts[6].data, Bytes(7, 0x66));
}

// Font 0 is made for mode 16 while the context runs in mode 72, so it must give way to the display
// entry's font.
TEST(Fonts, SystemFontForAnotherModeIsDroppedForTheDisplayEntry) {
    ResourceFile f = uir_test::make_sample_file(7);
    f.fonts[0].font_data = uir_test::make_font(16);
    LoadContext ctx = context_without_fonts();
    ASSERT_EQ(load(uir_test::write_or_die(f), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.fonts[0].data, f.displays[1].font_data); // key 2: mode 72's font key
}

TEST(Fonts, SystemFontTooShortToNameItsModeIsDropped) {
    ResourceFile f = uir_test::make_sample_file(7);
    // Each byte holds 72, so the right mode number is there wherever it is looked for; the font
    // must be dropped for its length.
    f.fonts[0].font_data.assign(127, 72);
    LoadContext ctx = context_without_fonts();
    ASSERT_EQ(load(uir_test::write_or_die(f), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.fonts[0].data, f.displays[1].font_data);
}

// There are 16 slots, 0 to 15, and directory entries take four bytes each. The same bad offset is
// therefore harmless in entry 16, at dir + 64, and fatal in entry 15, at dir + 60.
TEST(Fonts, OnlyTheFirstSixteenFontEntriesAreRead) {
    ResourceFile f = uir_test::make_sample_file(7);
    f.fonts.resize(17, FontEntry{true, Bytes(3, 1)});
    Bytes b = uir_test::write_or_die(f);
    uint32_t dir = get32(b, 20);
    Bytes past = b;
    set32(past, dir + 4 * 16, 0xFFFFFFF0); // entry 16: never read
    LoadContext ctx = context_without_fonts();
    EXPECT_EQ(load(past, PANEL, 0, ctx).error, UI_OK);
    Bytes last = b;
    set32(last, dir + 4 * 15, 0xFFFFFFF0); // entry 15: read
    LoadContext ctx2 = context_without_fonts();
    EXPECT_EQ(load(last, PANEL, 0, ctx2).error, UI_ERR_FILE_READ);
}

// Two rules meet here: within one file a later display entry replaces an earlier scheme, but
// across files the first file that brings a scheme keeps it until the context is reset.
TEST(Fonts, LastColourSchemeOfTheFileWinsAndOnlyOncePerInterface) {
    ResourceFile f = uir_test::make_sample_file(7);
    DisplayEntry later;
    later.key = 0;
    later.scheme.fill(0x0F0E);
    f.displays.push_back(later);
    LoadContext ctx = context_without_fonts();
    ASSERT_EQ(load(uir_test::write_or_die(f), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.scheme, later.scheme);

    // This file's scheme differs from the one held, so an unchanged context shows that the second
    // load left it alone.
    ResourceFile other = uir_test::make_sample_file(7);
    ASSERT_EQ(load(uir_test::write_or_die(other), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.scheme, later.scheme); // taken once while the interface is open

    // The reset restores the default scheme and empties the font slots, so the next load takes the
    // file's scheme again.
    ctx.reset(); // the interface closed and opened again
    EXPECT_EQ(ctx.scheme, DEFAULT_COLOUR_SCHEME);
    EXPECT_FALSE(ctx.fonts[5].loaded());
    ASSERT_EQ(load(uir_test::write_or_die(other), PANEL, 0, ctx).error, UI_OK);
    EXPECT_EQ(ctx.scheme, other.displays[0].scheme);
}

// The menu bar is the last thing in the file, so the cut leaves the fonts and schemes readable.
// What was taken before the failure is not rolled back.
TEST(Fonts, FailedLoadKeepsFontsAndSchemeAlreadyTaken) {
    Bytes b = uir_test::write_or_die(uir_test::make_sample_file(7));
    b.resize(b.size() - 1); // cut inside the menu bar
    LoadContext ctx = context_without_fonts();
    EXPECT_EQ(load(b, BAR, 0, ctx).error, UI_ERR_FILE_READ);
    EXPECT_TRUE(ctx.fonts[0].loaded());
    EXPECT_TRUE(ctx.fonts[5].loaded());
    EXPECT_TRUE(ctx.scheme_loaded);
}

// A temporary directory removed at the end of the test.
struct TempDir {
    // The object owns the folder and deletes it with all its contents when it goes out of scope.
    // Pass it by reference, as a copy would delete the folder while the first object still uses
    // it.
    fs::path path;
    TempDir() { path = make_scratch_dir("dravik-uir-"); }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The name may contain folders, which are made first. The stream is a temporary, so the file
    // is flushed and closed before the call returns and a load can read it at once. Binary mode
    // keeps line-end bytes unchanged on Windows.
    void write(const fs::path& name, const Bytes& data) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    }
};

struct SystemFontCase {
    int display_mode;
    bool file_on_disk;
    int16_t expected;
};
class SystemFontFromDisk : public ::testing::TestWithParam<SystemFontCase> {};

// The system font is looked for in the file's display entries first and in the font folder second;
// only when both lack it does the load fail.
TEST_P(SystemFontFromDisk, FileWithoutTheDisplaysFontFallsBackToTheFontFile) {
    const SystemFontCase& c = GetParam();
    TempDir fonts;
    Bytes font = uir_test::make_font(static_cast<uint16_t>(c.display_mode));
    if (c.file_on_disk) {
        fonts.write(system_font_file_name(c.display_mode), font);
    }
    // The sample file carries only display mode 72's system font (key 2) and
    // a font 0 for mode 72.
    ResourceFile f = uir_test::make_sample_file(7);
    // Without this, font 0 in the file would serve mode 72 and the display entry would not be put
    // to use.
    f.fonts[0].present = false;
    LoadContext ctx;
    ctx.display_mode = *common::find_display_mode(c.display_mode);
    ctx.font_dir = fonts.path.string();
    LoadResult r = load(uir_test::write_or_die(f), PANEL, 0, ctx);
    EXPECT_EQ(r.error, c.expected);
    if (c.expected == UI_OK) {
        // Mode 72 is served by the resource file, so its font must match the display entry; the
        // other modes must match the file written to the folder.
        EXPECT_EQ(ctx.fonts[0].data, c.display_mode == 72 ? f.displays[1].font_data : font);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SystemFontFromDisk,
                         ::testing::Values(SystemFontCase{72, false, UI_OK}, // key 2 in file
                                           SystemFontCase{16, true, UI_OK},  // key 1: absent
                                           SystemFontCase{79, true, UI_OK},  // key -1
                                           SystemFontCase{16, false, UI_ERR_SYSTEM_FONT},
                                           SystemFontCase{8, false, UI_ERR_SYSTEM_FONT}));

// Slot 5 is tied to the file name boston15.fnt. Only the call that really fills a slot returns
// true and fires the callback, so the count ends at 1.
TEST(Fonts, FontFileIsLoadedOnceForAnEmptySlot) {
    TempDir fonts;
    fonts.write("boston15.fnt", Bytes(9, 5));
    LoadContext ctx;
    ctx.font_dir = fonts.path.string();
    int handed = 0;
    ctx.on_font_loaded = [&](int, FontSlot&) { ++handed; };
    EXPECT_TRUE(load_font_from_disk(ctx, 5));
    EXPECT_EQ(ctx.fonts[5].data, Bytes(9, 5));
    EXPECT_FALSE(load_font_from_disk(ctx, 5)); // already there
    EXPECT_FALSE(load_font_from_disk(ctx, 6)); // no such file
    // A failed attempt leaves this flag false for the slot.
    EXPECT_FALSE(ctx.fonts[6].may_load_from_disk);
    // Slots end at 15, so 16 must be refused rather than index past the array.
    EXPECT_FALSE(load_font_from_disk(ctx, 16));
    EXPECT_EQ(handed, 1);
}

// ---------------------------------------------------------------------------
// Opening: the name as given, then a bare name in the program's directory.

struct OpenCase {
    const char* stored_as; // path below the program directory
    const char* asked_for; // name passed to the load
    int16_t expected;
};
class Opening : public ::testing::TestWithParam<OpenCase> {};

// The second try is limited to names of at most 12 characters without '/', '\' or ':'.
// "abcdefgh.UIR" has 8 + 1 + 3 = 12 and passes; one letter more fails, although the file is there.
// The names must not exist in the current directory, where the first try looks.
TEST_P(Opening, BareShortNamesGetASecondTryInTheProgramDirectory) {
    const OpenCase& c = GetParam();
#ifdef _WIN32
    // Windows gives ':' a special meaning in paths, so the file for that case cannot be set up
    // there.
    if (std::string_view(c.stored_as).find(':') != std::string_view::npos) {
        GTEST_SKIP() << "a name with ':' cannot be made on Windows";
    }
#endif
    TempDir program;
    program.write(c.stored_as, uir_test::write_or_die(uir_test::make_sample_file(7)));
    LoadContext ctx = context_without_fonts();
    ctx.program_dir = program.path.string();
    LoadResult r = load_resource(c.asked_for, 0, PANEL, ctx);
    EXPECT_EQ(r.error, c.expected);
    if (c.expected == UI_OK) {
        // The program's folder and the name, joined by '/' on every system.
        EXPECT_EQ(r.opened_name, program.path.string() + "/" + c.stored_as);
        // The picture at index 12 of the sample must carry the name the file was really opened
        // under, not the one asked for.
        const auto& pic = std::get<PictureBody>(r.panel->controls.at(12).body);
        EXPECT_EQ(pic.file_name, r.opened_name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, Opening,
    ::testing::Values(OpenCase{"dravik.UIR", "dravik.UIR", UI_OK},
                      OpenCase{"abcdefgh.UIR", "abcdefgh.UIR", UI_OK}, // 12 characters
                      OpenCase{"abcdefghi.UIR", "abcdefghi.UIR", UI_ERR_FILE_OPEN},
                      OpenCase{"sub/dravik.UIR", "sub/dravik.UIR", UI_ERR_FILE_OPEN},
                      OpenCase{"a\\b.UIR", "a\\b.UIR", UI_ERR_FILE_OPEN},
                      OpenCase{"a:b.UIR", "a:b.UIR", UI_ERR_FILE_OPEN},
                      OpenCase{"dravik.UIR", "other.UIR", UI_ERR_FILE_OPEN},
                      OpenCase{"dravik.UIR", "", UI_ERR_FILE_OPEN}));

TEST(Opening, NameAsGivenIsTriedFirst) {
    TempDir dir;
    dir.write("x.UIR", uir_test::write_or_die(uir_test::make_sample_file(7)));
    LoadContext ctx = context_without_fonts();
    // With no usable program folder, success can come only from the name as given.
    ctx.program_dir = "/nonexistent-dravik-program";
    std::string full = (dir.path / "x.UIR").string();
    LoadResult r = load_resource(full, 0, BAR, ctx);
    EXPECT_EQ(r.error, UI_OK);
    EXPECT_EQ(r.opened_name, full);
    EXPECT_EQ(load_resource(dir.path.string(), 0, BAR, ctx).error, UI_ERR_FILE_OPEN); // a directory
}

// Each way the file can fail is said once on standard error, naming the file
// and the reason; the toolkit's error code stays what it was.
TEST(Opening, AFileThatCannotBeLoadedIsNamedWithItsReason) {
    TempDir dir;
    Bytes whole = uir_test::write_or_die(uir_test::make_sample_file(7));
    dir.write("whole.UIR", whole);
    // 64 bytes are enough for the header, so the fault is the magic and not the length.
    dir.write("junk.UIR", Bytes(64, 'x'));
    // 40 bytes hold the whole 30-byte header but not what its offsets point to, so the magic and
    // version pass and a later read fails.
    dir.write("cut.UIR", Bytes(whole.begin(), whole.begin() + 40));
    Bytes newer = whole;
    // The low byte comes first, so these two bytes make version 99.
    newer[0] = 99; // the version field
    newer[1] = 0;
    dir.write("newer.UIR", newer);
    struct Case {
        std::string name;
        int16_t index;
        int16_t error;
        std::string said; // "" for nothing
    };
    const std::string d = dir.path.string();
    const Case cases[] = {
        {d + "/whole.UIR", 0, UI_OK, ""},
        {d + "/none.UIR", 0, UI_ERR_FILE_OPEN,
         "dravik: resource file " + d + "/none.UIR: No such file or directory\n"},
        {d, 0, UI_ERR_FILE_OPEN, "dravik: resource file " + d + ": not a regular file\n"},
        {d + "/junk.UIR", 0, UI_ERR_NOT_UIR,
         "dravik: resource file " + d + "/junk.UIR: not a panel resource file\n"},
        {d + "/cut.UIR", 0, UI_ERR_FILE_READ,
         "dravik: resource file " + d +
             "/cut.UIR: damaged: it ends inside a record or points past its end\n"},
        {d + "/newer.UIR", 0, UI_ERR_VERSION,
         "dravik: resource file " + d +
             "/newer.UIR: made by a newer version of the format than this program reads\n"},
        {d + "/whole.UIR", 4, UI_ERR_BAD_INDEX,
         "dravik: resource file " + d + "/whole.UIR: it holds no panel 4\n"},
    };
    for (const Case& c : cases) {
        LoadContext ctx = context_without_fonts();
        // The names carry a '/', so this folder gets no second try and each message names a single
        // path.
        ctx.program_dir = d;
        ::testing::internal::CaptureStderr();
        const LoadResult r = load_resource(c.name, c.index, PANEL, ctx);
        // The whole text is compared, so a message printed twice fails too. GoogleTest allows one
        // capture at a time, so each must be collected before the next begins.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    // A bare name is looked for in the program's directory too: both named.
    LoadContext ctx = context_without_fonts();
    ctx.program_dir = d;
    ::testing::internal::CaptureStderr();
    load_resource("gone.UIR", 0, BAR, ctx);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "dravik: resource file gone.UIR (nor " + d +
                  "/gone.UIR): No such file or directory\n");
}

// Walking the folder opens a descriptor of its own, which is counted on each call and so cancels
// out when two counts are compared.
size_t open_descriptors() {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST(Opening, EveryLoadClosesItsFileWhetherItFailsOrNot) {
#ifdef _WIN32
    GTEST_SKIP() << "counts the open descriptors in /proc/self/fd";
#endif
    TempDir dir;
    Bytes whole = uir_test::write_or_die(uir_test::make_sample_file(7));
    dir.write("whole.UIR", whole);
    // The cut length of 98 is 60 + 16 + 2 + 20: the empty block takes two bytes, and the last 20
    // stop short of a full control record.
    size_t panel_at = get32(whole, get32(whole, 8));
    // 60-byte record, 16-byte title, empty block, then 20 bytes of the first
    // control record.
    dir.write("cut.UIR", Bytes(whole.begin(), whole.begin() + static_cast<long>(panel_at) + 98));
    LoadContext ctx = context_without_fonts();
    size_t before = open_descriptors();
    // Each round goes through three ways out: a failure in mid-record, a success and a rejected
    // index. A descriptor left open by any of them would raise the final count.
    for (int round = 0; round < 3; ++round) {
        LoadResult cut = load_resource((dir.path / "cut.UIR").string(), 0, PANEL, ctx);
        EXPECT_EQ(cut.error, UI_ERR_FILE_READ); // ends inside a control record
        EXPECT_FALSE(cut.panel);
        EXPECT_EQ(load_resource((dir.path / "whole.UIR").string(), 0, PANEL, ctx).error, UI_OK);
        EXPECT_EQ(load_resource((dir.path / "whole.UIR").string(), 4, PANEL, ctx).error,
                  UI_ERR_BAD_INDEX);
    }
    EXPECT_EQ(open_descriptors(), before);
}

// The executable must keep the name uir_loader_test; renaming the build target breaks this check.
TEST(Opening, ProgramDirectoryDefaultsToTheRunningExecutable) {
    std::string dir = platform_program_dir();
    ASSERT_FALSE(dir.empty());
#ifdef _WIN32
    EXPECT_TRUE(fs::exists(fs::path(dir) / "uir_loader_test.exe"));
#else
    EXPECT_TRUE(fs::exists(fs::path(dir) / "uir_loader_test"));
#endif
}

// An installed program (PREFIX/bin) finds its data in PREFIX/share/dravik; a
// program without that folder beside its own (the build tree) keeps its own.
TEST(Opening, DataFolderIsShareDravikBesideAnInstalledProgramsFolder) {
    TempDir prefix;
    fs::create_directories(prefix.path / "bin");
    // With '/' between the folders, as the program's own folder is given.
    const std::string bin = (prefix.path / "bin").generic_string();
    // With no share folder yet, the program's own folder is the answer.
    EXPECT_EQ(platform_data_dir_for(bin), bin);
    prefix.write("share/dravik", {}); // a file, not a folder
    EXPECT_EQ(platform_data_dir_for(bin), bin);
    // The plain file has to go first, as a folder of the same name cannot be created over it.
    fs::remove(prefix.path / "share/dravik");
    prefix.write("share/dravik/dravik.UIR", uir_test::write_or_die(uir_test::make_sample_file(7)));
    EXPECT_EQ(platform_data_dir_for(bin), (prefix.path / "share/dravik").generic_string());
    EXPECT_EQ(platform_data_dir_for("bin"), "bin"); // no parent to look in
    // Holds while the test runs from the build tree; a share/dravik folder beside its own folder
    // would change the answer.
    EXPECT_EQ(platform_data_dir(), platform_program_dir());
}

} // namespace
