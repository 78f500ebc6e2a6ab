/*
 * Reads a PNG through SDL_image into a Picture for the tests. The surface as loaded supplies size,
 * depth, palette and indices, while a converted copy supplies the RGBA bytes. Both are owned by
 * Surface pointers, which free them on every return.
 */
#include "tests/gfx/png_reader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace png_reader {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace

bool read(const std::string& path, Picture& out, std::string& error) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 means the byte order red, green, blue, alpha in memory, whatever the machine's
    // endianness.
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    // Reached once both surfaces exist, so a failed read leaves the caller's Picture as it was.
    out = Picture{};
    out.width = loaded->w;
    out.height = loaded->h;
    out.bits_per_pixel = loaded->format->BitsPerPixel;
    const SDL_Palette* palette = loaded->format->palette;
    out.has_palette = palette != nullptr;
    for (int i = 0; palette != nullptr && i < palette->ncolors; ++i) {
        const SDL_Color c = palette->colors[i];
        out.palette.push_back({c.r, c.g, c.b});
    }
    for (int y = 0; y < out.height; ++y) {
        // pitch is a row's length in bytes and may include padding, so rows are copied one at a
        // time.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.rgba.insert(out.rgba.end(), row, row + out.width * 4);
        // At smaller depths one byte can hold several pixels, so indices stays empty for them.
        if (out.has_palette && out.bits_per_pixel == 8) {
            const auto* indices = static_cast<const uint8_t*>(loaded->pixels) + y * loaded->pitch;
            out.indices.insert(out.indices.end(), indices, indices + out.width);
        }
    }
    return true;
}

} // namespace png_reader
