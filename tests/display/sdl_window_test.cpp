/*
 * Tests the SDL window from its pure helper functions up to a real window on SDL's offscreen
 * driver. The first tests fix how keys and text become key codes and how window positions map to
 * frame pixels at whole-number and fitted scales. The window tests then push synthetic SDL events,
 * collect what next_input returns, and read back the pixels shown after present. Settings pass
 * through environment variables, which must be set before the window opens and are shared by the
 * whole process.
 */
#include "platform/display/sdl_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/gfx/palette.h"
#include "tests/scratch_path.h"
#include "uir/key_names.h"

namespace {

using display::key_code_for;

// An expected code of 0 means that the key press itself gives nothing, and any character is left
// to the text input event.
struct KeyCase {
    SDL_Keycode sym;
    uint16_t mod;
    uint16_t expected;
};

TEST(SdlKeys, KeysWithoutCharacterAndModifiedKeysGetTheirKeyCodes) {
    // F1 to F10 run consecutively for each modifier, so F10 is F1 plus 9: 0x083B to 0x0844 plain,
    // 0x0C54 to 0x0C5D with Shift. Left and right modifiers count alike. Shift leaves Return at
    // 0x000D but turns Escape, Tab, Backspace and Space into codes of their own, 0x0400 higher.
    // Ctrl with a letter gives 0x0200 plus its place in the alphabet, so Z is 0x021A.
    const KeyCase cases[] = {
        {SDLK_F1, 0, 0x083B},
        {SDLK_F10, 0, 0x0844},
        {SDLK_F1, KMOD_LSHIFT, 0x0C54},
        {SDLK_F10, KMOD_RSHIFT, 0x0C5D},
        {SDLK_F1, KMOD_LALT, 0x0968},
        {SDLK_F10, KMOD_LALT, 0x0971},
        {SDLK_F1, KMOD_LCTRL, 0x0A5E},
        {SDLK_F10, KMOD_RCTRL, 0x0A67},
        {SDLK_F11, 0, 0x0885},
        {SDLK_F12, 0, 0x0886},
        {SDLK_HOME, 0, 0x0847},
        {SDLK_UP, 0, 0x0848},
        {SDLK_PAGEUP, 0, 0x0849},
        {SDLK_LEFT, 0, 0x084B},
        {SDLK_RIGHT, 0, 0x084D},
        {SDLK_END, 0, 0x084F},
        {SDLK_DOWN, 0, 0x0850},
        {SDLK_PAGEDOWN, 0, 0x0851},
        {SDLK_INSERT, 0, 0x0852},
        {SDLK_DELETE, 0, 0x0853},
        {SDLK_LEFT, KMOD_LSHIFT, 0x0C4B},
        {SDLK_RIGHT, KMOD_LCTRL, 0x0A4D},
        {SDLK_KP_8, 0, 0x0848},
        {SDLK_KP_PERIOD, 0, 0x0853},
        {SDLK_KP_8, KMOD_NUM, 0}, // a digit through text input
        {SDLK_ESCAPE, 0, 0x001B},
        {SDLK_ESCAPE, KMOD_LSHIFT, 0x041B},
        {SDLK_TAB, 0, 0x0009},
        {SDLK_TAB, KMOD_LSHIFT, 0x0409},
        {SDLK_BACKSPACE, 0, 0x0008},
        {SDLK_BACKSPACE, KMOD_RSHIFT, 0x0408},
        {SDLK_SPACE, 0, 0x0020},
        {SDLK_SPACE, KMOD_LALT, 0x0120},
        {SDLK_SPACE, KMOD_LSHIFT, 0x0420},
        {SDLK_RETURN, 0, 0x000D},
        {SDLK_RETURN, KMOD_LSHIFT, 0x000D},
        {SDLK_KP_ENTER, 0, 0x000D},
        {SDLK_f, KMOD_LALT, 0x0921},
        {SDLK_f, KMOD_LALT | KMOD_LSHIFT, 0x0921},
        {SDLK_q, KMOD_RALT, 0x0910},
        {SDLK_1, KMOD_LALT, 0x0978},
        {SDLK_0, KMOD_LALT, 0x0981},
        {SDLK_a, KMOD_LCTRL, 0x0201},
        {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, 0x021A},
        {SDLK_a, 0, 0},
        {SDLK_a, KMOD_LSHIFT, 0},
        {SDLK_5, 0, 0},
        {SDLK_MINUS, 0, 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_code_for(c.sym, c.mod), c.expected)
            << SDL_GetKeyName(c.sym) << " mod " << std::hex << c.mod;
    }
}

TEST(SdlKeys, EveryShortcutOfTheKeyNameTableCanBeTyped) {
    // Collects the codes of the listed keys, each plain and with Shift, Ctrl or Alt alone; a table
    // entry that needs two modifiers at once would not be found.
    std::set<uint16_t> typed;
    std::vector<SDL_Keycode> syms = {SDLK_ESCAPE, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT,
                                     SDLK_DELETE};
    // SDL numbers F1 to F10 consecutively, and the letters follow ASCII, so both ranges can be
    // walked by adding 1.
    for (SDL_Keycode k = SDLK_F1; k <= SDLK_F10; ++k) {
        syms.push_back(k);
    }
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k) {
        syms.push_back(k);
    }
    for (SDL_Keycode sym : syms) {
        for (int mod : {0, int{KMOD_LSHIFT}, int{KMOD_LCTRL}, int{KMOD_LALT}}) {
            typed.insert(key_code_for(sym, static_cast<uint16_t>(mod)));
        }
    }
    // Starts at 1, so the table's entry 0 is not checked.
    for (int i = 1; i < uir::KEY_NAME_COUNT; ++i) {
        EXPECT_TRUE(typed.contains(uir::KEY_NAMES[static_cast<size_t>(i)].key_code))
            << uir::KEY_NAMES[static_cast<size_t>(i)].name;
    }
}

