// Toolkit costs: a full redraw of a panel of 20 controls at 640x480, the
// processor time a program uses while it polls for events and none come,
// and the repaint of a long line in a text field.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "common/display_modes.h"
#include "platform/display/backend.h"
#include "platform/gfx/font.h"
#include "platform/gfx/painter.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/ui.h"

namespace {

// The system font from the build's font files when there, else a font of
// 8 x 19 boxes (the system font's size).
std::vector<uint8_t> system_font() {
    // The real font is tried first, and a result other than 0 leads to the boxes. The benchmark
    // can therefore run without the built font files, but its text then costs what drawing boxes
    // costs, so compare redraw times only between runs that used the same font.
    std::vector<uint8_t> data;
    if (gfx::read_font_file(std::string(DRAVIK_BIN_DIR) + "/fonts/SYSTEM72.FNT", data) == 0) {
        return data;
    }
    gfx::FontSource src;
    src.height = 19;
    src.baseline = 15;
    src.display_mode = 72;
    // Codes 32 to 126, the printable ASCII range, give 95 glyphs. The labels and texts of the
    // panel below stay inside it, and a new text with other characters would have no box here.
    for (int c = 32; c < 127; ++c) {
        gfx::GlyphSource g;
        g.width = 8;
        // One value for each of the 19 rows. 0x7E is 01111110 in binary, so a box is six pixels
        // wide with a blank column on both sides, which keeps neighbouring letters apart. The
        // space has no pixels set.
        g.rows.assign(19, c == ' ' ? 0 : 0x7E);
        src.glyphs.push_back(g);
    }
    return gfx::write_font(src);
}

uir::Choice choice(int v, const char* text) {
    uir::Choice c;
    c.text = uir::make_text(text);
    // The value is tagged as a 16-bit integer, so v has to fit that range; the rings below use 0,
    // 64 and 128.
    c.value = uir::make_value(v, uir::VALUE_INT16);
    return c;
}

uir::Control control(int16_t type, uir::ControlBody body, int left, int top, const char* label) {
    uir::Control c;
    c.type = type;
    c.control_flags = 0x01 | (2 << 1);
    c.body = std::move(body);
    c.left = static_cast<int16_t>(left);
    c.top = static_cast<int16_t>(top);
    c.label_left = static_cast<int16_t>(left);
    // The label starts 20 pixels above the control's own top: a control at y = 160 has its label
    // at 140. Buttons replace this position after the call.
    c.label_top = static_cast<int16_t>(top - 20);
    c.label = uir::make_text(label);
    c.label_colour = 0x0F00;
    return c;
}

// A panel like the program's: rings, numeric fields and indicators,
// switches, lamps, a gauge, a text and a command button; 20 controls.
uir::Panel program_like_panel() {
    uir::Panel p;
    p.width = 640;
    p.height = 457;
    p.background_colour = 0x0F07;
    p.frame_colour = 0x0F01;
    p.title_bar_colour = 0x0F01;
    p.title_text_colour = 0x0F0F;
    p.title = uir::make_text("dravik");
    p.panel_flags = 0x0010 | 0x0004 | (1 << 7) | 0x0020;
    for (int i = 0; i < 20; ++i) {
        // Five columns 120 pixels apart and four rows 100 apart: i = 7 falls in column 2, row 1,
        // at x = 260, y = 160. The last control, i = 19, stands at x = 500, y = 360, so the tops
        // and left edges all lie inside the panel.
        int col = i % 5;
        int row = i / 5;
        int x = 20 + col * 120;
        int y = 60 + row * 100;
        // Seven kinds taken in turn over 20 controls give three of each kind for cases 0 to 5 and
        // two buttons, i = 6 and i = 13. Changing the count or the order changes the mix being
        // timed, and with it the meaning of earlier figures.
        switch (i % 7) {
        case 0: {
            uir::RingBody r;
            r.box_colour = 0x0F0F;
            r.choices = {choice(0, "Auto"), choice(64, "Normal"), choice(128, "Single")};
            p.controls.push_back(control(uir::CONTROL_RING, r, x, y, "Mode"));
            break;
        }
        case 1: {
            uir::EntryBody e;
            e.data_type = uir::VALUE_DOUBLE;
            e.digits = 3;
            e.visible_width = 8;
            e.max_length = 12;
            e.entry_flags = 0x06;
            e.field_colour = 0x0F0F;
            e.default_value = uir::make_value(3.25, uir::VALUE_DOUBLE);
            p.controls.push_back(control(uir::CONTROL_ENTRY, e, x, y, "Level"));
            break;
        }
        case 2: {
            uir::SwitchBody s;
            s.body_colour = 0x0F0F;
            s.lever_colour = 0x0F01;
            s.on_text = uir::make_text("ON");
            s.off_text = uir::make_text("OFF");
            p.controls.push_back(control(uir::CONTROL_SWITCH, s, x, y, "Hold"));
            break;
        }
        case 3: {
            uir::LedBody l;
            l.default_state = 1;
            l.on_colour = 0x0F0C;
            l.off_colour = 0x0F04;
            p.controls.push_back(control(uir::CONTROL_LED, l, x, y, "Trig"));
            break;
        }
        case 4: {
            uir::GaugeBody g;
            g.data_type = uir::VALUE_DOUBLE;
            g.gauge_flags = 0x03;
            g.display_width = 6;
            g.bar_width = 16;
            g.bar_height = 60;
            g.fill_colour = 0x0F02;
            g.empty_colour = 0x0F0F;
            g.minimum = uir::make_value(0, uir::VALUE_DOUBLE);
            g.maximum = uir::make_value(10, uir::VALUE_DOUBLE);
            // The span repeats maximum minus minimum, here 10 - 0, and the two labels repeat the
            // limits as text; change them together. The default of 4 lies between the limits, so
            // the bar is neither empty nor full.
            g.span = uir::make_value(10, uir::VALUE_DOUBLE);
            g.default_value = uir::make_value(4, uir::VALUE_DOUBLE);
            g.top_label = uir::make_text("10");
            g.bottom_label = uir::make_text("0");
            p.controls.push_back(control(uir::CONTROL_GAUGE, g, x, y, "Amp"));
            break;
        }
        case 5: {
            uir::TextBody t;
            t.text_flags = 0x02;
            t.message = uir::make_text("dx = 12.5 ms");
            t.background_colour = 0x0F0F;
            p.controls.push_back(control(uir::CONTROL_TEXT, t, x, y, "Delta"));
            break;
        }
        default: {
            uir::ButtonBody b;
            b.button_colour = 0x0F01;
            uir::Control c = control(uir::CONTROL_BUTTON, b, x, y, " Single ");
            // A button carries its caption on itself, so the label goes back from y - 20 to the
            // button's own top, in a colour other than the one control() gives.
            c.label_top = static_cast<int16_t>(y);
            c.label_colour = 0x0F0F;
            p.controls.push_back(c);
            break;
        }
        }
        // The id is the control's index, written through back(), so each case must append exactly
        // one control. Without one, the previous control would be renumbered. BM_IdlePollingCpu
        // relies on id 2 being the first switch.
        p.controls.back().control_id = static_cast<int16_t>(i);
    }
    return p;
}

PanelHandle open_with_panel() {
    ui::Toolkit& tk = ui::toolkit();
    tk.close();
    tk.open_with(display::make_headless_backend(), *common::find_display_mode(72));
    tk.load_context.fonts[0].data = system_font();
    PanelHandle h = tk.install_panel(program_like_panel());
    tk.display_panel(h);
    tk.paint_now();
    return h;
}

void BM_FullRedraw20Controls(benchmark::State& state) {
    open_with_panel();
    ui::Toolkit& tk = ui::toolkit();
    for (auto _ : state) {
        tk.screen().invalidate_all();
        tk.paint_now();
        benchmark::DoNotOptimize(tk.screen().frame().pixels.data());
    }
    tk.close();
}
BENCHMARK(BM_FullRedraw20Controls)->Unit(benchmark::kMicrosecond);

// A program whose passes do nothing but poll: the share of one core it
// uses over each second of real time, as the counter cpu_percent.
void BM_IdlePollingCpu(benchmark::State& state) {
    PanelHandle h = open_with_panel();
    int64_t polls = 0;
    double cpu_s = 0;
    double wall_s = 0;
    for (auto _ : state) {
        // std::clock counts the processor time of the whole process, while steady_clock counts
        // real time. Time spent asleep inside a poll adds to the second and not to the first, and
        // that difference is what this benchmark measures.
        std::clock_t c0 = std::clock();
        auto w0 = std::chrono::steady_clock::now();
        auto end = w0 + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end) {
            int16_t s = 0, id = 0;
            ui_next_event(0, &s, &id);
            int16_t hold = 0;
            // Reads the "Hold" switch, i = 2 in the panel, as a program checking a switch on each
            // pass would. The variable is an int16_t, so the id must not move to one of the
            // double-valued controls.
            ui_get_value(h, 2, &hold);
            ++polls;
        }
        cpu_s += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        // The real time is measured, not taken as one second, since the last poll can run past the
        // end.
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    // For example, 0.03 s of processor time over 3 s gives 1 percent.
    state.counters["cpu_percent"] = 100.0 * cpu_s / wall_s;
    state.counters["polls_per_s"] = static_cast<double>(polls) / wall_s;
    ui::toolkit().close();
}
// An iteration lasts about a second by design, so the time column says little and the counters
// hold the result. The fixed count of three keeps the run at about three seconds.
BENCHMARK(BM_IdlePollingCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

// One repaint of a text field 200 pixels wide holding a line of
// state.range(0) characters, the caret at its end and the last ten
// selected (what a field shows while the user types or pastes into it),
// and the caret placed by a click in it.
void BM_LineEditRepaint(benchmark::State& state) {
    open_with_panel();
    ui::Toolkit& tk = ui::toolkit();
    const std::string text(static_cast<size_t>(state.range(0)), 'm');
    const int end = static_cast<int>(text.size());
    const ui::LineView line{text, end, end - 10};
    const ui::Rect field{20, 20, 220, 39};
    gfx::Painter painter(tk.screen().frame());
    ui::PaintContext ctx{painter};
    for (auto _ : state) {
        ui::paint_line(ctx, tk, 0, line, field, 0, 15, true);
        benchmark::DoNotOptimize(ui::caret_at(tk, 0, line, field.width(), 100));
        benchmark::DoNotOptimize(tk.screen().frame().pixels.data());
    }
    tk.close();
}
BENCHMARK(BM_LineEditRepaint)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
