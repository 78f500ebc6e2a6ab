#pragma once
// PNG files of a framebuffer (screenshots).

#include "platform/gfx/framebuffer.h"

namespace gfx {

// Writes `frame` as an 8-bit indexed PNG with its palette. 0, or -1 when
// the frame is inconsistent or the file cannot be written. Needs no video
// device.
int write_png(const Framebuffer& frame, const char* path);

} // namespace gfx
