#pragma once
// PCX pictures: a 128-byte header (manufacturer byte 10, encoding byte 1),
// run-length encoded lines, and for 8-bit images a 256-colour palette after
// a byte 12 at the end.
//
// Decoded are 1-bit (one plane), 4-bit (four 1-bit planes or one 4-bit
// plane) and 8-bit (one plane) images. Pictures are read from their file
// each time they are drawn (decoded again only when the bytes changed,
// PcxPicture); the decoder itself works over bytes.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/framebuffer.h"
#include "platform/gfx/painter.h"

namespace gfx {

inline constexpr int PCX_OK = 0;
inline constexpr int PCX_ERR_CORRUPT = -17; // not a PCX header, or data that does not decode
inline constexpr int PCX_ERR_OPEN = -19;    // the file cannot be opened
inline constexpr int PCX_ERR_READ = -20;    // the file is shorter than the picture

// Largest picture decoded (width and height), so a hostile header cannot
// ask for a huge allocation.
inline constexpr int PCX_MAX_SIDE = 4096;

struct PcxImage {
    int width = 0;
    int height = 0;
    int bits = 0;                 // 1, 4 or 8: colour depth of the picture
    std::vector<uint8_t> indices; // width * height picture palette indices
    std::array<Rgb, 256> palette{};
    int palette_size = 0; // 2, 16 or 256
};

// Decodes a whole PCX picture. PCX_OK or PCX_ERR_CORRUPT; `out` is only
// changed on success.
int decode_pcx(std::span<const uint8_t> bytes, PcxImage& out);

// Reads `length` bytes at `offset` of `path` and decodes them.
int read_pcx(const char* path, uint32_t offset, uint32_t length, PcxImage& out);

// The image's indices turned into indices of `frame`'s palette (nearest
// colour among the frame's colours).
std::vector<uint8_t> map_to_frame(const PcxImage& image, const Framebuffer& frame);

// One picture's decoded pixels, kept from one draw to the next. Each picture
// that is drawn again and again (a picture control redrawn with every new
// trace) keeps its own, so that a redraw reads the bytes again into kept
// storage but decodes and maps them only when they or the frame's colours
// changed, and allocates nothing.
class PcxPicture {
  public:
    // Reads, decodes and draws the picture with its top-left corner at
    // (x, y), in its own size. PCX_OK or a negative PCX_ERR_*; nothing is
    // drawn on error.
    int draw(Painter& painter, int x, int y, const char* path, uint32_t offset, uint32_t length);
    // How many times the bytes were decoded.
    int decodes() const { return decodes_; }

  private:
    bool same_colours(const Framebuffer& frame) const;

    std::vector<uint8_t> bytes_;   // what `mapped_` was decoded from
    std::vector<uint8_t> reading_; // the bytes read for this draw
    int colours_ = 0;
    std::array<Rgb, 256> palette_{};
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> mapped_; // indices of the frame's palette
    int decodes_ = 0;
};

} // namespace gfx