TEST(SdlKeys, AltLettersAndDigitsAreTheHotKeyCodes) {
    for (char c = 'a'; c <= 'z'; ++c) {
        // Adding the distance from 'a' gives the SDL key for the letter: 'c' is SDLK_a + 2, which
        // is SDLK_c.
        EXPECT_EQ(key_code_for(SDLK_a + (c - 'a'), KMOD_LALT), common::alt_key_code(c)) << c;
    }
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(key_code_for(SDLK_0 + (c - '0'), KMOD_LALT), common::alt_key_code(c)) << c;
    }
}

TEST(SdlKeys, TypedTextBecomesLatin1CharacterCodes) {
    EXPECT_EQ(display::utf8_code_points("A\xC3\xA9\xE2\x82\xAC"),
              (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
    // A byte that cannot start a character and a sequence cut off at the end are both dropped,
    // while the valid letter between them survives. The literal is split because b is a hex digit
    // and would otherwise join the escape before it.
    EXPECT_EQ(display::utf8_code_points("\xFF"
                                        "b\xC3"),
              (std::vector<uint32_t>{'b'}));
    // Code 0 marks characters that type nothing: control characters, here line feed, 0x7F and
    // 0x85, and anything beyond Latin-1, such as 0x20AC.
    const std::pair<uint32_t, uint16_t> cases[] = {
        {'a', 'a'}, {' ', ' '}, {0xE9, 0xE9}, {0x20AC, 0}, {0x7F, 0}, {0x85, 0}, {'\n', 0}};
    for (auto [cp, code] : cases) {
        EXPECT_EQ(display::text_key_code(cp), code) << cp;
    }
}

TEST(SdlView, FrameIsShownAtTheLargestIntegerScaleCentred) {
    // The tighter direction decides: 1920 / 640 would allow 3, but 1032 / 480 only 2. When not
    // even one whole frame fits, the scale stays at 1 instead of falling to 0.
    EXPECT_EQ(display::fitting_scale(640, 480, 1920, 1032), 2);
    EXPECT_EQ(display::fitting_scale(640, 480, 2560, 1440), 3);
    EXPECT_EQ(display::fitting_scale(640, 480, 600, 400), 1);
    // The last argument is an upper limit on the scale. With 99 the area decides: 2 fits, leaving
    // (1300 - 1280) / 2 = 10 at the left and (1000 - 960) / 2 = 20 at the top. With a limit of 1,
    // the left border becomes (1300 - 640) / 2 = 330.
    auto v = display::layout_view(640, 480, 1300, 1000, 99);
    EXPECT_EQ(v.scale, 2);
    EXPECT_EQ(v.left, 10);
    EXPECT_EQ(v.top, 20);
    auto small = display::layout_view(640, 480, 1300, 1000, 1);
    EXPECT_EQ(small.scale, 1);
    EXPECT_EQ(small.left, 330);
}

TEST(SdlView, WindowPositionsMapBackToFramePixels) {
    auto v = display::layout_view(640, 480, 1300, 1000, 2);
    struct Case {
        int wx, wy;
        bool inside;
        int fx, fy;
    };
    // The view covers 10 to 1289 across and 20 to 979 down. Position 1290 would be frame column
    // 640, so it counts as outside and is clamped to 639. Position 9 lies outside although integer
    // division turns (9 - 10) / 2 into 0, so the quotient alone cannot decide what is inside.
    const Case cases[] = {
        {10, 20, true, 0, 0},        {11, 21, true, 0, 0},         {12, 22, true, 1, 1},
        {1289, 979, true, 639, 479}, {1290, 500, false, 639, 240}, {9, 20, false, 0, 0},
        {-40, -40, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -9 shows that both outputs are written even when the position is outside
        // the view.
        int fx = -9;
        int fy = -9;
        EXPECT_EQ(display::window_to_frame(v, c.wx, c.wy, fx, fy), c.inside) << c.wx << "," << c.wy;
        EXPECT_EQ(fx, c.fx) << c.wx;
        EXPECT_EQ(fy, c.fy) << c.wy;
    }
}

TEST(SdlView, FitFillsTheAreaKeepingTheAspectRatioAndMapsBack) {
    struct Case {
        int area_w, area_h;
        int left, top, width, height;
    };
    // The smaller of the two ratios sets the size. For 1000x600 they are 1.5625 and 1.25, so the
    // frame becomes 800x600 with 100 left over on each side; for 800x900 the width gives 1.25 and
    // 150 remain above and below.
    const Case cases[] = {
        {1000, 600, 100, 0, 800, 600}, // height decides
        {800, 900, 0, 150, 800, 600},  // width decides
        {640, 480, 0, 0, 640, 480},    // the frame's own size
        {500, 300, 0, 0, 640, 480},    // never below it
    };
    for (const Case& c : cases) {
        const auto v = display::layout_fit(640, 480, c.area_w, c.area_h);
        EXPECT_EQ(v.left, c.left) << c.area_w << "x" << c.area_h;
        EXPECT_EQ(v.top, c.top) << c.area_w << "x" << c.area_h;
        EXPECT_EQ(v.width, c.width) << c.area_w << "x" << c.area_h;
        EXPECT_EQ(v.height, c.height) << c.area_w << "x" << c.area_h;
    }
    // 1.25 times: window pixel 100 + 5 * 1.25 * k shows frame pixel 5 * k.
    const auto v = display::layout_fit(640, 480, 1000, 600);
    int fx = 0;
    int fy = 0;
    // The horizontal offset of 25 divided by 1.25 gives 20; there is no top border, so 10 / 1.25
    // gives 8.
    EXPECT_TRUE(display::window_to_frame(v, 100 + 25, 10, fx, fy));
    EXPECT_EQ(fx, 20);
    EXPECT_EQ(fy, 8);
    // The last shown pixel must land on the last frame pixel: 799 / 1.25 is 639.2 and 599 / 1.25
    // is 479.2, both rounded down. One pixel further out on either side is already outside.
    EXPECT_TRUE(display::window_to_frame(v, 899, 599, fx, fy));
    EXPECT_EQ(fx, 639);
    EXPECT_EQ(fy, 479);
    EXPECT_FALSE(display::window_to_frame(v, 99, 10, fx, fy));
    EXPECT_FALSE(display::window_to_frame(v, 900, 10, fx, fy));
}

TEST(SdlView, AScaleAskedForNeverMakesTheWindowLargerThanTheScreen) {
    struct Case {
        int asked, screen_w, screen_h, scale;
    };
    // Unlike fitting_scale, this leaves room for the window's decorations: 2560x1440 would hold
    // three frames of 480 lines exactly, but with a title bar only 2 fit.
    const Case cases[] = {
        {0, 1920, 1080, 2},  // none asked: the largest that fits, title bar included
        {0, 1920, 1000, 1},  // 960 + the decorations do not fit in 1000
        {16, 2560, 1440, 2}, // asked for more than fits
        {1, 2560, 1440, 1},  // asked for less: kept
        {0, 600, 400, 1},    // a screen smaller than the frame: still 1
        {3, 0, 0, 3},        // no screen size known: as asked
        {0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display::window_scale(c.asked, 640, 480, c.screen_w, c.screen_h), c.scale)
            << c.asked << " on " << c.screen_w << "x" << c.screen_h;
    }
}

TEST(SdlView, ScaleFromTheEnvironmentIsAWholeNumberOrIgnored) {
    // Whole numbers from 1 to 16 are taken. Others, and text with anything after the digits, give
    // 0, the same as when the variable is not set.
    const std::pair<const char*, int> cases[] = {{"3", 3},  {"1", 1},  {"16", 16}, {"0", 0},
                                                 {"17", 0}, {"2x", 0}, {"", 0},    {"-2", 0}};
    for (auto [text, scale] : cases) {
        setenv("DRAVIK_SCALE", text, 1);
        EXPECT_EQ(display::scale_setting().scale, scale) << text;
    }
    unsetenv("DRAVIK_SCALE");
    EXPECT_EQ(display::scale_setting().scale, 0);
}

TEST(SdlView, ScreenshotNameCarriesDateAndTime) {
    // The expected name is in UTC, so the time zone is fixed first, and tzset makes the C library
    // take up the change. The time lies 245 seconds after midnight, which gives 000405.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(display::screenshot_file_name(1798416245), "dravik-20261228-000405.png");
}

// The real window on SDL's offscreen video driver, fed synthetic events.
class SdlWindowTest : public ::testing::Test {
  protected:
    // SDL reads its driver settings when it starts up, so they must be in the environment before
    // open(). The window is opened at scale 2, which the pixel and mouse numbers in the tests of
    // this class rely on.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The software renderer on the driver's own framebuffer: pixels can be
        // read back, and no GL library is loaded (its leaks would drown the
        // sanitizer's report).
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        setenv("DRAVIK_SCALE", "2", 1);
        mode_ = *common::find_display_mode(72);
        ASSERT_EQ(window_.open(mode_), 0) << SDL_GetError();
        unsetenv("DRAVIK_SCALE");
        // Opening a window queues events of its own. They are fetched and thrown away so that a
        // test sees only what it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Queues a key press and, when text is given, the text input event after it, in the order in
    // which SDL reports real typing. No text means a key that types nothing. An ASSERT in here
    // ends only this helper, not the test that calls it.
    void push_key(SDL_Keycode sym, uint16_t mod, const char* text = nullptr) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_.window_id();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        if (text != nullptr) {
            push_text(text);
        }
    }
    void push_text(const char* text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.windowID = window_.window_id();
        // The event is zeroed and the last byte is left alone, so the text always ends in a null;
        // text longer than the field is cut.
        std::strncpy(t.text.text, text, sizeof t.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&t), 1);
    }
    // Positions are window pixels, not frame pixels. The motion and button events share storage in
    // SDL's union, so only the one that matches the type is filled in. The state argument, the
    // buttons held down, is used for motion only.
    void push_mouse(Uint32 type, int x, int y, uint8_t button, Uint32 state = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window_.window_id();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = state;
        } else {
            e.button.windowID = window_.window_id();
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Every event the window gives now, without waiting.
    std::vector<input::InputEvent> drain() {
        std::vector<input::InputEvent> out;
        input::InputEvent ev;
        while (window_.next_input(ev, 0)) {
            out.push_back(ev);
        }
        return out;
    }
    std::vector<uint16_t> keys() {
        std::vector<uint16_t> out;
        // For tests that expect keys alone: an event of another kind is reported as a failure, but
        // the loop goes on, so the whole sequence still shows up in the comparison.
        for (const auto& ev : drain()) {
            EXPECT_EQ(ev.kind, input::InputKind::key);
            out.push_back(ev.key);
        }
        return out;
    }

    common::DisplayMode mode_{};
    display::SdlWindow window_;
};

TEST_F(SdlWindowTest, WindowIsTitledAndScaled) {
    EXPECT_EQ(window_.title(), "dravik");
    auto v = window_.view();
    EXPECT_EQ(v.scale, 2);
    // At a fixed scale the window is opened just as wide as the scaled frame, so no border is
    // left.
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.frame_width, 640);
}

TEST_F(SdlWindowTest, KeyPressesAndTypedTextGiveOneKeyCodeEach) {
    push_key(SDLK_a, 0, "a");                    // a plain letter: its character, once
    push_key(SDLK_a, KMOD_LSHIFT, "A");          // shifted: the typed capital
    push_key(SDLK_q, KMOD_LALT, "q");            // Alt+Q: the hot key code, no 'q'
    push_key(SDLK_SPACE, 0, " ");                // Space: once
    push_key(SDLK_F1, 0);                        // no text follows
    push_key(SDLK_c, KMOD_LCTRL);                // Ctrl+C
    push_key(SDLK_e, KMOD_RALT, "\xE2\x82\xAC"); // AltGr+E types a euro sign: not Latin-1
    push_key(SDLK_q, KMOD_RALT, "@");            // AltGr+Q types '@'
    push_text("x\xC3\xA9");                      // text of an input method
    push_key(SDLK_LSHIFT, KMOD_LSHIFT);          // a modifier alone gives nothing
    push_key(SDLK_TAB, KMOD_LSHIFT);
    // Alt+Q and AltGr+Q both arrive with text, yet the first must give only its hot key code and
    // the second only '@', although key_code_for answers 0x0910 for Q with the right Alt too.
    // AltGr+E gives neither a euro sign nor a hot key code in its place.
    EXPECT_EQ(keys(), (std::vector<uint16_t>{'a', 'A', 0x0910, 0x20, 0x083B, 0x0203, '@', 'x', 0xE9,
                                             common::KEY_SHIFT_TAB}));
}

TEST_F(SdlWindowTest, ClipboardTextComesAsTheBytesTypingWouldGive) {
    EXPECT_EQ(window_.clipboard_text(), "");
    // Latin-1 letters as their byte, a euro sign and a tab left out, line
    // breaks as '\n'.
    ASSERT_EQ(SDL_SetClipboardText("na\xC3\xAFve \xE2\x82\xAC\t1\r\nx"), 0) << SDL_GetError();
    // The carriage return and the line feed are converted one by one, so one CR LF becomes two
    // '\n'.
    EXPECT_EQ(window_.clipboard_text(), "na\xEFve 1\n\nx");
}

TEST_F(SdlWindowTest, MouseIsMappedToFramePixelsAndOnlyTheLeftButtonCounts) {
    // With scale 2 and no border, positions are halved and rounded down: 21, 41 becomes 10, 20 and
    // 101, 61 becomes 50, 30.
    push_mouse(SDL_MOUSEBUTTONDOWN, 21, 41, SDL_BUTTON_LEFT);
    push_mouse(SDL_MOUSEMOTION, 101, 61, 0, SDL_BUTTON_LMASK);
    push_mouse(SDL_MOUSEBUTTONUP, 5000, -3, SDL_BUTTON_LEFT);
    push_mouse(SDL_MOUSEBUTTONDOWN, 30, 30, SDL_BUTTON_RIGHT);
    push_mouse(SDL_MOUSEMOTION, 30, 30, 0, 0);
    auto evs = drain();
    // Five events go in and four come out, because the right button's press is dropped.
    ASSERT_EQ(evs.size(), 4u);
    EXPECT_EQ(evs[0].kind, input::InputKind::mouse_down);
    EXPECT_EQ(evs[0].x, 10);
    EXPECT_EQ(evs[0].y, 20);
    EXPECT_EQ(evs[1].kind, input::InputKind::mouse_move);
    EXPECT_EQ(evs[1].x, 50);
    EXPECT_EQ(evs[1].y, 30);
    EXPECT_EQ(evs[1].buttons, 1);
    EXPECT_EQ(evs[2].kind, input::InputKind::mouse_up); // clamped to the frame
    EXPECT_EQ(evs[2].x, 639);
    EXPECT_EQ(evs[2].y, 0);
    EXPECT_EQ(evs[3].kind, input::InputKind::mouse_move);
    EXPECT_EQ(evs[3].buttons, 0);
}

TEST_F(SdlWindowTest, CloseButtonGivesClose) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // A quit event carries no window id, and it must still come out as exactly one close event.
    auto evs = drain();
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_EQ(evs[0].kind, input::InputKind::close);
}

