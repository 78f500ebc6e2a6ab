// make_logo: draws the program's logo, a small oscilloscope screen with a
// trace, and writes it as an 8-bit PCX picture for the panel's picture
// control, or as the program's square icon of a given size (the logo
// resampled across its width, transparent above and below), as a PNG or as
// a C++ header of RGBA bytes for the window's icon. Run at build time:
// make_logo OUTPUT.pcx, make_logo --icon SIZE OUTPUT.png,
// make_logo --icon-header SIZE OUTPUT.h
//
// The picture uses only the 16 standard colours (the first 16 entries of its
// palette), so it shows unchanged on a 16-colour display.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gfx/palette.h"
#include "platform/gfx/png.h"

namespace {

constexpr int WIDTH = 72;
constexpr int HEIGHT = 44;

class Canvas {
  public:
    Canvas() : pixels_(static_cast<size_t>(WIDTH * HEIGHT), 0) {}
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) {
            pixels_[static_cast<size_t>(y * WIDTH + x)] = c;
        }
    }
    uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y * WIDTH + x)]; }
    void fill(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, c);
            }
        }
    }

  private:
    std::vector<uint8_t> pixels_;
};

void draw(Canvas& c) {
    using enum gfx::StandardColour;
    // Bezel: raised grey case with a sunken black screen.
    c.fill(0, 0, WIDTH - 1, HEIGHT - 1, LIGHT_GREY);
    c.fill(0, 0, WIDTH - 1, 0, WHITE);
    c.fill(0, 0, 0, HEIGHT - 1, WHITE);
    c.fill(0, HEIGHT - 1, WIDTH - 1, HEIGHT - 1, DARK_GREY);
    c.fill(WIDTH - 1, 0, WIDTH - 1, HEIGHT - 1, DARK_GREY);
    const int sx0 = 4, sy0 = 4, sx1 = WIDTH - 5, sy1 = HEIGHT - 5;
    c.fill(sx0 - 1, sy0 - 1, sx1 + 1, sy0 - 1, DARK_GREY);
    c.fill(sx0 - 1, sy0 - 1, sx0 - 1, sy1 + 1, DARK_GREY);
    c.fill(sx0 - 1, sy1 + 1, sx1 + 1, sy1 + 1, WHITE);
    c.fill(sx1 + 1, sy0 - 1, sx1 + 1, sy1 + 1, WHITE);
    c.fill(sx0, sy0, sx1, sy1, BLACK);

    // Graticule: dotted lines every 8 pixels, a solid centre cross.
    const int cx = (sx0 + sx1) / 2, cy = (sy0 + sy1) / 2;
    for (int x = cx % 8; x <= sx1; x += 8) {
        for (int y = sy0; y <= sy1; y += 2) {
            if (x >= sx0) {
                c.set(x, y, GREEN);
            }
        }
    }
    for (int y = cy % 8; y <= sy1; y += 8) {
        for (int x = sx0; x <= sx1; x += 2) {
            if (y >= sy0) {
                c.set(x, y, GREEN);
            }
        }
    }
    c.fill(cx, sy0, cx, sy1, GREEN);
    c.fill(sx0, cy, sx1, cy, GREEN);

    // A damped sine trace, drawn as connected columns so it has no gaps.
    const double amplitude = (sy1 - sy0) / 2.0 - 3.0;
    int last = -1;
    for (int x = sx0; x <= sx1; ++x) {
        double t = static_cast<double>(x - sx0) / (sx1 - sx0);
        double v = std::sin(t * 3.0 * 2.0 * std::numbers::pi) * std::exp(-1.6 * t);
        int y = cy - static_cast<int>(std::lround(v * amplitude));
        int from = last < 0 ? y : last;
        for (int k = std::min(from, y); k <= std::max(from, y); ++k) {
            c.set(x, k, LIGHT_GREEN);
        }
        last = y;
    }
    // Trigger marker: a yellow arrow head at the left edge on the centre line.
    for (int i = 0; i < 3; ++i) {
        c.fill(sx0, cy - i, sx0 + 2 - i, cy - i, YELLOW);
        c.fill(sx0, cy + i, sx0 + 2 - i, cy + i, YELLOW);
    }
}

void put_u16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

