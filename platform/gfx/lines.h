#pragma once
// Lines of plots and traces: cut to a rectangle, then walked pixel by pixel
// in a line style, one pixel or three by three pixels wide.

#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/gfx/painter.h"

namespace gfx {

// Line styles: 0 and 1 solid, 2 dashed, 3 dotted, 4 dash-dot; any other
// number draws solid.
inline constexpr int16_t LINE_SOLID = 1;
inline constexpr int16_t LINE_DASHED = 2;
inline constexpr int16_t LINE_DOTTED = 3;
inline constexpr int16_t LINE_DASH_DOT = 4;

// Whether the pixel at position `step` (0 at the line's start) of a line
// of that style is drawn.
bool line_style_draws(int16_t line_style, int step);

// Cuts the segment from (x0, y0) to (x1, y1) to the pixels of `r` (right
// and bottom exclusive); the new ends are rounded to the nearest pixel.
// False when nothing of the segment lies inside.
bool clip_line(int& x0, int& y0, int& x1, int& y1, const Rect& r);

// A line from (x0, y0) to (x1, y1), both ends included, in `line_style`;
// a thick line puts a 3 by 3 square on every pixel it draws. The line is
// first cut to the painter's clip (with a margin for the thick squares), so
// an end far outside costs no long walk; the style's steps count from the
// cut start.
void draw_styled_line(Painter& painter, int x0, int y0, int x1, int y1, uint8_t colour,
                      int16_t line_style, bool thick);

} // namespace gfx
