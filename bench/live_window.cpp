// The live window probe shared by the benchmarks of the Linux program and of
// the Windows build under wine (see live_window.h for the counters' list in
// bench_live.cpp).
//
// The simulated instrument starts with its hold bit set: the program
// acquires from the start while the instrument repeats its record, so every
// change of the window comes from the input alone.

#include "bench/live_window.h"

#include "bench/protocol_limit.h"
#include "bench/run_figures.h"
#include "tests/e2e/spawn_headless.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench_live {

namespace {

using bench_support::protocol_limit_per_s;
using bench_support::read_text;
using bench_support::request_rate;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int TRIALS_PER_ACTION = 24;
constexpr double CYCLE_MS = 330.0; // one acquisition cycle, about
constexpr double SHOW_LIMIT_MS = 3000.0;

// Frame pixels of the program's panel at scale 1 (its own resource file).
constexpr int FRAME_W = 640, FRAME_H = 480;
constexpr int FILE_TITLE_X = 15, FILE_TITLE_Y = 9;
constexpr int LEVEL_A_X = 116, LEVEL_A_Y = 153; // the active cursor at start
constexpr int HOLD_SWITCH_X = 474, HOLD_SWITCH_Y = 416;
// Below the File title, left of the graph: covered only by the open menu.
constexpr int MENU_PROBE_LEFT = 2, MENU_PROBE_TOP = 22, MENU_PROBE_W = 58, MENU_PROBE_H = 24;

double since_ms(SteadyClock::time_point t) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}

long last_log_ms(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    long last = -1;
    while (std::getline(in, line)) {
        long ms = 0;
        if (std::istringstream(line) >> ms) {
            last = ms;
        }
    }
    return last;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return -1.0;
    }
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())) - 1);
    return v[std::min(i, v.size() - 1)];
}

void stop(pid_t p) {
    if (p > 0) {
        kill(p, SIGTERM);
        int status = 0;
        waitpid(p, &status, 0);
    }
}

