// The backend choice by DRAVIK_DISPLAY, and the headless backend.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/gfx/palette.h"
#include "tests/scratch_path.h"

namespace {

TEST(BackendChoice, UnknownDisplayGivesNoBackend) {
    setenv("DRAVIK_DISPLAY", "teletype", 1);
    // An unknown name gives null instead of falling back to some default backend, so callers have
    // to check the pointer.
    EXPECT_EQ(display::make_backend(), nullptr);
    setenv("DRAVIK_DISPLAY", "headless", 1);
    EXPECT_NE(display::make_backend(), nullptr);
    // The environment belongs to the whole process, so the setting must not reach later tests.
    unsetenv("DRAVIK_DISPLAY");
}

TEST(Headless, OpensDeliversNoInputAndWritesScreenshotsWithTheDrawnIndices) {
    auto backend = display::make_headless_backend();
    const common::DisplayMode& mode = *common::find_display_mode(72);
    ASSERT_EQ(backend->open(mode), 0);
    input::InputEvent ev;
    EXPECT_FALSE(backend->next_input(ev, 0));
    gfx::Framebuffer frame = gfx::make_framebuffer(mode);
    // Unequal coordinates reveal swapped axes, and the second pixel is the last one of the frame.
    frame.at(3, 2) = 14;
    frame.at(639, 479) = 9;
    backend->present(frame);
    std::string path = scratch_path("headless_shot.png");
    ASSERT_EQ(backend->screenshot(frame, path.c_str()), 0);
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    ASSERT_EQ(s->format->BitsPerPixel, 8);
    auto* px = static_cast<uint8_t*>(s->pixels);
    // Rows start at multiples of pitch, which may exceed the width; with 8 bits per pixel a byte
    // is a palette index.
    EXPECT_EQ(px[2 * s->pitch + 3], 14);
    EXPECT_EQ(px[479 * s->pitch + 639], 9);
    EXPECT_EQ(px[0], 0);
    SDL_FreeSurface(s);
    std::remove(path.c_str());
    // A path that cannot be written must be reported by a result other than 0.
    EXPECT_NE(backend->screenshot(frame, "/nonexistent/dir/x.png"), 0);
}

} // namespace
