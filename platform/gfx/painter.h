#pragma once
// The painter: every drawing primitive over a framebuffer.
//
// A painter carries a translation and a clip rectangle. Coordinates given to
// the primitives are relative to the translation, and nothing is drawn
// outside the clip rectangle or the framebuffer. The state lives on a small
// stack: a PainterSaver pushes it and restores it when it goes out of scope,
// so a control's paint function can translate and clip freely.
//
// Colours are palette indices; the caller turns colour values into indices
// (common/colour.h) and draws nothing for NO_COLOUR.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/framebuffer.h"
#include "platform/gfx/geometry.h"

namespace gfx {

class Painter {
  public:
    explicit Painter(Framebuffer& target, bool monochrome = false);

    Framebuffer& target() { return target_; }
    bool monochrome() const { return monochrome_; }

    // Translation: later coordinates are offset by (dx, dy) more.
    void translate(int dx, int dy);
    Point translation() const { return {state_.dx, state_.dy}; }
    // Narrows the clip to `r` (in current coordinates); never widens it.
    void clip_to(const Rect& r);
    // The clip rectangle in current coordinates.
    Rect clip() const;

    void save();
    void restore(); // no-op at the bottom of the stack

    void set_pixel(int x, int y, uint8_t colour);
    // Bresenham line including both end points.
    void draw_line(int x0, int y0, int x1, int y1, uint8_t colour);
    void draw_hline(int x0, int x1, int y, uint8_t colour); // x0..x1 inclusive
    void draw_vline(int x, int y0, int y1, uint8_t colour); // y0..y1 inclusive
    // One-pixel outline just inside `r`.
    void draw_rect(const Rect& r, uint8_t colour);
    void fill_rect(const Rect& r, uint8_t colour);
    // Every second pixel of the outline just inside `r` (a focus mark).
    void draw_dotted_rect(const Rect& r, uint8_t colour);

    // A three-dimensional edge `thickness` pixels wide just inside `r`.
    // Raised: `light` on the top and left, `dark` on the bottom and right;
    // the top-right and bottom-left corner pixels of each ring are light.
    // Sunken swaps the two colours. The caller passes the scheme's
    // words 2 (light) and 4 (dark), resolved.
    void draw_raised_edge(const Rect& r, uint8_t light, uint8_t dark, int thickness = 1);
    void draw_sunken_edge(const Rect& r, uint8_t light, uint8_t dark, int thickness = 1);

    void draw_circle(int cx, int cy, int radius, uint8_t colour);
    void fill_circle(int cx, int cy, int radius, uint8_t colour);

    // Text with its top-left corner at (x, y): only glyph pixels are drawn.
    // Returns the advance (the text's width).
    int draw_text(int x, int y, std::string_view text, const Font& font, uint8_t colour);

    // Copies an indexed image with its top-left corner at (x, y); `width` *
    // `height` indices, row by row. `transparent` (0..255) is skipped, -1
    // draws every pixel.
    void blit(int x, int y, int width, int height, const uint8_t* indices, int transparent = -1);

  private:
    struct State {
        int dx = 0;
        int dy = 0;
        Rect clip; // in framebuffer pixels
    };
    void plot(int x, int y, uint8_t colour); // framebuffer pixels, clipped
    void fill_abs(Rect r, uint8_t colour);   // framebuffer pixels, clipped

    Framebuffer& target_;
    bool monochrome_ = false;
    State state_;
    // The saved states: the usual nesting fits in place, so that a paint
    // pass allocates nothing; deeper nesting goes on in `deeper_`.
    static constexpr int IN_PLACE = 16;
    std::array<State, IN_PLACE> stack_{};
    int depth_ = 0;
    std::vector<State> deeper_;
};

// Saves the painter's state now and restores it when destroyed.
class PainterSaver {
  public:
    explicit PainterSaver(Painter& painter) : painter_(painter) { painter_.save(); }
    ~PainterSaver() { painter_.restore(); }
    PainterSaver(const PainterSaver&) = delete;
    PainterSaver& operator=(const PainterSaver&) = delete;

  private:
    Painter& painter_;
};

} // namespace gfx
