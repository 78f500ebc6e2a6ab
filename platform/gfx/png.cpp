#include "platform/gfx/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

namespace gfx {

namespace {
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
} // namespace

int write_png(const Framebuffer& frame, const char* path) {
    if (path == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() <
            static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
        return -1;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 8, SDL_PIXELFORMAT_INDEX8));
    if (!surface) {
        return -1;
    }
    SDL_Color colours[256];
    for (size_t i = 0; i < 256; ++i) {
        colours[i] = {frame.palette[i].r, frame.palette[i].g, frame.palette[i].b, 255};
    }
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    auto* dst = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
        std::copy(src, src + frame.width, dst + static_cast<size_t>(y) * surface->pitch);
    }
    return IMG_SavePNG(surface.get(), path) == 0 ? 0 : -1;
}

int write_png_rgba(int width, int height, const std::vector<uint8_t>& rgba, const char* path) {
    if (path == nullptr || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return -1;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return -1;
    }
    auto* dst = static_cast<uint8_t*>(surface->pixels);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.data() + static_cast<size_t>(y) * row, row,
                    dst + static_cast<size_t>(y) * surface->pitch);
    }
    return IMG_SavePNG(surface.get(), path) == 0 ? 0 : -1;
}

} // namespace gfx
