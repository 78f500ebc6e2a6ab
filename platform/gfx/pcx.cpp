/*
 * Turns the bytes of a PCX picture into palette indices and draws them in the nearest colours of a
 * framebuffer. decode_pcx checks the header, picks a palette and unpacks one scan line after
 * another through RunLengthReader; map_to_frame then translates the picture's indices to the
 * frame's. PcxPicture::draw runs both steps only when the freshly read bytes or the frame's
 * colours differ from those it kept, and otherwise blits the kept result.
 */
#include "platform/gfx/pcx.h"
#include "platform/gfx/picture_bytes.h"

#include <algorithm>
#include <cerrno>

#include "platform/gfx/palette.h"

namespace gfx {

namespace {

constexpr size_t HEADER_SIZE = 128;
constexpr size_t VGA_PALETTE_SIZE = 769; // marker byte 12 and 256 RGB triples

// Little-endian: bytes 0x40 0x01 give 320. The caller makes sure that at + 1 lies inside b.
uint16_t u16_at(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Expands the run-length encoded stream one scan line at a time. Runs may
// cross line ends, as some writers produce them, so a run's rest carries
// over to the next line.
class RunLengthReader {
  public:
    explicit RunLengthReader(std::span<const uint8_t> in) : in_(in) {}

    // Fills `out` completely; false when the stream ends first.
    bool next_line(std::vector<uint8_t>& out) {
        size_t o = 0;
        while (o < out.size()) {
            if (left_ == 0) {
                if (at_ >= in_.size()) {
                    return false;
                }
                uint8_t c = in_[at_++];
                left_ = 1;
                // Both top bits set mark a run whose count is the low six bits: 0xC5 0x07 yields
                // five 7s. A single byte of 0xC0 or more therefore has to be stored as a run of
                // one.
                if ((c & 0xC0) == 0xC0) {
                    left_ = c & 0x3Fu;
                    if (at_ >= in_.size()) {
                        return false;
                    }
                    c = in_[at_++];
                }
                value_ = c;
                // A count of zero (0xC0) uses up two bytes and yields nothing: left_ is still 0,
                // so the loop goes on to read the next code.
                continue;
            }
            // With a run of 5 and room for 2 bytes, 2 are written here and left_ keeps 3 for the
            // next call.
            size_t n = std::min(left_, out.size() - o);
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), n, value_);
            o += n;
            left_ -= n;
        }
        return true;
    }

  private:
    std::span<const uint8_t> in_;
    size_t at_ = 0;
    size_t left_ = 0;
    uint8_t value_ = 0;
};

} // namespace