TEST_F(SdlWindowTest, NoInputMeansNoEvent) {
    input::InputEvent ev;
    EXPECT_FALSE(window_.next_input(ev, 0));
    // With a short wait allowed, the call must still return false once the time is up instead of
    // blocking.
    EXPECT_FALSE(window_.next_input(ev, 2));
}

TEST_F(SdlWindowTest, PresentedFrameIsShownAtOnceScaledInItsPalette) {
    auto frame = gfx::make_framebuffer(mode_);
    std::fill(frame.pixels.begin(), frame.pixels.end(), gfx::RED);
    // At scale 2 this pixel covers window columns 6 and 7 and rows 4 and 5. The checks take two
    // opposite corners of that block and its right neighbour at column 8, which must already be
    // red.
    frame.at(3, 2) = gfx::YELLOW;
    // Right after the window opened, and with no wait for input after it:
    // the program may be busy for long once it has presented.
    window_.present(frame);
    EXPECT_EQ(window_.pixel_at(6, 4), 0xFFFF55);
    EXPECT_EQ(window_.pixel_at(7, 5), 0xFFFF55);
    EXPECT_EQ(window_.pixel_at(8, 4), 0xAA0000);
    EXPECT_EQ(window_.pixel_at(0, 0), 0xAA0000);
}

