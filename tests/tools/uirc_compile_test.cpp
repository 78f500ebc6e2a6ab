// The description compiler: errors with their JSON paths, coordinates,
// colour forms, every control type read back through the reader, and the
// examples of the schema document.

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/display_modes.h"
#include "tests/tools/uirc_test_support.h"
#include "tools/uirc/compile.h"
#include "tools/uirc/compile_internal.h"
#include "uir/install_rules.h"
#include "uir/key_names.h"

namespace {

using uirc_test::ScratchDir;

// Feeds JSON descriptions to the resource compiler and checks what comes out: error texts and
// failure kinds, coordinates, colours, and whole files that are written and read back. Short cases
// go through the helper here, and the error table runs as one parameterised test per row. The
// larger fixture compiles a description from the data directory before each of its tests, reads
// the written file back and compares it with the JSON or with fixed numbers. The last test
// compiles the JSON blocks of the schema document.
uirc::CompileResult compile(const std::string& text, uir::ResourceFile& out,
                            const uirc::CompileOptions& options = {}) {
    return uirc::compile_description(text, options, out);
}

// A panel around one control, so each error case states only what matters.
std::string one_control(const std::string& control) {
    // The control becomes panels[0].controls[0], which is where the expected paths begin. The
    // argument is pasted in as text, so two objects with a comma between them make two controls;
    // FieldGivenTwiceAfterNestedElements relies on that.
    return R"({"panels": [{"size": [640, 457], "controls": [)" + control + "]}]}";
}

// ----- errors ----------------------------------------------------------------

struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* name;
    // A complete description, not just the faulty part.
    std::string description;
    // The whole message, compared character by character; a reworded error in the compiler needs
    // its row changed too.
    std::string error;
};

// GoogleTest finds this by argument type and uses it to print a parameter. Without it a failure
// would show the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class DescriptionError : public testing::TestWithParam<ErrorCase> {};

TEST_P(DescriptionError, IsReportedWithItsJsonPath) {
    uir::ResourceFile file;
    file.version = 3; // must stay untouched by a failed compile
    uirc::CompileResult r = compile(GetParam().description, file);
    EXPECT_FALSE(r.ok);
    // For the NotJson row the position comes from the JSON parser: the text is 12 characters long,
    // so the end of input is reported at column 13.
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(file.version, 3);
    // Together with the version above this shows that a failed compile leaves the caller's file
    // alone, even when the fault lies deep inside a panel.
    EXPECT_TRUE(file.panels.empty());
}

