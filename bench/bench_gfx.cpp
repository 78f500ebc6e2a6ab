// The graphics layer's primitives at the program's screen size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/markers.h"
#include "platform/gfx/painter.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/pcx.h"

namespace {

gfx::Framebuffer screen() {
    return gfx::make_framebuffer(*common::find_display_mode(72));
}

void BM_FillScreen(benchmark::State& state) {
    auto f = screen();
    gfx::Painter p(f);
    // Wraps from 255 back to 0, so each pass writes a colour other than the one already there.
    uint8_t c = 0;
    for (auto _ : state) {
        p.fill_rect({0, 0, 640, 480}, c++);
        // Nothing reads the pixels back; this makes the compiler treat them as used, so the
        // drawing cannot be optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillScreen);

void BM_TraceOf500Segments(benchmark::State& state) {
    auto f = screen();
    gfx::Painter p(f);
    // 500 connected segments of a sine trace, as the graph draws a waveform.
    std::vector<int> y(501);
    // One point more than the segments, since segment i ends at point i + 1. A period is about 200
    // points (6.28 / 0.0314), and y stays within 40 to 440, inside the 480 rows.
    for (size_t i = 0; i < y.size(); ++i) {
        y[i] = 240 + static_cast<int>(200.0 * std::sin(static_cast<double>(i) * 0.0314));
    }
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            p.draw_line(i, y[static_cast<size_t>(i)], i + 1, y[static_cast<size_t>(i) + 1], 10);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceOf500Segments);

void BM_Markers(benchmark::State& state) {
    auto f = screen();
    gfx::Painter p(f);
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            // The rows wrap inside the screen: i = 68 gives 476, i = 69 gives 3. The style changes
            // with each marker, so the time is a mix of the styles.
            gfx::draw_marker(p, i, (i * 7) % 480, i % gfx::POINT_STYLE_COUNT, 12);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Markers);

void BM_TextLineInSystemFont(benchmark::State& state) {
    std::vector<uint8_t> data;
    gfx::Font font;
    if (gfx::read_font_file(std::string(DRAVIK_BIN_DIR) + "/fonts/SYSTEM72.FNT", data) != 0 ||
        gfx::parse_font(data, font) != gfx::FONT_OK) {
        state.SkipWithError("SYSTEM72.FNT not built");
        return;
    }
    auto f = screen();
    gfx::Painter p(f);
    p.clip_to({0, 0, 400, 480});
    const std::string text = "Vertical sensitivity 500 mV/div, timebase 1 ms/div, PreTrig 25%";
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.draw_text(4, 100, text, font, 15));
        benchmark::ClobberMemory();
    }
    // Makes the rate one per character, counting the whole string even where the clip at x = 400
    // cuts it.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextLineInSystemFont);

// Builds a PCX file in memory: a 128-byte header, run-length coded rows and a 256-colour palette.
// The width must be a multiple of 8, as rows are made of whole runs, and the height at most 256,
// as only the low byte of h - 1 is stored.
std::vector<uint8_t> picture_8bit(int w, int h) {
    std::vector<uint8_t> b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // The header holds the last column, low byte first: a width of 256 gives 255 and 0 here, but 0
    // and 1 in the bytes per line below.
    b[8] = static_cast<uint8_t>(w - 1);
    b[9] = static_cast<uint8_t>((w - 1) >> 8);
    b[10] = static_cast<uint8_t>(h - 1);
    b[65] = 1;
    b[66] = static_cast<uint8_t>(w);
    b[67] = static_cast<uint8_t>(w >> 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; x += 8) {
            // The two top bits mark a run and the low six hold its length, so a row of 256 pixels
            // takes 32 pairs.
            b.push_back(0xC8); // runs of 8
            b.push_back(static_cast<uint8_t>((x + y) & 0x3F));
        }
    }
    // Marks the palette that ends the file, 256 entries of three bytes.
    b.push_back(12);
    b.resize(b.size() + 768, 0x40);
    return b;
}

void BM_DecodePcx(benchmark::State& state) {
    auto bytes = picture_8bit(256, 128);
    gfx::PcxImage img;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx::decode_pcx(bytes, img));
    }
}
BENCHMARK(BM_DecodePcx);

} // namespace

BENCHMARK_MAIN();