TEST_F(SdlWindowTest, F12AndPrintScreenWriteAScreenshotAndNameItInTheTitle) {
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    std::string dir = scratch_path("sdl_window_shots");
    mkdir(dir.c_str(), 0755);
    // Screenshots go to the current directory, so the test moves into a scratch one and must move
    // back at the end, because the working directory belongs to the whole process.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    auto frame = gfx::make_framebuffer(mode_);
    window_.present(frame);
    for (SDL_Keycode key : {SDLK_F12, SDLK_PRINTSCREEN}) {
        push_key(key, 0);
        // Draining is also what makes the window handle the key, so the screenshot exists only
        // after this call.
        EXPECT_TRUE(drain().empty()); // not passed on
        std::string shot = window_.last_screenshot();
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(shot.rfind("dravik-", 0), 0u);
        EXPECT_NE(window_.title().find(shot), std::string::npos);
        EXPECT_EQ(access(shot.c_str(), R_OK), 0) << shot;
        // The names are only exact to the second, so both rounds may get the same one. Removing
        // the file keeps the first from passing for the second, and rmdir needs the directory
        // empty.
        std::remove(shot.c_str());
    }
    ASSERT_EQ(chdir(old_dir), 0);
    rmdir(dir.c_str());
}

TEST_F(SdlWindowTest, TheWindowManagerIsToldTheFramesSizeAsTheSmallestWindow) {
    int w = 0;
    int h = 0;
    SDL_Window* win = SDL_GetWindowFromID(window_.window_id());
    ASSERT_NE(win, nullptr);
    // The limit is the frame at scale 1, although this window was opened at scale 2.
    SDL_GetWindowMinimumSize(win, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Asks for less than the limit in both directions; the size read back must not follow.
    SDL_SetWindowSize(win, 300, 200);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_GE(w, 640);
    EXPECT_GE(h, 480);
}

TEST_F(SdlWindowTest, F11SwitchesFullScreenOnAndOffShowingTheFrameCentredAtAnIntegerScale) {
    auto frame = gfx::make_framebuffer(mode_);
    std::fill(frame.pixels.begin(), frame.pixels.end(), gfx::RED);
    window_.present(frame);
    ASSERT_FALSE(window_.full_screen());
    push_key(SDLK_F11, 0);
    EXPECT_TRUE(drain().empty()) << "not passed on";
    ASSERT_TRUE(window_.full_screen());
    // Switching to full screen can queue window events. They are handled here, before the view is
    // read, so that the layout checked belongs to the new size.
    SDL_PumpEvents();
    drain();
    const auto v = window_.view();
    SDL_DisplayMode dm{};
    // The expected layout is worked out from the driver's own screen size, so the test holds for
    // any resolution.
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &dm), 0);
    EXPECT_EQ(v.scale, display::fitting_scale(640, 480, dm.w, dm.h));
    EXPECT_EQ(v.width, 640 * v.scale);
    EXPECT_EQ(v.left, (dm.w - v.width) / 2);
    EXPECT_EQ(v.top, (dm.h - v.height) / 2);
    window_.present(frame);
    EXPECT_EQ(window_.pixel_at(v.left + 1, v.top + 1), 0xAA0000);
    // If the scaled frame is as wide as the screen, there is no border whose colour could be
    // checked.
    if (v.left > 0) {
        EXPECT_EQ(window_.pixel_at(v.left - 1, v.top + 1), 0x000000) << "black around";
    }
    push_key(SDLK_F11, 0);
    drain();
    EXPECT_FALSE(window_.full_screen());
}

