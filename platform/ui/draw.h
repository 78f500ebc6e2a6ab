#pragma once
// Drawing primitives of the toolkit, by the paint pass's painter (the
// context's). Coordinates are the painter's current ones and everything is
// clipped to its clip rectangle; a colour index of -1 draws nothing (a
// colour value of 0x1000, "no colour").

#include "platform/gfx/painter.h"
#include "platform/ui/toolkit.h"

namespace ui {

// Narrows the painter's clip to `r` until the scope ends.
class ClipScope {
  public:
    ClipScope(PaintContext& ctx, const Rect& r) : saver_(ctx.painter) { ctx.painter.clip_to(r); }

  private:
    gfx::PainterSaver saver_;
};

void put_pixel(PaintContext& ctx, int x, int y, int colour);
void fill_rect(PaintContext& ctx, const Rect& r, int colour);
void hline(PaintContext& ctx, int x0, int x1, int y, int colour); // x0..x1 inclusive
void vline(PaintContext& ctx, int x, int y0, int y1, int colour); // y0..y1 inclusive
void frame_rect(PaintContext& ctx, const Rect& r, int colour);    // 1-pixel outline inside r
// A three-dimensional edge `thickness` pixels wide inside r: raised has the
// light colour on top and left, the dark one on bottom and right; sunken
// swaps.
void edge_3d(PaintContext& ctx, const Rect& r, int light, int dark, bool raised, int thickness = 1);
// A dotted outline inside r (the focus mark).
void dotted_rect(PaintContext& ctx, const Rect& r, int colour);
void fill_circle(PaintContext& ctx, int cx, int cy, int radius, int colour);
void circle(PaintContext& ctx, int cx, int cy, int radius, int colour);
// A filled triangle arrow in r pointing up (true) or down, as tall as half
// its width and centred in r; with `full_height` a shaft below the head
// makes it as tall as r.
void arrow(PaintContext& ctx, const Rect& r, bool up, int colour, bool full_height = false);
// Dims r by laying a checkerboard of `colour` over it; the squares keep
// their place on the screen wherever the painter is translated.
void dim_rect(PaintContext& ctx, const Rect& r, int colour);

} // namespace ui
