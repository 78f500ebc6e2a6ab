#pragma once
// Pictures of picture controls: PCX images read from the resource file at
// their offset each time they are drawn, decoded again only when the bytes
// changed (each control keeps its own decoded pixels).

#include "platform/gfx/pcx.h"
#include "platform/ui/toolkit.h"

namespace ui {

// 0 when the picture's file holds a PCX header (manufacturer byte 10,
// encoding byte 1) at its offset; -17 otherwise or when it cannot be read.
int16_t check_pcx_header(const uir::PictureBody& picture);

// Draws the picture with its top-left corner at (x, y), keeping its
// decoded pixels in `kept`. 0, or -17.
int16_t draw_pcx_picture(PaintContext& ctx, const uir::PictureBody& picture, int x, int y,
                         gfx::PcxPicture& kept);

} // namespace ui
