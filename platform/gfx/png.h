#pragma once
// PNG files of a framebuffer (screenshots).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/framebuffer.h"

namespace gfx {

// Writes `frame` as an 8-bit indexed PNG with its palette. 0, or -1 when
// the frame is inconsistent or the file cannot be written. Needs no video
// device.
int write_png(const Framebuffer& frame, const char* path);

// Writes a picture with transparency (icons): `rgba` holds width x height
// pixels, row by row, 4 bytes each (red, green, blue, alpha). 0 or -1.
int write_png_rgba(int width, int height, const std::vector<uint8_t>& rgba, const char* path);

// The same PNG file as write_png into `out` (replaced only on success). 0,
// or -1.
int encode_png(const Framebuffer& frame, std::string& out);

} // namespace gfx
