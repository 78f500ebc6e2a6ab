/*
 * Encodes pictures as PNG by copying them into SDL surfaces and handing these to SDL_image.
 * Framebuffers go through indexed_surface, which checks them and carries their palette over,
 * whether the result goes to a file or into memory. For memory, encode_png sets up an SDL stream
 * whose callbacks find their StringStream through the stream's user data pointer and write into
 * its string.
 */
#include "platform/gfx/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <string>

namespace gfx {

namespace {

// Lets unique_ptr release the surface on every return path.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// An indexed surface of the frame with its palette; null when the frame is
// inconsistent.
std::unique_ptr<SDL_Surface, SurfaceFree> indexed_surface(const Framebuffer& frame) {
    // The signs are checked first, because a negative side cast to size_t would become a huge
    // count. More pixels than needed are accepted; the surplus is ignored.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() <
            static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 8, SDL_PIXELFORMAT_INDEX8));
    if (!surface) {
        return nullptr;
    }
    SDL_Color colours[256];
    for (size_t i = 0; i < 256; ++i) {
        colours[i] = {frame.palette[i].r, frame.palette[i].g, frame.palette[i].b, 255};
    }
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    auto* dst = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* src = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
        // Rows are copied singly because SDL may pad them: the pitch can be larger than the width,
        // while the frame's rows are packed.
        std::copy(src, src + frame.width, dst + static_cast<size_t>(y) * surface->pitch);
    }
    return surface;
}

// A growing byte string behind an SDL stream, for encoding into memory.
struct StringStream {
    // Not owned: the string must outlive the stream.
    std::string* bytes = nullptr;
    size_t pos = 0;
};

StringStream& stream_of(SDL_RWops* rw) {
    return *static_cast<StringStream*>(rw->hidden.unknown.data1);
}

Sint64 stream_size(SDL_RWops* rw) {
    return static_cast<Sint64>(stream_of(rw).bytes->size());
}

Sint64 stream_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    StringStream& s = stream_of(rw);
    // Any whence other than SET and CUR counts from the end of the string.
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.pos)
                                                : static_cast<Sint64>(s.bytes->size());
    // A target before the start is refused and leaves the position alone. One past the end is
    // allowed; the next write then grows the string and the gap holds zero bytes.
    if (base + offset < 0) {
        return -1;
    }
    s.pos = static_cast<size_t>(base + offset);
    return base + offset;
}

size_t stream_read(SDL_RWops*, void*, size_t, size_t) {
    // The stream is for writing only, so a read delivers no objects.
    return 0;
}

size_t stream_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    StringStream& s = stream_of(rw);
    const size_t n = size * count;
    // Grows only by what reaches past the end, since a write after a seek back overwrites in
    // place. With 10 bytes held and the position at 4, writing 8 bytes grows the string to 12.
    if (s.bytes->size() < s.pos + n) {
        s.bytes->resize(s.pos + n);
    }
    std::copy_n(static_cast<const char*>(data), n, s.bytes->data() + s.pos);
    s.pos += n;
    return count;
}

int stream_close(SDL_RWops* rw) {
    // Frees the SDL structure only; the StringStream and its string belong to encode_png.
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

int write_png(const Framebuffer& frame, const char* path) {
    const auto surface = indexed_surface(frame);
    if (path == nullptr || !surface) {
        return -1;
    }
    return IMG_SavePNG(surface.get(), path) == 0 ? 0 : -1;
}

int write_png_rgba(int width, int height, const std::vector<uint8_t>& rgba, const char* path) {
    if (path == nullptr || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return -1;
    }
    // RGBA32 names the byte order in memory, red first on any endianness, so the rows can be
    // copied unchanged.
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

int encode_png(const Framebuffer& frame, std::string& out) {
    const auto surface = indexed_surface(frame);
    // No stream is allocated without a surface, so the one null test below covers both failures.
    SDL_RWops* rw = surface ? SDL_AllocRW() : nullptr;
    if (rw == nullptr) {
        return -1;
    }
    std::string bytes;
    // Lives on this stack frame, which is enough because the save call below closes the stream
    // before returning.
    StringStream stream{&bytes, 0};
    rw->size = stream_size;
    rw->seek = stream_seek;
    rw->read = stream_read;
    rw->write = stream_write;
    rw->close = stream_close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    // The stream is closed (and freed) by the call whatever its result.
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) {
        return -1;
    }
    out = std::move(bytes);
    return 0;
}

} // namespace gfx
