// libFuzzer target over the PCX decoder. A picture it accepts must be
// consistent (size, depth, palette, indices in range), must leave the output
// alone when it refuses one, and must come back unchanged when written again
// in another plane layout and decoded once more.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/pcx.h"

namespace {

void put_u16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Run-length encodes one scan line, every run (also of one byte) as a count
// byte and a value byte, as many writers do.
void encode_line(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < line.size()) {
        size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) {
            ++run;
        }
        out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// Writes `img` as a version 5 picture: 8 bits in one plane with the palette
// at the end, 4 bits as four 1-bit planes with the palette in the header,
// 1 bit in one plane.
std::vector<uint8_t> encode(const gfx::PcxImage& img) {
    const int planes = img.bits == 4 ? 4 : 1;
    const int bpp = img.bits == 8 ? 8 : 1;
    const int bytes_per_line = img.bits == 8 ? img.width : (img.width + 7) / 8;
    std::vector<uint8_t> b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<uint8_t>(bpp);
    put_u16(b, 8, img.width - 1);
    put_u16(b, 10, img.height - 1);
    b[65] = static_cast<uint8_t>(planes);
    put_u16(b, 66, bytes_per_line);
    if (img.bits == 4) {
        for (size_t i = 0; i < 16; ++i) {
            b[16 + 3 * i] = img.palette[i].r;
            b[17 + 3 * i] = img.palette[i].g;
            b[18 + 3 * i] = img.palette[i].b;
        }
    }
    std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line * planes));
    for (int y = 0; y < img.height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        const uint8_t* row = img.indices.data() + static_cast<size_t>(y) * img.width;
        for (int x = 0; x < img.width; ++x) {
            if (img.bits == 8) {
                line[static_cast<size_t>(x)] = row[x];
                continue;
            }
            for (int p = 0; p < planes; ++p) {
                if ((row[x] >> p) & 1) {
                    line[static_cast<size_t>(p * bytes_per_line + x / 8)] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        encode_line(line, b);
    }
    if (img.bits == 8) {
        b.push_back(12);
        for (const gfx::Rgb& c : img.palette) {
            b.insert(b.end(), {c.r, c.g, c.b});
        }
    }
    return b;
}

bool same_palette(const gfx::PcxImage& a, const gfx::PcxImage& b) {
    for (int i = 0; i < a.palette_size; ++i) {
        const gfx::Rgb& x = a.palette[static_cast<size_t>(i)];
        const gfx::Rgb& y = b.palette[static_cast<size_t>(i)];
        if (x.r != y.r || x.g != y.g || x.b != y.b) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::PcxImage img;
    img.width = -7; // a marker: a refused picture leaves the output alone
    if (gfx::decode_pcx(std::span<const uint8_t>(data, size), img) != gfx::PCX_OK) {
        if (img.width != -7 || !img.indices.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const bool depth_ok = (img.bits == 1 && img.palette_size == 2) ||
                          (img.bits == 4 && img.palette_size == 16) ||
                          (img.bits == 8 && img.palette_size == 256);
    if (!depth_ok || img.width < 1 || img.height < 1 || img.width > gfx::PCX_MAX_SIDE ||
        img.height > gfx::PCX_MAX_SIDE ||
        img.indices.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height)) {
        __builtin_trap();
    }
    for (uint8_t v : img.indices) {
        if (v >= img.palette_size) {
            __builtin_trap();
        }
    }

    const std::vector<uint8_t> again_bytes = encode(img);
    gfx::PcxImage again;
    if (gfx::decode_pcx(again_bytes, again) != gfx::PCX_OK) {
        __builtin_trap(); // a well-formed picture of the same content is refused
    }
    if (again.width != img.width || again.height != img.height || again.bits != img.bits ||
        again.indices != img.indices || !same_palette(img, again)) {
        __builtin_trap();
    }
    return 0;
}