const ErrorCase ERROR_CASES[] = {
    {"UnknownControlType", one_control(R"({"type": "rng", "at": [0, 0]})"),
     R"(panels[0].controls[0].type: unknown control type "rng")"},
    {"MissingControlType", one_control(R"({"at": [0, 0]})"),
     "panels[0].controls[0].type: missing required field"},
    {"MissingPanelSize", R"({"panels": [{"controls": []}]})",
     "panels[0].size: missing required field"},
    {"MissingPosition", one_control(R"({"type": "toggle"})"),
     "panels[0].controls[0].at: missing required field"},
    {"MissingMenuItemId",
     R"({"menu_bars": [{"menus": [{"title": "File", "items": [{"text": "Quit"}]}]}]})",
     "menu_bars[0].menus[0].items[0].id: missing required field"},
    {"ItemlessMenuWithoutId", R"({"menu_bars": [{"menus": [{"title": "Go"}]}]})",
     "menu_bars[0].menus[0].id: missing required field"},
    {"ButtonWithoutLabel", one_control(R"({"type": "button", "at": [0, 0]})"),
     "panels[0].controls[0].label: missing required field (a button shows its label)"},
    {"ItemValueBeyondInt16",
     one_control(R"({"type": "ring", "at": [0, 0], "items": [{"text": "a", "value": 70000}]})"),
     "panels[0].controls[0].items[0].value: value 70000 out of range -32768..32767"},
    {"RealWhereAnIntegerIsNeeded",
     one_control(R"({"type": "ring", "at": [0, 0], "items": [{"text": "a", "value": 1.5}]})"),
     "panels[0].controls[0].items[0].value: expected an integer, got a real number"},
    {"DefaultIndexBeyondItems",
     one_control(R"({"type": "ring", "at": [0, 0], "items": ["a", "b"], "default_index": 2})"),
     "panels[0].controls[0].default_index: value 2 out of range 0..1"},
    {"NoItems", one_control(R"({"type": "selector", "at": [0, 0], "items": []})"),
     "panels[0].controls[0].items: expected 1 to 255 elements, got 0"},
    {"LabelOfWrongJsonType", one_control(R"({"type": "toggle", "at": [0, 0], "label": 5})"),
     "panels[0].controls[0].label: expected a string, got an integer"},
    {"PositionNotAPair", one_control(R"({"type": "toggle", "at": [1, 2, 3]})"),
     "panels[0].controls[0].at: expected 2 elements, got 3"},
    {"PositionBeyondTheUnits", one_control(R"({"type": "toggle", "at": [3000, 0]})"),
     "panels[0].controls[0].at[0]: value 3000 out of range: no file unit gives this many "
     "pixels"},
    {"MisspeltField", one_control(R"({"type": "toggle", "at": [0, 0], "colr": 1})"),
     "panels[0].controls[0].colr: unknown field"},
    {"IdNotItsPosition", one_control(R"({"type": "toggle", "at": [0, 0], "id": 4})"),
     "panels[0].controls[0].id: identifier 4 does not match the control's position 0"},
    {"UnknownColour", one_control(R"({"type": "toggle", "at": [0, 0], "face_colour": "pink"})"),
     R"(panels[0].controls[0].face_colour: unknown colour "pink")"},
    {"ColourBeyond16Bits", one_control(R"({"type": "toggle", "at": [0, 0], "face_colour": 65536})"),
     "panels[0].controls[0].face_colour: value 65536 out of range 0..65535"},
    {"UnknownFont", one_control(R"({"type": "toggle", "at": [0, 0], "label_font": "Arial"})"),
     R"(panels[0].controls[0].label_font: unknown font "Arial")"},
    {"UnknownShortcut",
     one_control(R"({"type": "button", "at": [0, 0], "label": "x", "shortcut": "^1"})"),
     R"(panels[0].controls[0].shortcut: unknown key name "^1")"},
    {"HotKeyNotALetter", R"({"menu_bars": [{"menus": [{"title": "F", "id": 1, "hot_key": "-"}]}]})",
     R"(menu_bars[0].menus[0].hot_key: hot key "-" is not a letter or digit)"},
    {"UnknownChoiceWord", one_control(R"({"type": "toggle", "at": [0, 0], "mode": "evnt"})"),
     R"(panels[0].controls[0].mode: unknown value "evnt" (one of "normal", "indicator", )"
     R"("event", "checked_event"))"},
    {"TooManyCursors",
     one_control(R"({"type": "graph", "at": [0, 0], "size": [100, 100], "x_axis": {},
                     "y_axis": {}, "cursors": [{},{},{},{},{},{},{},{},{},{},{}]})"),
     "panels[0].controls[0].cursors: expected 0 to 10 elements, got 11"},
    {"ActiveCursorBeyondCursors",
     one_control(R"({"type": "graph", "at": [0, 0], "size": [100, 100], "x_axis": {},
                     "y_axis": {}, "cursors": [{}], "active_cursor": 2})"),
     "panels[0].controls[0].active_cursor: value 2 out of range 1..1"},
    {"GraphWithoutAxis",
     one_control(R"({"type": "graph", "at": [0, 0], "size": [100, 100], "x_axis": {}})"),
     "panels[0].controls[0].y_axis: missing required field"},
    {"EmptyAxisRange", one_control(R"({"type": "graph", "at": [0, 0], "size": [100, 100],
                     "x_axis": {"minimum": 5, "maximum": 5}, "y_axis": {}})"),
     "panels[0].controls[0].x_axis.maximum: maximum must lie above minimum"},
    {"GaugeRangeUpsideDown",
     one_control(R"({"type": "gauge", "at": [0, 0], "bar_size": [10, 10], "minimum": 3,
                     "maximum": 1})"),
     "panels[0].controls[0].maximum: maximum must lie above minimum"},
    {"EntryDefaultOutsideBounds",
     one_control(R"({"type": "entry", "at": [0, 0], "minimum": 0, "maximum": 9, "default": 10})"),
     "panels[0].controls[0].default: default value outside minimum..maximum"},
    {"TextBeyondLatin1", one_control(R"({"type": "text", "at": [0, 0], "message": "\u20ac"})"),
     "panels[0].controls[0].message: character beyond code 255 in \"\xE2\x82\xAC\""},
    {"MissingPicture", one_control(R"({"type": "picture", "at": [0, 0], "file": "nope.pcx"})"),
     R"(panels[0].controls[0].file: cannot read file "nope.pcx": No such file or directory)"},
    {"UnknownDesignMode", R"({"design_mode": 5})", "design_mode: unknown display mode 5"},
    {"VersionBeyond7", R"({"version": 8})", "version: value 8 out of range 0..7"},
    {"ModeWithoutFileFont", R"({"displays": [{"mode": 8, "font_file": "x.fnt"}]})",
     "displays[0].mode: display mode 8 takes no system font from a resource file"},
    {"TopLevelNotAnObject", "[1, 2]", "(top level): expected an object, got an array"},
    {"UnknownTopLevelField", R"({"panel": []})", "panel: unknown field"},
    {"FieldGivenTwice",
     one_control(R"({"type": "toggle", "at": [0, 0], "label": "a", "label": "b"})"),
     "panels[0].controls[0].label: field given twice"},
    {"FieldGivenTwiceAfterNestedElements", one_control(R"({"type": "toggle", "at": [0, 0]},
                    {"type": "ring", "at": [0, 20], "items": ["a", {"text": "b"},
                                                         {"text": "c", "text": "d"}]})"),
     "panels[0].controls[1].items[2].text: field given twice"},
    {"TopLevelFieldGivenTwice", R"({"version": 1, "version": 2})", "version: field given twice"},
    {"NotJson", R"({"panels": [)",
     "description is not valid JSON: parse error at line 1, column 13: syntax error while "
     "parsing value - unexpected end of input; expected '[', '{', or a literal"},
    {"NumberBeyondADouble", R"({"version": 1e999})",
     "description is not valid JSON: number overflow parsing '1e999'"},
};

