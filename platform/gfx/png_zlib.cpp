// PNG files written with zlib alone, for builds that have no SDL_image
// (the Windows build). Pixels and palette are exactly those of the frame;
// the rows are stored unfiltered and deflated at zlib's default level.
#include <zlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/png.h"

namespace gfx {

namespace {

constexpr uint8_t COLOUR_INDEXED = 3;
constexpr uint8_t COLOUR_RGBA = 6;

void put_u32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// A chunk: length, type, data and the CRC over type and data.
void put_chunk(std::string& out, const char (&type)[5], const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t type_at = out.size();
    out.append(type, 4);
    out += data;
    const auto* crc_from = reinterpret_cast<const Bytef*>(out.data() + type_at);
    put_u32(out, static_cast<uint32_t>(
                     crc32(crc32(0, nullptr, 0), crc_from, static_cast<uInt>(data.size() + 4))));
}

// The whole file of a picture whose rows of `row_bytes` each follow one
// another from `pixels`. `palette` is empty but for indexed colour. 0, or
// -1 when zlib fails.
int encode(int width, int height, uint8_t colour_type, const uint8_t* pixels, size_t row_bytes,
           const std::string& palette, std::string& out) {
    // Each row is led by its filter byte, 0: none.
    std::string raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(pixels + row_bytes * static_cast<size_t>(y)),
                   row_bytes);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return -1;
    }
    packed.resize(packed_size);

    std::string header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.push_back(8); // bits per sample or index
    header.push_back(static_cast<char>(colour_type));
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace

    std::string file("\x89PNG\r\n\x1a\n", 8);
    put_chunk(file, "IHDR", header);
    if (!palette.empty()) {
        put_chunk(file, "PLTE", palette);
    }
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});
    out = std::move(file);
    return 0;
}

bool frame_consistent(const Framebuffer& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.pixels.size() >=
               static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
}

// Writes `bytes` to `path` (UTF-8, so the Windows build opens the file by
// its wide name). 0 or -1.
int write_file(const char* path, const std::string& bytes) {
    const std::filesystem::path name(std::u8string(reinterpret_cast<const char8_t*>(path)));
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return file ? 0 : -1;
}

} // namespace

int encode_png(const Framebuffer& frame, std::string& out) {
    if (!frame_consistent(frame)) {
        return -1;
    }
    std::string palette;
    for (const Rgb& c : frame.palette) {
        palette.push_back(static_cast<char>(c.r));
        palette.push_back(static_cast<char>(c.g));
        palette.push_back(static_cast<char>(c.b));
    }
    const auto width = static_cast<size_t>(frame.width);
    return encode(frame.width, frame.height, COLOUR_INDEXED, frame.pixels.data(), width, palette,
                  out);
}

int write_png(const Framebuffer& frame, const char* path) {
    std::string bytes;
    if (path == nullptr || encode_png(frame, bytes) != 0) {
        return -1;
    }
    return write_file(path, bytes);
}

int write_png_rgba(int width, int height, const std::vector<uint8_t>& rgba, const char* path) {
    if (path == nullptr || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return -1;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::string bytes;
    if (encode(width, height, COLOUR_RGBA, rgba.data(), row, {}, bytes) != 0) {
        return -1;
    }
    return write_file(path, bytes);
}

} // namespace gfx