std::vector<uint8_t> encode_pcx(const Canvas& c) {
    const int bytes_per_line = (WIDTH + 1) / 2 * 2; // even, as the format asks
    const auto& palette = gfx::standard_palette_16();
    std::vector<uint8_t> out(128, 0);
    out[0] = 10; // manufacturer
    out[1] = 5;  // version with a 256-colour palette
    out[2] = 1;  // run-length encoding
    out[3] = 8;  // bits per pixel and plane
    put_u16(out, 8, WIDTH - 1);
    put_u16(out, 10, HEIGHT - 1);
    put_u16(out, 12, 72);
    put_u16(out, 14, 72);
    for (size_t i = 0; i < 16; ++i) { // the header's 16-colour palette
        out[16 + 3 * i] = palette[i].r;
        out[17 + 3 * i] = palette[i].g;
        out[18 + 3 * i] = palette[i].b;
    }
    out[65] = 1; // planes
    put_u16(out, 66, bytes_per_line);
    put_u16(out, 68, 1); // colour palette
    for (int y = 0; y < HEIGHT; ++y) {
        std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line), 0);
        for (int x = 0; x < WIDTH; ++x) {
            line[static_cast<size_t>(x)] = c.at(x, y);
        }
        // Runs never cross a line's end; a count byte has its top two bits set.
        for (size_t i = 0; i < line.size();) {
            size_t n = 1;
            while (i + n < line.size() && n < 63 && line[i + n] == line[i]) {
                ++n;
            }
            if (n > 1 || line[i] >= 0xC0) {
                out.push_back(static_cast<uint8_t>(0xC0 | n));
            }
            out.push_back(line[i]);
            i += n;
        }
    }
    out.push_back(12);
    for (size_t i = 0; i < 256; ++i) {
        gfx::Rgb rgb = i < 16 ? palette[i] : gfx::Rgb{};
        out.push_back(rgb.r);
        out.push_back(rgb.g);
        out.push_back(rgb.b);
    }
    return out;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The logo resampled into a size x size square: each icon pixel takes the
// average colour of the logo area it covers (box filter), so small icons
// keep the trace visible instead of dropping rows.
std::vector<uint8_t> icon_pixels(const Canvas& c, int size) {
    const auto& palette = gfx::standard_palette_16();
    const double scale = static_cast<double>(WIDTH) / size; // logo pixels per icon pixel
    const double height = HEIGHT / scale;                   // the logo's height in the icon
    const double top = (size - height) / 2.0;
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The icon pixel's area in logo coordinates.
            const double x0 = x * scale, x1 = (x + 1) * scale;
            const double y0 = (y - top) * scale, y1 = (y + 1 - top) * scale;
            double r = 0, g = 0, b = 0, covered = 0;
            for (int ly = std::max(0, static_cast<int>(std::floor(y0)));
                 ly < std::min(HEIGHT, static_cast<int>(std::ceil(y1))); ++ly) {
                const double h = std::min(y1, ly + 1.0) - std::max(y0, static_cast<double>(ly));
                for (int lx = std::max(0, static_cast<int>(std::floor(x0)));
                     lx < std::min(WIDTH, static_cast<int>(std::ceil(x1))); ++lx) {
                    const double w = std::min(x1, lx + 1.0) - std::max(x0, static_cast<double>(lx));
                    const gfx::Rgb colour = palette[c.at(lx, ly) & 15];
                    r += colour.r * w * h;
                    g += colour.g * w * h;
                    b += colour.b * w * h;
                    covered += w * h;
                }
            }
            uint8_t* px = &rgba[static_cast<size_t>(y * size + x) * 4];
            const double area = scale * scale;
            if (covered > 0) {
                px[0] = static_cast<uint8_t>(std::lround(r / covered));
                px[1] = static_cast<uint8_t>(std::lround(g / covered));
                px[2] = static_cast<uint8_t>(std::lround(b / covered));
                px[3] = static_cast<uint8_t>(std::lround(255.0 * std::min(1.0, covered / area)));
            }
        }
    }
    return rgba;
}

int write_file(const void* data, size_t size, const char* path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "wb"));
    if (!f || std::fwrite(data, 1, size, f.get()) != size || std::fclose(f.release()) != 0) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int write_pcx(const Canvas& canvas, const char* path) {
    const std::vector<uint8_t> bytes = encode_pcx(canvas);
    return write_file(bytes.data(), bytes.size(), path);
}

// The icon's pixels as constants the window hands to the window manager.
int write_icon_header(int size, const std::vector<uint8_t>& rgba, const char* path) {
    std::string text = "// Drawn by make_logo at build time: the program's icon, " +
                       std::to_string(size) + " x " + std::to_string(size) +
                       " pixels, R G B A bytes a pixel, rows from the top.\n#pragma once\n"
                       "#include <cstdint>\n\ninline constexpr int DRAVIK_ICON_SIZE = " +
                       std::to_string(size) + ";\ninline constexpr uint8_t DRAVIK_ICON_RGBA[] = {";
    for (size_t i = 0; i < rgba.size(); ++i) {
        text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(rgba[i]) + ",";
    }
    text += "\n};\n";
    return write_file(text.data(), text.size(), path);
}

} // namespace

int main(int argc, char** argv) {
    Canvas canvas;
    draw(canvas);
    if (argc == 2) {
        return write_pcx(canvas, argv[1]);
    }
    const bool header = argc == 4 && std::string(argv[1]) == "--icon-header";
    if (argc == 4 && (header || std::string(argv[1]) == "--icon")) {
        const int size = std::atoi(argv[2]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_logo: icon size %s is not 8 to 1024\n", argv[2]);
            return 2;
        }
        if (header) {
            return write_icon_header(size, icon_pixels(canvas, size), argv[3]);
        }
        if (gfx::write_png_rgba(size, size, icon_pixels(canvas, size), argv[3]) != 0) {
            std::fprintf(stderr, "make_logo: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fputs("usage: make_logo OUTPUT.pcx\n       make_logo --icon SIZE OUTPUT.png\n"
               "       make_logo --icon-header SIZE OUTPUT.h\n",
               stderr);
    return 2;
}