// Names each run after its row, as in Table/DescriptionError.IsReportedWithItsJsonPath/NoItems.
// Without the name function the runs would be numbered, and a row put in the middle would renumber
// those after it.
INSTANTIATE_TEST_SUITE_P(Table, DescriptionError, testing::ValuesIn(ERROR_CASES),
                         [](const testing::TestParamInfo<ErrorCase>& i) {
                             return std::string(i.param.name);
                         });

// A caller tells the kind of a failure by its kind: the text can start with
// whatever key the user wrote.
TEST(DescriptionCompiler, FailuresCarryTheirKind) {
    // The first description has an unknown key called "internal error", so its message opens with
    // those words although the fault is the user's. A test on the message text would take it for
    // something else; the kind does not depend on it.
    const struct {
        const char* description;
        uirc::CompileFailure failure;
    } cases[] = {
        {R"({"internal error": 1})", uirc::CompileFailure::bad_description},
        {R"({"panels": [)", uirc::CompileFailure::not_json},
        {R"({"version": 1, "version": 1})", uirc::CompileFailure::bad_description},
        {R"({"version": 1})", uirc::CompileFailure::none},
    };
    for (const auto& c : cases) {
        uir::ResourceFile file;
        const uirc::CompileResult r = compile(c.description, file);
        EXPECT_EQ(r.failure, c.failure) << c.description << ": " << r.error;
        // The two results must agree: ok is true exactly when the kind is none.
        EXPECT_EQ(r.ok, c.failure == uirc::CompileFailure::none) << c.description;
    }
}

TEST(DescriptionCompiler, MissingFontIsLeftOutOnlyWhenAsked) {
    // The font slot and the display name the same file, which does not exist, so one missing file
    // touches two places.
    const std::string text = R"({"displays": [{"mode": 72, "font_file": "SYSTEM72.FNT"}],
                                 "fonts": [{"slot": 0, "file": "SYSTEM72.FNT"}]})";
    uir::ResourceFile file;
    uirc::CompileResult strict = compile(text, file);
    EXPECT_FALSE(strict.ok);
    // The font slot's error is the one reported, though the display stands first in the text.
    EXPECT_EQ(strict.error,
              R"(fonts[0].file: cannot read file "SYSTEM72.FNT": No such file or directory)");

    uirc::CompileOptions lenient;
    lenient.skip_missing_fonts = true;
    // The same file object is used again; the strict compile has left nothing in it.
    uirc::CompileResult r = compile(text, file, lenient);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(file.fonts.empty());
    // This display gives nothing but its mode and the font file, and without the font the entry is
    // dropped as well.
    EXPECT_TRUE(file.displays.empty());
    // One note for each place left out, the font slot first. The count is asserted because the
    // next lines index into the notes.
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_NE(r.notes[0].find("fonts[0].file"), std::string::npos);
    EXPECT_NE(r.notes[1].find("displays[0].font_file"), std::string::npos);
}

// ----- coordinates -------------------------------------------------------------

// Every pixel position and size of every display mode survives the trip to
// file units and back through the loader's conversion.
TEST(DescriptionCompiler, PixelCoordinatesComeBackExactlyOnEveryDesignMode) {
    for (const common::DisplayMode& m : common::DISPLAY_MODES) {
        const int usable = common::usable_height(m);
        // Positions are scaled by the last pixel's index, width - 1 or usable - 1, and sizes by
        // the full extent, so both kinds of divisor are tried. The cast gives the braced list a
        // single element type.
        for (int dimension : {m.width - 1, usable - 1, static_cast<int>(m.width), usable}) {
            // Runs past both edges of the screen: for a dimension of 639 from -639 to 1278, since
            // a position may lie outside the display.
            for (int p = -dimension; p <= 2 * dimension; ++p) {
                auto v = uirc::units_for_pixels(p, dimension);
                ASSERT_TRUE(v.has_value()) << "mode " << m.id << " pixel " << p;
                // The way back uses the loader's own function, so a rounding difference of one
                // pixel between compiler and loader fails here.
                ASSERT_EQ(uir::units_to_pixels(*v, dimension), p) << "mode " << m.id;
            }
        }
    }
    // A pixel that no file unit can express gives an empty result, not the nearest unit that fits.
    EXPECT_FALSE(uirc::units_for_pixels(40000, 639).has_value());
}