// A window opened with DRAVIK_SCALE set as the test says.
class SdlScaleTest : public ::testing::Test {
  protected:
    // The scale differs from test to test and is read at opening, so each test calls this itself
    // instead of relying on SetUp(). The variable is removed again right after, so later windows
    // do not inherit it.
    void open_with_scale(const char* scale) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        setenv("DRAVIK_SCALE", scale, 1);
        ASSERT_EQ(window_.open(*common::find_display_mode(72)), 0) << SDL_GetError();
        unsetenv("DRAVIK_SCALE");
        // The raw SDL window is looked up by its id so that a test can resize it;
        // display::SdlWindow keeps ownership, and the pointer must not be destroyed here.
        win_ = SDL_GetWindowFromID(window_.window_id());
        ASSERT_NE(win_, nullptr);
    }
    display::SdlWindow window_;
    SDL_Window* win_ = nullptr;
};

TEST_F(SdlScaleTest, FitFillsAWindowOfAnySizeKeepingTheAspectRatio) {
    open_with_scale("fit");
    SDL_SetWindowSize(win_, 1000, 600);
    auto frame = gfx::make_framebuffer(*common::find_display_mode(72));
    std::fill(frame.pixels.begin(), frame.pixels.end(), gfx::RED);
    // No input is fetched between the resize and this call, so the new size must be taken into
    // account by the time the frame is presented.
    window_.present(frame);
    const auto v = window_.view();
    EXPECT_EQ(v.left, 100);
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.height, 600);
    EXPECT_EQ(window_.pixel_at(500, 300), 0xAA0000);
    // The frame is scaled by 600 / 480 = 1.25 and covers columns 100 to 899. Samples are taken two
    // pixels or so from its edges: 102 shows the frame, 98 and 902 the black border.
    EXPECT_EQ(window_.pixel_at(102, 300), 0xAA0000);
    EXPECT_EQ(window_.pixel_at(98, 300), 0x000000);
    EXPECT_EQ(window_.pixel_at(902, 300), 0x000000);
}

} // namespace
