// Loading panels and menu bars: the program's own dravik.UIR (when the build
// made it) and a panel of 500 controls made by the writer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "uir/reader.h"
#include "uir/writer.h"

namespace {

using namespace uir;

// Called inside both timed loops, so building the context counts towards the measured time, and
// nothing a load leaves in it reaches the next iteration.
LoadContext bench_context() {
    LoadContext ctx;
    ctx.fonts[0].data.assign(16, 1); // a system font is present: no disk access
    ctx.font_dir = "/nonexistent-dravik-fonts";
    return ctx;
}

// Text and value follow from the index: choice(3) is labelled "item 3" and holds the 16-bit value
// 3.
Choice choice(int i) {
    return Choice{0, make_text("item " + std::to_string(i)), make_value(i, VALUE_INT16)};
}

// 500 controls of the kinds a real panel holds most: rings, numeric fields,
// switches, text messages and buttons, with labels.
std::vector<uint8_t> make_500_control_file() {
    Panel p;
    p.width = 10000;
    p.height = 10000;
    p.panel_flags = 0x0014;
    p.title = make_text("Five hundred");
    for (int i = 0; i < 500; ++i) {
        Control c;
        c.control_id = static_cast<int16_t>(i);
        // A grid of 25 columns and 20 rows. The last control, 499, lands at left 24 * 400 = 9600
        // and top 19 * 500 = 9500, so every corner stays inside the 10000 by 10000 panel and fits
        // int16_t.
        c.left = static_cast<int16_t>((i % 25) * 400);
        c.top = static_cast<int16_t>((i / 25) * 500);
        c.control_flags = 0x05;
        c.label = make_text("Control " + std::to_string(i));
        // Five kinds in turn give 100 controls of each. As 25 is a multiple of 5, a grid column
        // holds a single kind.
        switch (i % 5) {
        case 0: {
            c.type = CONTROL_RING;
            RingBody r;
            // Twelve choices in each of 100 rings add 1200 choice texts to the file.
            for (int k = 0; k < 12; ++k) {
                r.choices.push_back(choice(k));
            }
            c.body = r;
            break;
        }
        case 1: {
            c.type = CONTROL_ENTRY;
            EntryBody e;
            e.data_type = VALUE_DOUBLE;
            e.max_length = 16;
            c.body = e;
            break;
        }
        case 2: {
            c.type = CONTROL_SWITCH;
            SwitchBody s;
            s.on_text = make_text("On");
            s.off_text = make_text("Off");
            c.body = s;
            break;
        }
        case 3: {
            c.type = CONTROL_TEXT;
            TextBody t;
            t.message = make_text("A text message of a panel");
            c.body = t;
            break;
        }
        default:
            c.type = CONTROL_BUTTON;
            c.body = ButtonBody{};
            break;
        }
        p.controls.push_back(std::move(c));
    }
    ResourceFile f;
    f.panels = {std::move(p)};
    std::vector<uint8_t> bytes;
    // A failed write is reported as an empty vector, which the benchmark tests for before it
    // starts timing.
    if (write_resource(f, bytes).code != UIR_WRITE_OK) {
        bytes.clear();
    }
    return bytes;
}

void BM_Load500ControlPanelFromMemory(benchmark::State& state) {
    // Built once, ahead of the loop, so the writer's time is not measured.
    std::vector<uint8_t> bytes = make_500_control_file();
    if (bytes.empty()) {
        state.SkipWithError("writer failed");
        return;
    }
    for (auto _ : state) {
        LoadContext ctx = bench_context();
        LoadResult r =
            load_resource_from_memory(bytes, "bench.UIR", 0, ResourceKind::KIND_PANEL, ctx);
        // Keeps the optimizer from dropping a result of which only the error is read.
        benchmark::DoNotOptimize(r);
        // SkipWithError does not leave a range-based loop by itself, hence the return.
        if (r.error != UI_OK) {
            state.SkipWithError("load failed");
            return;
        }
    }
    // Total bytes over all iterations, from which the library reports a throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Load500ControlPanelFromMemory);

void BM_LoadProgramPanelAndMenuBar(benchmark::State& state) {
    const std::string path = DRAVIK_BIN_DIR "/dravik.UIR";
    // Opened only to see whether the file exists, so that a missing build product is told apart
    // from a file that fails to load.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        state.SkipWithError("dravik.UIR not built");
        return;
    }
    for (auto _ : state) {
        // One context serves both loads of an iteration, and the reported time is that of the
        // pair.
        LoadContext ctx = bench_context();
        LoadResult bar = load_resource(path, 0, ResourceKind::KIND_MENU_BAR, ctx);
        LoadResult panel = load_resource(path, 0, ResourceKind::KIND_PANEL, ctx);
        benchmark::DoNotOptimize(bar);
        benchmark::DoNotOptimize(panel);
        if (bar.error != UI_OK || panel.error != UI_OK) {
            state.SkipWithError("dravik.UIR does not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadProgramPanelAndMenuBar);

} // namespace

BENCHMARK_MAIN();