TEST(DescriptionCompiler, UnitCoordinatesAreStoredAsGiven) {
    uir::ResourceFile file;
    // With "units" the numbers go into the file without conversion, for the panel as well as for
    // the control inside it. They differ from each other, so swapped fields would show.
    auto r = compile(R"({"coordinates": "units", "panels": [{"at": [1234, 4321],
        "size": [5000, 6000], "controls": [{"type": "toggle", "at": [17, 9999]}]}]})",
                     file);
    ASSERT_TRUE(r.ok) << r.error;
    const uir::Panel& p = file.panels.at(0);
    // Gathering the fields in a vector compares them at once and prints them together on a
    // failure; later tests use the same form.
    EXPECT_EQ(std::vector<int>(
                  {p.left, p.top, p.width, p.height, p.controls.at(0).left, p.controls.at(0).top}),
              std::vector<int>({1234, 4321, 5000, 6000, 17, 9999}));
}

// ----- colours -------------------------------------------------------------------

struct ColourCase {
    // A complete JSON value, so a colour word keeps its quotes inside the raw string.
    const char* json;
    uir::Colour value;
};

TEST(DescriptionCompiler, ColourFormsGiveTheirValues) {
    // The low byte is the colour and the high byte the mono attribute. {"colour": 200, "mono":
    // "0x01"} gives 0xC8 | 0x01 << 8 = 0x01C8, and red (4) with mono white (0x0F) gives 0x0F04. A
    // single word sets both bytes, as light_blue does with 0x0F09. The number 4096 is 0x1000, the
    // same value as "none".
    const ColourCase cases[] = {
        {R"("black")", 0x0000},
        {R"("blue")", 0x0001},
        {R"("dark_grey")", 0x0008},
        {R"("light_grey")", 0x0F07},
        {R"("light_blue")", 0x0F09},
        {R"("white")", 0x0F0F},
        {R"("none")", 0x1000},
        {R"("0x0F04")", 0x0F04},
        {R"(4096)", 0x1000},
        {R"({"colour": "red", "mono": "white"})", 0x0F04},
        {R"({"colour": 200, "mono": "0x01"})", 0x01C8},
    };
    for (const ColourCase& c : cases) {
        // Calls the colour reader directly, so no description has to be built around each value.
        EXPECT_EQ(uirc::read_colour(nlohmann::json::parse(c.json), "c"), c.value) << c.json;
    }
}

// ----- every control type ----------------------------------------------------------

class EveryType : public testing::Test {
  protected:
    // The picture and the font must be on disk before the compile, because the description refers
    // to them. A failed ASSERT in SetUp keeps the test body from running, so the tests may use
    // panels[0] and menu_bars[0] without checking again.
    void SetUp() override {
        scratch.write("tiny.pcx", uirc_test::tiny_pcx(12, 7));
        font.assign(300, 0);
        for (size_t i = 0; i < font.size(); ++i) {
            // Keeps the low byte of i * 13 + 1: 1, 14, 27 and so on, with i = 20 wrapping from 261
            // to 5. As 13 is odd, the first 256 bytes all differ, so a shifted or shortened copy
            // of the font does not compare equal.
            font[i] = static_cast<uint8_t>(i * 13 + 1);
        }
        scratch.write("font3.fnt", font);
        uirc::CompileOptions options;
        // The picture and font written above are found through this directory; they are not part
        // of the test data.
        options.search_dirs.push_back(scratch.path());
        options.base_dir = DATA_DIR;
        text = uirc_test::read_text_file(std::string(DATA_DIR) + "/every_type.json");
        // Parsed a second time for the tests themselves, which take many of their expected values
        // from the JSON.
        description = nlohmann::json::parse(text);
        result = uirc::compile_description(text, options, compiled);
        ASSERT_TRUE(result.ok) << result.error;
        // Goes through the written form, so what the tests read has passed the writer and the
        // reader as well as the compiler.
        ASSERT_TRUE(uirc_test::write_and_read(compiled, back));
        ASSERT_EQ(back.panels.size(), 1u);
        ASSERT_EQ(back.menu_bars.size(), 1u);
    }
    // The index is the control's place in every_type.json. at() throws when there are fewer
    // controls.
    const uir::Control& control(size_t i) const { return back.panels[0].controls.at(i); }
    // Returns a value, so it cannot use ASSERT, which needs a void function. On a wrong body type
    // it records a failure and hands back an empty body, and the rest of the test runs on without
    // a null pointer.
    template <class Body> const Body& body(size_t i) const {
        const Body* b = std::get_if<Body>(&control(i).body);
        EXPECT_NE(b, nullptr) << "control " << i;
        static const Body none{};
        return b ? *b : none;
    }
    // The value does not say which of its forms is in use; the data type stored beside it in the
    // body does, so the two must be passed together.
    double value(const uir::Value& v, uint16_t data_type) const {
        return uir::value_as_double(v, data_type);
    }