class LiveWindow {
  public:
    LiveWindow(const Launcher& launch, int window_wait_ms)
        : launch_(launch), window_wait_ms_(window_wait_ms) {}
    ~LiveWindow() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        if (launched_.finish) {
            launched_.finish();
        }
        for (auto p = launched_.owned.rbegin(); p != launched_.owned.rend(); ++p) {
            stop(*p);
        }
        stop(xvfb_);
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    // Starts Xvfb, the simulator and the program; finds the window.
    bool start(std::string& error) {
        char tmpl[] = "/tmp/dravik-live-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) {
            error = "no temporary directory";
            return false;
        }
        dir_ = tmpl;
        for (int n = 70; n < 100 && display_ == nullptr; ++n) {
            const std::string name = ":" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(lock.c_str(), F_OK) == 0) {
                continue;
            }
            xvfb_ =
                spawn({"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, dir_);
            if (xvfb_ < 0) {
                error = "cannot start Xvfb";
                return false;
            }
            for (int i = 0; i < 100 && display_ == nullptr; ++i) {
                std::this_thread::sleep_for(milliseconds(20));
                display_ = XOpenDisplay(name.c_str());
            }
            display_name_ = name;
        }
        if (display_ == nullptr) {
            error = "no X display";
            return false;
        }
        int event_base = 0, error_base = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
            error = "no XTest";
            return false;
        }
        if (!launch_(display_name_, dir_, launched_, error)) {
            return false;
        }
        const auto t0 = SteadyClock::now();
        while (window_ == 0 && since_ms(t0) < window_wait_ms_) {
            std::this_thread::sleep_for(milliseconds(50));
            window_ = find_window(DefaultRootWindow(display_));
        }
        if (window_ == 0) {
            error = "the program's window did not appear";
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1500)); // start-up, first traces
        // The frame in the X window: a window drawn by its program without
        // a window manager (wine's) has a border as wide at the bottom as at
        // the sides and a title above; SDL's has none.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        frame_left_ = std::max(0, (attributes.width - FRAME_W) / 2);
        frame_top_ = std::max(0, attributes.height - FRAME_H - frame_left_);
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), frame_left_,
                              frame_top_, &left_, &top_, &child);
        return true;
    }

    // The window's pixels in a rectangle of frame pixels.
    std::vector<char> pixels(int x, int y, int w, int h) {
        std::vector<char> out;
        XImage* image =
            XGetImage(display_, window_, frame_left_ + x, frame_top_ + y, static_cast<unsigned>(w),
                      static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (image != nullptr) {
            out.assign(image->data, image->data + image->bytes_per_line * image->height);
            XDestroyImage(image);
        }
        return out;
    }
    std::vector<char> whole() { return pixels(0, 0, FRAME_W, FRAME_H); }

    void move_to(int x, int y) {
        XTestFakeMotionEvent(display_, -1, left_ + x, top_ + y, CurrentTime);
        XFlush(display_);
    }
    void button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    void click(int x, int y) {
        move_to(x, y);
        button(true);
        button(false);
    }
    void key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    // Milliseconds from now until the rectangle differs from `before`, or
    // -1 when it does not within the limit.
    double until_changed(const std::vector<char>& before, SteadyClock::time_point t0, int x = 0,
                         int y = 0, int w = FRAME_W, int h = FRAME_H) {
        while (since_ms(t0) < SHOW_LIMIT_MS) {
            if (pixels(x, y, w, h) != before) {
                return since_ms(t0);
            }
        }
        return -1.0;
    }
    void settle() { std::this_thread::sleep_for(milliseconds(120)); }

    // CPU seconds of the processes that serve the window.
    double cpu_seconds() const {
        double sum = 0.0;
        for (pid_t p : launched_.cpu) {
            sum += bench_support::cpu_seconds(p);
        }
        return sum;
    }
    const std::string& log_path() const { return launched_.log; }

  private:
    Window find_window(Window w) {
        char* name = nullptr;
        if (XFetchName(display_, w, &name) != 0 && name != nullptr) {
            const bool ours = std::strcmp(name, "dravik") == 0;
            XFree(name);
            if (ours) {
                return w;
            }
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &n) != 0) {
            for (unsigned i = 0; i < n && found == 0; ++i) {
                found = find_window(children[i]);
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
        return found;
    }

    const Launcher& launch_;
    int window_wait_ms_;
    Launched launched_;
    std::string dir_;
    std::string display_name_;
    Display* display_ = nullptr;
    Window window_ = 0;
    int frame_left_ = 0;
    int frame_top_ = 0;
    int left_ = 0;
    int top_ = 0;
    pid_t xvfb_ = -1;
};

// Tab, an arrow on the active cursor, a click on File: each at a random
// phase of the cycle, the time until it shows.
struct Latencies {
    std::vector<double> all, tab, arrow, menu;
};

Latencies latencies(LiveWindow& w, std::mt19937& random) {
    std::uniform_real_distribution<double> phase(0.0, CYCLE_MS);
    Latencies l;
    std::vector<double>* out = &l.tab;
    auto trial = [&](auto act, auto undo) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<long>(phase(random) * 1000)));
        const auto before = w.whole();
        const auto t0 = SteadyClock::now();
        act();
        const double ms = w.until_changed(before, t0);
        if (ms >= 0) {
            out->push_back(ms);
            l.all.push_back(ms);
        }
        undo();
        w.settle();
    };
    for (int i = 0; i < TRIALS_PER_ACTION; ++i) {
        trial([&] { w.key(XK_Tab); }, [] {});
    }
    // The graph takes the focus with a click on its active cursor.
    w.click(LEVEL_A_X, LEVEL_A_Y);
    w.settle();
    out = &l.arrow;
    for (int i = 0; i < TRIALS_PER_ACTION; ++i) {
        trial([&] { w.key(i % 2 == 0 ? XK_Up : XK_Down); }, [] {});
    }
    out = &l.menu;
    for (int i = 0; i < TRIALS_PER_ACTION; ++i) {
        trial([&] { w.click(FILE_TITLE_X, FILE_TITLE_Y); }, [&] { w.key(XK_Escape); });
    }
    return l;
}