int decode_pcx(std::span<const uint8_t> b, PcxImage& out) {
    // The size test comes first, since the header fields below are read at fixed offsets up to
    // byte 67.
    if (b.size() < HEADER_SIZE || b[0] != 10 || b[2] != 1) {
        return PCX_ERR_CORRUPT;
    }
    const int version = b[1];
    const int bpp = b[3];
    const int xmin = u16_at(b, 4);
    const int ymin = u16_at(b, 6);
    const int xmax = u16_at(b, 8);
    const int ymax = u16_at(b, 10);
    const int planes = b[65];
    const int bytes_per_line = u16_at(b, 66);
    if (xmax < xmin || ymax < ymin) {
        return PCX_ERR_CORRUPT;
    }
    const int width = xmax - xmin + 1;
    const int height = ymax - ymin + 1;
    if (width > PCX_MAX_SIDE || height > PCX_MAX_SIDE) {
        return PCX_ERR_CORRUPT;
    }
    int bits = 0;
    if (bpp == 1 && planes == 1) {
        bits = 1;
    } else if ((bpp == 1 && planes == 4) || (bpp == 4 && planes == 1)) {
        bits = 4;
    } else if (bpp == 8 && planes == 1) {
        bits = 8;
    } else {
        return PCX_ERR_CORRUPT;
    }
    // Each plane's line must hold all its pixels, or the loop below could read past raw: 10 pixels
    // at 1 bit need 2 bytes. Longer, padded lines are accepted.
    if (bytes_per_line * 8 < width * bpp) {
        return PCX_ERR_CORRUPT;
    }

    PcxImage img;
    img.width = width;
    img.height = height;
    img.bits = bits;
    std::span<const uint8_t> data = b.subspan(HEADER_SIZE);
    if (bits == 8) {
        img.palette_size = 256;
        if (b.size() >= HEADER_SIZE + VGA_PALETTE_SIZE && b[b.size() - VGA_PALETTE_SIZE] == 12) {
            const uint8_t* p = b.data() + b.size() - 768;
            for (size_t i = 0; i < 256; ++i) {
                img.palette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
            }
            // Cuts the palette off so that its bytes are not unpacked as pixels and do not count
            // towards the length check below.
            data = data.first(data.size() - VGA_PALETTE_SIZE);
        } else {
            // Without its palette the picture is shown in the standard colours.
            img.palette = standard_palette_256();
        }
    } else if (bits == 4) {
        img.palette_size = 16;
        if (version == 3) {
            // Version 3 pictures carry no palette of their own.
            const auto& std16 = standard_palette_16();
            std::copy(std16.begin(), std16.end(), img.palette.begin());
        } else {
            for (size_t i = 0; i < 16; ++i) {
                img.palette[i] = {b[16 + 3 * i], b[17 + 3 * i], b[18 + 3 * i]};
            }
        }
    } else {
        img.palette_size = 2;
        img.palette[0] = {0, 0, 0};
        img.palette[1] = {0xFF, 0xFF, 0xFF};
    }

    const size_t line = static_cast<size_t>(bytes_per_line) * static_cast<size_t>(planes);
    // A run of up to 63 bytes takes two bytes of data and a single byte may
    // stand for itself, so the data cannot be shorter than this; a header
    // that claims more than the data can hold is refused before allocating.
    const uint64_t total = uint64_t{line} * static_cast<uint64_t>(height);
    // For 130 bytes, two full runs take 4 bytes and the 4 left over take 2 more, so at least 6; a
    // rest of 1 needs a single byte.
    const uint64_t rest = total % 63;
    const uint64_t least = 2 * (total / 63) + (rest < 2 ? rest : 2);
    if (data.size() < least) {
        return PCX_ERR_CORRUPT;
    }
    // Only one scan line is held at a time.
    std::vector<uint8_t> raw(line);
    RunLengthReader reader(data);
    img.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        if (!reader.next_line(raw)) {
            return PCX_ERR_CORRUPT;
        }
        const uint8_t* src = raw.data();
        uint8_t* dst = img.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            uint8_t v = 0;
            if (bpp == 8) {
                v = src[x];
            } else if (bpp == 4) {
                uint8_t byte = src[x / 2];
                v = (x % 2 == 0) ? static_cast<uint8_t>(byte >> 4)
                                 : static_cast<uint8_t>(byte & 15);
            } else {
                // Plane p supplies bit p of the index, and the leftmost pixel sits in the top bit.
                // Pixel 10 is mask 0x20 of byte 1 in each plane; set in planes 0 and 2 only, it
                // gives index 5.
                for (int p = 0; p < planes; ++p) {
                    uint8_t byte = src[static_cast<size_t>(p * bytes_per_line) + x / 8];
                    if (byte & (0x80 >> (x % 8))) {
                        v = static_cast<uint8_t>(v | (1 << p));
                    }
                }
            }
            dst[x] = v;
        }
    }
    out = std::move(img);
    return PCX_OK;
}

int read_pcx(const char* path, uint32_t offset, uint32_t length, PcxImage& out) {
    std::vector<uint8_t> bytes;
    const int rc = read_picture_bytes(path, offset, length, bytes);
    return rc != PCX_OK ? rc : decode_pcx(bytes, out);
}

std::vector<uint8_t> map_to_frame(const PcxImage& image, const Framebuffer& frame) {
    int shown = std::clamp(frame.colours, 2, 256);
    std::array<uint8_t, 256> map{};
    // The nearest colour is searched once per palette entry, not once per pixel. Entries past
    // palette_size stay 0, and the indices decode_pcx produces do not reach them.
    for (int i = 0; i < image.palette_size && i < 256; ++i) {
        map[static_cast<size_t>(i)] =
            nearest_index(frame.palette, shown, image.palette[static_cast<size_t>(i)]);
    }
    std::vector<uint8_t> out(image.indices.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = map[image.indices[i]];
    }
    return out;
}

bool PcxPicture::same_colours(const Framebuffer& frame) const {
    return colours_ == frame.colours &&
           std::equal(
               palette_.begin(), palette_.end(), frame.palette.begin(),
               [](const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; });
}

int PcxPicture::draw(Painter& painter, int x, int y, const char* path, uint32_t offset,
                     uint32_t length) {
    int rc = read_picture_bytes(path, offset, length, reading_);
    if (rc != PCX_OK) {
        return rc;
    }
    const Framebuffer& frame = painter.target();
    if (reading_ != bytes_ || mapped_.empty() || !same_colours(frame)) {
        PcxImage image;
        ++decodes_;
        rc = decode_pcx(reading_, image);
        // A failed decode leaves the kept pixels and bytes_ as they were, so the same bad bytes
        // are decoded again at the next draw.
        if (rc != PCX_OK) {
            return rc;
        }
        mapped_ = map_to_frame(image, frame);
        width_ = image.width;
        height_ = image.height;
        colours_ = frame.colours;
        palette_ = frame.palette;
        // Swapping makes the new bytes the ones to compare with and hands the old storage to the
        // next read.
        bytes_.swap(reading_);
    }
    painter.blit(x, y, width_, height_, mapped_.data());
    return PCX_OK;
}

} // namespace gfx