    ScratchDir scratch;
    // Kept after the file is written, to be compared with the bytes that come back.
    std::vector<uint8_t> font;
    std::string text;
    nlohmann::json description;
    uirc::CompileResult result;
    // The compiler's direct result, compared as a whole with the file read back.
    uir::ResourceFile compiled;
    // The file the detailed checks read.
    uir::ResourceFile back;
};

TEST_F(EveryType, ReadsBackAsCompiled) {
    // The reader records where the picture lay; nothing else may differ.
    for (uir::Control& c : back.panels[0].controls) {
        // get_if gives null for other kinds of body, so controls without a picture stay as they
        // were read.
        if (auto* p = std::get_if<uir::PictureBody>(&c.body)) {
            p->picture_offset = 0;
        }
    }
    EXPECT_TRUE(back == compiled);
}

TEST_F(EveryType, CommonFieldsFollowTheDescription) {
    // The numbers stored in the file for each type word, spelled out here so that a changed number
    // in the compiler is noticed.
    const std::vector<std::pair<std::string, int16_t>> types = {
        {"entry", 1},    {"switch", 2},    {"selector", 3},    {"ring", 4},   {"button", 5},
        {"led", 6},      {"gauge", 7},     {"text", 8},        {"toggle", 9}, {"list", 10},
        {"picture", 11}, {"text_box", 12}, {"decoration", 13}, {"graph", 14}, {"strip_chart", 15}};
    const auto& list = description["panels"][0]["controls"];
    // The loop below uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(back.panels[0].controls.size(), list.size());
    // The pixel numbers in the JSON are compared on the grid of mode 72, with the usable height in
    // place of the full one.
    const common::DisplayMode& mode = *common::find_display_mode(72);
    const int w = mode.width;
    const int u = common::usable_height(mode);
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& j = list[i];
        const uir::Control& c = control(i);
        // Adds the control's index to each failure inside the loop, where the checks alone would
        // not tell which control is meant.
        SCOPED_TRACE("control " + std::to_string(i));
        // Stays 0 for a word that is not in the table. No type has that number, so the check below
        // then fails.
        int16_t type = 0;
        for (const auto& t : types) {
            if (t.first == j["type"]) {
                type = t.second;
            }
        }
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.control_id, static_cast<int16_t>(i));
        EXPECT_EQ(uir::units_to_pixels(c.left, w - 1), j["at"][0].get<int>());
        EXPECT_EQ(uir::units_to_pixels(c.top, u - 1), j["at"][1].get<int>());
        // An absent field stands for its default, so leaving out the label must read back as an
        // empty text.
        EXPECT_EQ(std::string(uir::text_of(c.label)), j.value("label", ""));
        // The bit stands for enabled, not disabled: a control that says nothing has 0x01 set and
        // 0x10 clear.
        EXPECT_EQ((c.control_flags & 0x01) != 0, j.value("enabled", true));
        EXPECT_EQ((c.control_flags & 0x10) != 0, j.value("hidden", false));
        if (type == uir::CONTROL_DECORATION) {
            // A decoration keeps its size in the label position fields. It has to be tried before
            // the label rules, which would read these numbers as a position.
            EXPECT_EQ(uir::units_to_pixels(c.label_left, w - 1), j["size"][0].get<int>());
            EXPECT_EQ(uir::units_to_pixels(c.label_top, u - 1), j["size"][1].get<int>());
        } else if (j.contains("label_at")) {
            // A given label position is on the same pixel grid as the control's own, and counts
            // from the same origin, not from the control.
            EXPECT_EQ(uir::units_to_pixels(c.label_left, w - 1), j["label_at"][0].get<int>());
            EXPECT_EQ(uir::units_to_pixels(c.label_top, u - 1), j["label_at"][1].get<int>());
        } else if (type != uir::CONTROL_BUTTON) {
            // The default label sits the design mode's text height above.
            EXPECT_EQ(uir::units_to_pixels(c.label_top, u - 1),
                      j["at"][1].get<int>() - mode.text_height);
        }
    }
    // Modes: the given ones, and the defaults by type.
    const int modes[] = {3, 0, 2, 2, 2, 2, 2, 2, 1, 1, 0, 2, 2, 0, 1, 0, 2, 1};
    // The table has 18 entries for 15 types, since entries, switches and selectors appear twice,
    // once with numbers and once with texts. A control put in the middle of the description shifts
    // these modes and the indices used in the next test.
    for (size_t i = 0; i < std::size(modes); ++i) {
        EXPECT_EQ(uir::input_mode(control(i)), modes[i]) << "control " << i;
    }
}