void report(benchmark::State& state, const std::string& mode, const Latencies& l) {
    state.counters[mode + "_median_ms"] = percentile(l.all, 0.5);
    state.counters[mode + "_p99_ms"] = percentile(l.all, 0.99);
    state.counters[mode + "_max_ms"] = percentile(l.all, 1.0);
    state.counters[mode + "_n"] = static_cast<double>(l.all.size());
    state.counters[mode + "_tab_median_ms"] = percentile(l.tab, 0.5);
    state.counters[mode + "_arrow_median_ms"] = percentile(l.arrow, 0.5);
    state.counters[mode + "_menu_median_ms"] = percentile(l.menu, 0.5);
}

} // namespace

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& dir) {
    std::vector<std::string> all = environment_without({"DRAVIK_", "DISPLAY=", "XDG_CONFIG_HOME="});
    all.push_back("XDG_CONFIG_HOME=" + dir + "/config"); // the user's settings stay untouched
    all.insert(all.end(), env.begin(), env.end());
    return spawn_in(args, dir, all, true);
}

void run_live_window(benchmark::State& state, const Launcher& launch, int window_wait_ms) {
    for (auto _ : state) {
        LiveWindow w(launch, window_wait_ms);
        std::string error;
        if (!w.start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::mt19937 random(11);

        // Acquiring, no input: CPU and the waveform rate.
        const double cpu0 = w.cpu_seconds();
        const long log0 = last_log_ms(read_text(w.log_path()));
        const auto t0 = SteadyClock::now();
        std::this_thread::sleep_for(milliseconds(6000));
        const double cpu_acq = (w.cpu_seconds() - cpu0) / (since_ms(t0) / 1000.0);
        const double wf =
            request_rate(read_text(w.log_path()), log0 + 300, last_log_ms(read_text(w.log_path())));

        const Latencies acq = latencies(w, random);

        // 30 arrows on the cursor at key-repeat pace, then a click on File.
        w.click(LEVEL_A_X, LEVEL_A_Y - 20);
        w.settle();
        for (int i = 0; i < 30; ++i) {
            w.key(i < 15 ? XK_Up : XK_Down);
            std::this_thread::sleep_for(milliseconds(33));
        }
        const auto menu_before =
            w.pixels(MENU_PROBE_LEFT, MENU_PROBE_TOP, MENU_PROBE_W, MENU_PROBE_H);
        const auto tb = SteadyClock::now();
        w.click(FILE_TITLE_X, FILE_TITLE_Y);
        const double burst_ms = w.until_changed(menu_before, tb, MENU_PROBE_LEFT, MENU_PROBE_TOP,
                                                MENU_PROBE_W, MENU_PROBE_H);
        w.key(XK_Escape);
        std::this_thread::sleep_for(milliseconds(1500)); // the backlog, if any

        // A drag over the graph for two seconds, the window read back as
        // fast as it goes: how many distinct pictures it showed.
        w.move_to(LEVEL_A_X, LEVEL_A_Y - 20);
        w.button(true);
        std::vector<char> last = w.pixels(74, 53, 352, 227);
        int distinct = 0;
        const auto td = SteadyClock::now();
        int step = 0;
        while (since_ms(td) < 2000) {
            const double t = since_ms(td);
            const int want = static_cast<int>(t / 4);
            while (step < want) {
                ++step;
                const int y = LEVEL_A_Y - 20 + static_cast<int>(60 * std::sin(step / 40.0));
                w.move_to(LEVEL_A_X + (step % 80), y);
            }
            auto now = w.pixels(74, 53, 352, 227);
            if (now != last) {
                ++distinct;
                last = std::move(now);
            }
        }
        const double drag_fps = distinct / (since_ms(td) / 1000.0);
        w.button(false);
        std::this_thread::sleep_for(milliseconds(1500));

        // Held: the hold switch on, CPU without input, then the latencies.
        w.click(HOLD_SWITCH_X, HOLD_SWITCH_Y);
        std::this_thread::sleep_for(milliseconds(1000));
        const double cpu1 = w.cpu_seconds();
        const auto t1 = SteadyClock::now();
        std::this_thread::sleep_for(milliseconds(5000));
        const double cpu_held = (w.cpu_seconds() - cpu1) / (since_ms(t1) / 1000.0);
        const Latencies held = latencies(w, random);

        report(state, "acq", acq);
        report(state, "held", held);
        state.counters["burst_menu_ms"] = burst_ms;
        state.counters["drag_fps"] = drag_fps;
        state.counters["wf_per_s"] = wf;
        state.counters["ratio"] = wf / protocol_limit_per_s();
        state.counters["cpu_acq_pct"] = cpu_acq * 100.0;
        state.counters["cpu_held_pct"] = cpu_held * 100.0;
    }
}

} // namespace bench_live
