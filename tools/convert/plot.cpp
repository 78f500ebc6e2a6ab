// The PNG plot: the trace over a grid on white, time along the bottom and
// volts up the left, each axis with one SI prefix for all its labels.

#include "tools/convert/convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/measure.h"
#include "analysis/si_format.h"
#include "platform/gfx/painter.h"
#include "platform/gfx/palette.h"
#include "tools/convert/plot_layout.h"

namespace convert {

namespace {

constexpr int PLOT_WIDTH = 800;
constexpr int PLOT_HEIGHT = 480;
// Left, top, right and bottom in pixels: 88, 40, 776, 424. Right and bottom are exclusive, so the
// last column drawn is 775 and the last row 423. The margins around it hold the tick labels and
// the titles.
constexpr gfx::Rect AREA{88, 40, PLOT_WIDTH - 24, PLOT_HEIGHT - 56};
constexpr int TICK_LENGTH = 4;
constexpr int LABEL_GAP = 6;

constexpr uint8_t BACKGROUND = gfx::WHITE;
constexpr uint8_t GRID = gfx::LIGHT_GREY;
constexpr uint8_t INK = gfx::BLACK;
constexpr uint8_t TRACE = gfx::BLUE;

// "ms", "µs", "V", "kV" ... in the font's single-byte codes.
std::string unit(int exponent, const char* base, const gfx::Font& font) {
    // A font whose codes stop short of the Latin-1 micro sign has no glyph for it, so the prefix
    // then uses the ASCII form.
    const analysis::MicroSign micro = font.last_char() >= analysis::LATIN1_MICRO_SIGN
                                          ? analysis::MicroSign::latin1
                                          : analysis::MicroSign::ascii;
    return std::string(analysis::si_prefix(exponent, micro)) + base;
}

// Maps a.low to column 88 and a.high to column 775. On an axis from 0 to 10, t = 5 gives 0.5 * 687
// = 343.5, rounded to 344, so column 432. The axis must have high above low, or the division
// fails.
int to_x(const Axis& a, double t) {
    return AREA.left +
           static_cast<int>(std::lround((t - a.low) / (a.high - a.low) * (AREA.width() - 1)));
}

// Rows count downwards, so the offset is subtracted from the last row: a.low lands on row 423 and
// a.high on row 40.
int to_y(const Axis& a, double v) {
    return AREA.bottom - 1 -
           static_cast<int>(std::lround((v - a.low) / (a.high - a.low) * (AREA.height() - 1)));
}

} // namespace

gfx::Framebuffer plot(const WaveformFileData& data, std::string_view title, const gfx::Font& font) {
    gfx::Framebuffer frame;
    frame.width = PLOT_WIDTH;
    frame.height = PLOT_HEIGHT;
    frame.colours = 16;
    frame.palette = gfx::palette_for(16);
    // One byte per pixel, an index into the 16-colour palette. The painter works on this buffer,
    // so it must have its full size before anything is drawn.
    frame.pixels.assign(static_cast<std::size_t>(PLOT_WIDTH) * PLOT_HEIGHT, BACKGROUND);
    gfx::Painter painter(frame);

    const std::size_t n = data.samples.size();
    double v_low = 0.0;
    double v_high = 0.0;
    volts_span(data, v_low, v_high);
    const Axis time = make_axis(0.0, record_seconds(data));
    const Axis volts = make_axis(v_low, v_high);

    const int text_h = font.height();
    // Each tick draws a grid line inside the area, a short mark below it and a label centred under
    // the mark. The grid goes in before the trace so that the trace covers it.
    for (const double t : axis_ticks(time)) {
        const int x = to_x(time, t);
        painter.draw_vline(x, AREA.top, AREA.bottom - 1, GRID);
        painter.draw_vline(x, AREA.bottom, AREA.bottom + TICK_LENGTH - 1, INK);
        const std::string s = axis_label(time, t);
        painter.draw_text(x - font.text_width(s) / 2, AREA.bottom + LABEL_GAP, s, font, INK);
    }
    for (const double v : axis_ticks(volts)) {
        const int y = to_y(volts, v);
        painter.draw_hline(AREA.left, AREA.right - 1, y, GRID);
        painter.draw_hline(AREA.left - TICK_LENGTH, AREA.left - 1, y, INK);
        const std::string s = axis_label(volts, v);
        // Right-aligned: the label's width is taken off, so every volts label ends at x = 88 - 6 -
        // 4 = 78, clear of the tick marks whatever its length.
        painter.draw_text(AREA.left - LABEL_GAP - TICK_LENGTH - font.text_width(s), y - text_h / 2,
                          s, font, INK);
    }
    // Lies one pixel outside the area on every side, so the trace, clipped to the area, does not
    // paint over the frame.
    painter.draw_rect(gfx::Rect{AREA.left - 1, AREA.top - 1, AREA.right + 1, AREA.bottom + 1}, INK);

    const std::string time_title = "Time (" + unit(time.exponent, "s", font) + ")";
    painter.draw_text(AREA.left + (AREA.width() - font.text_width(time_title)) / 2,
                      AREA.bottom + LABEL_GAP + text_h + LABEL_GAP / 2, time_title, font, INK);
    const std::string volts_title = "Volts (" + unit(volts.exponent, "V", font) + ")";
    painter.draw_text(LABEL_GAP, AREA.top - text_h - LABEL_GAP, volts_title, font, INK);
    painter.draw_text(AREA.left + (AREA.width() - font.text_width(title)) / 2,
                      AREA.top - text_h - LABEL_GAP, title, font, INK);

    gfx::PainterSaver saver(painter);
    // Set only now because the labels, tick marks and titles lie outside AREA and would be cut off
    // by this clip.
    painter.clip_to(AREA);
    for (std::size_t i = 0; i < n; ++i) {
        const int x = to_x(time, static_cast<double>(i) * data.sampling_interval);
        const int y = to_y(volts, volts_of(data, i));
        // The first sample has no predecessor to join, so it is a single pixel; a record of one
        // sample still shows a dot, and an empty one leaves just the grid. Later samples draw a
        // line from the previous point, computed by the same formula, so neighbouring segments
        // meet exactly.
        if (i == 0) {
            painter.set_pixel(x, y, TRACE);
        } else {
            const int px = to_x(time, static_cast<double>(i - 1) * data.sampling_interval);
            painter.draw_line(px, to_y(volts, volts_of(data, i - 1)), x, y, TRACE);
        }
    }
    return frame;
}

int load_plot_font(gfx::Font& font, std::string& error) {
    const std::string path = gfx::font_directory() + "/" + gfx::system_font_file_name(72);
    std::vector<uint8_t> bytes;
    // Parsing runs only if the file was read. Both failures give the same message, which names the
    // path.
    if (gfx::read_font_file(path, bytes) != 0 || gfx::parse_font(bytes, font) != gfx::FONT_OK) {
        error = "cannot read the font " + path;
        return -1;
    }
    return 0;
}

} // namespace convert