TEST_F(EveryType, BodiesHoldTheDescribedValues) {
    // Bodies are fetched by the control's place in the description, with the type expected there.
    const auto& e = body<uir::EntryBody>(0);
    EXPECT_EQ(e.data_type, uir::VALUE_DOUBLE);
    EXPECT_EQ(std::vector<int>({e.format, e.digits, e.visible_width, e.max_length, e.entry_flags}),
              std::vector<int>({1, 3, 8, 12, 0x08}));
    // 2.5 has an exact binary form, as have the other numbers compared here, so plain equality
    // works.
    EXPECT_EQ(value(e.default_value, e.data_type), 2.5);
    EXPECT_EQ(value(e.minimum, e.data_type), -10.0);
    EXPECT_EQ(value(e.maximum, e.data_type), 10.0);
    EXPECT_EQ(e.field_colour, 0x0F00);

    const auto& es = body<uir::EntryBody>(1);
    EXPECT_EQ(uir::text_of(es.default_value.text), "abc");
    EXPECT_EQ(es.entry_flags, 0x01 | 0x02 | 0x04); // blank on reset, a text has no bounds
    EXPECT_EQ(es.text_buffer.size(), size_t{es.max_length} + 1);

    const auto& sw = body<uir::SwitchBody>(2);
    // 100000 does not fit in 16 bits, so a value cut to that width would show.
    EXPECT_EQ(value(sw.on_value, sw.data_type), 100000.0);
    EXPECT_EQ(value(sw.off_value, sw.data_type), -1.0);
    EXPECT_EQ(uir::text_of(sw.on_text), "On");
    EXPECT_EQ(uir::text_of(sw.off_text), "Off");
    EXPECT_EQ(sw.default_state, 1);
    EXPECT_EQ(sw.text_font, 9); // "Chicago 15"
    const auto& ss = body<uir::SwitchBody>(3);
    EXPECT_EQ(uir::text_of(ss.on_value.text), "yes");
    EXPECT_EQ(uir::text_of(ss.off_value.text), "no");
    // A text that was not given reads back as absent, which is different from an empty one.
    EXPECT_FALSE(ss.on_text.has_value());

    const auto& sel = body<uir::SelectorBody>(4);
    ASSERT_EQ(sel.choices.size(), 3u);
    EXPECT_EQ(value(sel.choices[0].value, 0), 0.0);
    EXPECT_EQ(value(sel.choices[1].value, 0), 1.0);
    // A choice's value need not follow its position: the third carries -7.
    EXPECT_EQ(value(sel.choices[2].value, 0), -7.0);
    EXPECT_EQ(uir::text_of(sel.choices[2].text), "C");
    // Counts from 0, so this is the third choice, "C".
    EXPECT_EQ(sel.default_index, 2);
    const auto& sels = body<uir::SelectorBody>(5);
    ASSERT_EQ(sels.choices.size(), 2u);
    EXPECT_EQ(uir::text_of(sels.choices[0].value.text), "left");
    EXPECT_EQ(uir::text_of(sels.choices[1].value.text), "R");
    EXPECT_EQ(uir::text_of(sels.choices[1].text), "Right");

    const auto& ring = body<uir::RingBody>(6);
    ASSERT_EQ(ring.choices.size(), 2u);
    // Read as a float here, while the selectors above are read with type 0; 0.5 is exact in both
    // float and double.
    EXPECT_EQ(value(ring.choices[0].value, uir::VALUE_FLOAT), 0.5);
    EXPECT_EQ(std::vector<int>({ring.ring_style, ring.ring_width, ring.default_index}),
              std::vector<int>({1, 5, 1}));

    const auto& button = body<uir::ButtonBody>(7);
    EXPECT_EQ(button.button_width, 6);
    // Compared by the key's name, so the test does not repeat the stored key code.
    EXPECT_STREQ(uir::key_name(button.shortcut)->name, "^G");
    EXPECT_EQ(control(7).label_left, control(7).left); // drawn around its label

    const auto& led = body<uir::LedBody>(8);
    EXPECT_EQ(std::vector<int>({led.default_state, led.on_colour, led.off_colour}),
              std::vector<int>({1, 0x0F0E, 0x0006}));

    const auto& g = body<uir::GaugeBody>(9);
    EXPECT_EQ(value(g.minimum, 0), -50.0);
    EXPECT_EQ(value(g.maximum, 0), 50.0);
    // Stored beside the limits and derived from them: 50 - (-50) = 100.
    EXPECT_EQ(value(g.span, 0), 100.0);
    EXPECT_EQ(value(g.default_value, 0), 10.0);
    EXPECT_EQ(g.gauge_flags, 0x01);
    // A size is scaled by the full 640 and 457 pixels, where a position uses one less. With 639
    // this would be the wrong conversion.
    EXPECT_EQ(uir::units_to_pixels(g.bar_width, 640), 20);
    EXPECT_EQ(uir::units_to_pixels(g.bar_height, 457), 100);
    EXPECT_EQ(uir::text_of(g.top_label), "high");

    const auto& t = body<uir::TextBody>(10);
    EXPECT_EQ(uir::text_of(t.message), "Text message");
    // The shift binds tighter than the |, so this is 0x02 | 0x20 = 0x22: a small number stored
    // from bit 4 up beside a single flag.
    EXPECT_EQ(t.text_flags, 0x02 | 2 << 4);
    // Compared with the panel's colour and not with a number, so the two must agree whatever
    // colour the panel has.
    EXPECT_EQ(t.background_colour, back.panels[0].background_colour);

    EXPECT_EQ(body<uir::ToggleBody>(11).default_state, 1);

    const auto& list = body<uir::ListBody>(12);
    // Three lines are filled, but the list has room for eight. The vector is as long as the
    // capacity, and index 3 is the first free place, which holds no text at all.
    EXPECT_EQ(std::vector<int>({list.line_count, list.line_capacity, list.visible_rows}),
              std::vector<int>({3, 8, 3}));
    ASSERT_EQ(list.lines.size(), 8u);
    EXPECT_EQ(uir::text_of(list.lines[2]), "three");
    EXPECT_FALSE(list.lines[3].has_value());

    const auto& pic = body<uir::PictureBody>(13);
    // The size comes out of the picture itself: 12 by 7 is what SetUp asked tiny_pcx for.
    EXPECT_EQ(pic.image_width, 12);
    EXPECT_EQ(pic.image_height, 7);
    // The picture file is stored byte for byte, and image_length counts those bytes.
    EXPECT_EQ(pic.image_data, uirc_test::tiny_pcx(12, 7));
    EXPECT_EQ(pic.image_length, pic.image_data.size());

    const auto& tb = body<uir::TextBoxBody>(14);
    EXPECT_EQ(std::vector<int>({tb.rows, tb.columns}), std::vector<int>({4, 12}));

    const auto& graph = body<uir::GraphBody>(16);
    EXPECT_EQ(uir::text_of(graph.graph_title), "Graph");
    EXPECT_EQ(graph.x_axis.axis_maximum, 500.0);
    // 2 << 7 is 0x0100, so the sum is 0x1103. The y axis below holds 1 in the same place: 0x0002 |
    // 0x0008 | 0x0080 = 0x008A.
    EXPECT_EQ(graph.x_axis.axis_flags, 0x0001 | 0x0002 | 2 << 7 | 0x1000);
    EXPECT_EQ(graph.y_axis.axis_flags, 0x0002 | 0x0008 | 1 << 7);
    EXPECT_EQ(graph.graph_flags, 2 << 2); // sunken, no own copy
    EXPECT_EQ(graph.cursor_count, 3);
    // Counts from 1, as the error table's range 1..1 shows, so 2 means graph.cursors[1].
    EXPECT_EQ(graph.active_cursor, 2);
    EXPECT_EQ(std::vector<int>({graph.cursors[0].crosshair_style, graph.cursors[0].point_style,
                                graph.cursors[1].cursor_mode, graph.cursors[1].crosshair_style,
                                graph.cursors[2].crosshair_style}),
              std::vector<int>({3, 11, 1, 4, 1}));
    // Graphs and strip charts share one body type; the optional part is what tells a chart from a
    // plain graph.
    EXPECT_FALSE(graph.strip_chart.has_value());

    const auto& chart = body<uir::GraphBody>(17);
    EXPECT_EQ(chart.graph_flags, 0x0001 | 0x0040);
    ASSERT_TRUE(chart.strip_chart.has_value());
    EXPECT_EQ(chart.strip_chart->points, 50);
    ASSERT_EQ(chart.strip_chart->traces.size(), 2u);
    // 0x80 | 5 is 0x85: a flag in the top bit of the byte above a small number.
    EXPECT_EQ(chart.strip_chart->traces[1].trace_style, 0x80 | 5);
    // Each trace's history has one place per point, so 50 points give 50 entries.
    EXPECT_EQ(chart.strip_chart->traces[1].history.size(), 50u);
}

TEST_F(EveryType, PanelMenuBarFontsAndDisplaysFollowTheDescription) {
    const uir::Panel& p = back.panels[0];
    EXPECT_EQ(uir::text_of(p.title), "Every type");
    EXPECT_EQ(p.top, -1); // centred
    EXPECT_EQ(uir::units_to_pixels(p.left, 639), 10);
    // A two-bit field in bits 7 and 8; 3 means that both are set.
    EXPECT_EQ((p.panel_flags >> 7) & 3, 3);
    EXPECT_NE(p.panel_flags & 0x0004, 0); // title bar

    const uir::MenuBar& bar = back.menu_bars[0];
    EXPECT_EQ(bar.bar_colour, 0x0F0F);
    ASSERT_EQ(bar.menus.size(), 2u);
    const uir::Menu& file = bar.menus[0];
    // A menu's letter is stored as the code of Alt with that key, not as the character.
    EXPECT_EQ(file.hot_key, common::alt_key_code('F'));
    ASSERT_EQ(file.items.size(), 3u);
    // 768 is 0x300, so an identifier cut to one byte would read back as 0.
    EXPECT_EQ(std::vector<int>({file.items[0].id, file.items[1].id, file.items[2].id}),
              std::vector<int>({11, 12, 768}));
    EXPECT_EQ(std::vector<int>(
                  {file.items[0].item_flags, file.items[1].item_flags, file.items[2].item_flags}),
              std::vector<int>({0x03, 0x04, 0x01}));
    EXPECT_STREQ(uir::key_name(file.items[0].shortcut)->name, "F3");
    EXPECT_EQ(uir::key_name(file.items[2].shortcut)->key_code, 0x0211);
    EXPECT_EQ(file.items[2].hot_key, 0x0910);
    EXPECT_TRUE(bar.menus[1].items.empty());
    // A menu without items is chosen itself and needs its own identifier; ItemlessMenuWithoutId
    // covers the case where it is left out.
    EXPECT_EQ(bar.menus[1].id, 99);
    EXPECT_EQ(bar.menus[1].menu_flags, 0);

    // Fonts are indexed by slot, so a font in slot 3 makes the list four long. Slot 0 has none and
    // is marked as not present.
    ASSERT_EQ(back.fonts.size(), 4u);
    EXPECT_FALSE(back.fonts[0].present);
    EXPECT_TRUE(back.fonts[3].present);
    EXPECT_EQ(back.fonts[3].font_data, font);
    ASSERT_EQ(back.displays.size(), 2u);
    EXPECT_EQ(back.displays[0].key, 0);
    // Starts from the default scheme and changes entries 0 and 9. The comparison covers the whole
    // scheme, so the entries left alone must keep their defaults.
    uir::ColourScheme scheme = uir::DEFAULT_COLOUR_SCHEME;
    scheme[0] = 0x0003;
    scheme[9] = 0x0F07;
    EXPECT_EQ(back.displays[0].scheme, scheme);
    EXPECT_EQ(back.displays[1].key, 2);
    // The same font file also serves as a display's font and must arrive there complete.
    EXPECT_EQ(back.displays[1].font_data, font);
}

// ----- the schema document -----------------------------------------------------------

// Every JSON example of tools/dravik-uirc.md compiles: a control is put into
// a panel, a panel or menu bar into a description, a fragment of fields into
// braces.
TEST(DescriptionCompiler, DocumentedExamplesCompile) {
    std::string doc = uirc_test::read_text_file(std::string(SOURCE_DIR) + "/tools/dravik-uirc.md");
    // Stops early with a clear failure; an empty document would otherwise show up as nothing but a
    // wrong count at the end.
    ASSERT_FALSE(doc.empty());
    ScratchDir scratch;
    // Supplies the file that the document's picture example refers to.
    scratch.write("logo.pcx", uirc_test::tiny_pcx(8, 8));
    uirc::CompileOptions options;
    options.search_dirs.push_back(scratch.path());
    // The fonts named in the examples are not supplied here, so they are left out without failing
    // the compile.
    options.skip_missing_fonts = true;

    // A block runs from its json fence to the next backquote, so an example that contains a
    // backquote would not be matched and the count at the end would drop.
    const std::regex block("```json\n([^`]*)```");
    int examples = 0;
    // The matches point into doc and block, so both must outlive the loop and doc must not change
    // inside it.
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), block);
         it != std::sregex_iterator(); ++it) {
        std::string body = (*it)[1].str();
        std::string trimmed = body.substr(body.find_first_not_of(" \n"));
        // A block that starts with a quote is a bare list of fields, which is not JSON until it
        // stands in braces.
        if (trimmed.front() == '"') {
            body = "{" + body + "}";
        }
        // With false as the third argument a syntax error gives a discarded value and no
        // exception, so the failure can print the block.
        nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << body;
        nlohmann::json whole = j;
        // The order of these tests matters: a control may have a size too, so "type" must be asked
        // before "size". A block with none of the three keys is taken as a whole description.
        if (j.contains("type")) {
            // In nlohmann's braces a list of pairs that start with a string becomes an object, and
            // other lists become arrays. The extra pair around the panel's fields therefore makes
            // the one-element panels array.
            whole = {{"panels", {{{"size", {640, 457}}, {"controls", {j}}}}}};
        } else if (j.contains("menus")) {
            whole = {{"menu_bars", {j}}};
        } else if (j.contains("size")) {
            whole = {{"panels", {j}}};
        }
        uir::ResourceFile file;
        // EXPECT lets the loop go on, so one bad example does not hide the others.
        uirc::CompileResult r = uirc::compile_description(whole.dump(), options, file);
        EXPECT_TRUE(r.ok) << r.error << "\nin example:\n" << body;
        uir::ResourceFile back;
        // Asks more than a successful compile: the result must also survive writing and reading.
        EXPECT_TRUE(uirc_test::write_and_read(file, back)) << body;
        ++examples;
    }
    // The top level, fonts and displays, a panel, 15 control types, a menu bar.
    EXPECT_EQ(examples, 19);
}

} // namespace
