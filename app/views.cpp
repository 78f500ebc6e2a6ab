/*
 * Turns acquired records into labelled axes, fading past traces, a spectrum with its readout, and
 * pulse statistics, all kept in state.views. start_views comes first, since it saves the graph's
 * loaded place and the settings that later calls compare with. For a record, views_before_trace
 * averages it in state.samples and draws the past traces; once the live trace is drawn,
 * views_after_trace puts the same buffer into the history, the spectrum, the pulses and the
 * statistics. Between records, a menu choice changes a view, and a changed panel setting drops the
 * history and the average.
 */
#include "app/views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "analysis/si_format.h"
#include "app/axis_labels.h"
#include "app/main_state.h"
#include "scope/scope_status.h"

namespace {

// Scale numbers that stay apart on a full graph and on one of the two
// stacked.
constexpr std::size_t VOLT_TICKS = 9;
constexpr std::size_t LOW_GRAPH_VOLT_TICKS = 5;
constexpr double DB_STEP = 20.0;
constexpr double LOW_GRAPH_DB_STEP = 40.0;

// The live trace's line style, as the acquisition draws it.
constexpr int16_t LINE_PLOT_STYLE = 0;
constexpr int16_t NO_POINT = 11;
constexpr int16_t SOLID_LINE = 1;
constexpr int16_t SPECTRUM_COLOUR = 14; // yellow

// Persistence: greens of the 256-colour cube from light to dark, oldest
// darkest; a 16-colour display has one dim green.
constexpr std::array<int16_t, 3> FADING_GREENS = {34, 28, 22};
constexpr int16_t DIM_GREEN = 2;

// The settings whose change makes past traces another signal's.
constexpr std::array<int16_t, 8> SETTING_CONTROLS = {
    CTRL_TIMEBASE,     CTRL_VERTICAL, CTRL_PRETRIG, CTRL_THREE_WAY,
    CTRL_TRIGGER_MODE, CTRL_SLOPE,    CTRL_PROBE,   CTRL_CHANNEL};

// start_views puts this on the readout without storing it in spectrum_text, so the first spectrum
// sets the readout once even when it finds no peak.
constexpr const char* NO_PEAK_TEXT = "---  THD ---";

// Where the trigger cursor sits with pretriggering on (the graph event's
// place for it).
constexpr double PRETRIG_SAMPLE = 256.0;

// The entry points that take the state ask this first; the helpers below do not ask again, so call
// them only from behind it.
bool active(const MainState& state) {
    return state.offers.views;
}

// v starts at 0, so a caller gets 0 if the call writes nothing.
int16_t value_of(const MainState& state, int16_t control) {
    int16_t v = 0;
    ui_get_value(state.panel, control, &v);
    return v;
}

// Static because the pointer outlives the call; the second character ends the string.
const char* micro_text(const MainState& state) {
    static const char latin1[] = {static_cast<char>(analysis::LATIN1_MICRO_SIGN), '\0'};
    return state.offers.micro_sign ? latin1 : "u";
}

// The pointers gathered here lead into t, which the callers pass as a temporary: they hold until
// this function has returned and no longer.
void set_ticks(const MainState& state, int16_t graph, int16_t axis, const AxisTicks& t) {
    std::array<const char*, MAX_TICKS> texts{};
    for (std::size_t i = 0; i < t.count; ++i) {
        texts[i] = t.text[i].data();
    }
    ui_set_axis_labels(state.panel, graph, axis, t.at.data(), texts.data(),
                       static_cast<int16_t>(t.count));
}

// 0 Hz stands for a bin width that cannot be given, so the caller needs no test of its own.
double spectrum_bin_hz(const MainState& state) {
    return analysis::bin_width_hz(VIEW_SAMPLES, sampling_interval_s(value_of(state, CTRL_TIMEBASE)))
        .value_or(0.0);
}

// Reads mode, log axis and panel controls afresh, so it must run again after a change to one of
// them; handle_view_menu and note_view_settings do so. The probe factor multiplies the volts per
// count, so that the labels follow the probe setting as well as the vertical one.
void label_axes(MainState& state) {
    const int16_t t = value_of(state, CTRL_TIMEBASE);
    const double probe = probe_tip_factor(state);
    const double trigger = value_of(state, CTRL_PRETRIG) != 0 ? PRETRIG_SAMPLE : 0.0;
    const char* micro = micro_text(state);
    set_ticks(state, CTRL_GRAPH, 0,
              time_ticks(sampling_interval_s(t), trigger, static_cast<int>(VIEW_SAMPLES), micro));
    // With both graphs in view each has about half the height, hence fewer labels on each.
    const bool low = state.views.mode == ViewMode::both;
    set_ticks(state, CTRL_GRAPH, 1,
              volt_ticks(vertical_scale(value_of(state, CTRL_VERTICAL)) * probe, 0, 255,
                         low ? LOW_GRAPH_VOLT_TICKS : VOLT_TICKS, micro));
    // From -120 to 40 dBV is 160 dB: 8 steps of 20 dB on a full graph, 4 steps of 40 dB on a half
    // one.
    set_ticks(state, CTRL_SPECTRUM, 1,
              level_ticks(SPECTRUM_FLOOR_DBV, SPECTRUM_TOP_DBV, low ? LOW_GRAPH_DB_STEP : DB_STEP));
    // Both counts are 251 because shape_spectrum fills as many columns as there are bins, on a log
    // axis too.
    set_ticks(state, CTRL_SPECTRUM, 0,
              frequency_ticks(spectrum_bin_hz(state), static_cast<int>(SPECTRUM_BINS),
                              static_cast<int>(SPECTRUM_BINS), state.views.log_frequency));
}

// Takes the plots off the graph but leaves the traces in the history, so plot_persistence can draw
// them again. The count goes back to 0 only after the ids have been used.
void delete_persistence(MainState& state) {
    Views& v = state.views;
    for (std::size_t i = 0; i < v.persistence_plotted; ++i) {
        ui_delete_plot(state.panel, CTRL_GRAPH, v.persistence_plots[i], 0);
    }
    v.persistence_plotted = 0;
}

// The plots go along with the history, or old traces would stay on the graph until the next
// record. The statistics are kept: they are reset from the menu.
void clear_history(MainState& state) {
    delete_persistence(state);
    state.views.history.clear();
    state.views.average.clear();
}

// Marks are worked out from the state and not from the entry just picked, so one call sets a whole
// group right. Off is depth 0 for persistence but depth 1 for the average, where one record is its
// own mean.
void check_marks(MainState& state) {
    const Views& v = state.views;
    auto mark = [&](int16_t id, bool on) {
        ui_set_menu_item_checked(state.menu_bar, id, on ? 1 : 0);
    };
    mark(MENU_VIEW_WAVEFORM, v.mode == ViewMode::waveform);
    mark(MENU_VIEW_SPECTRUM, v.mode == ViewMode::spectrum);
    mark(MENU_VIEW_BOTH, v.mode == ViewMode::both);
    const std::size_t p = v.history.depth();
    mark(MENU_PERSISTENCE_OFF, p == 0);
    mark(MENU_PERSISTENCE_8, p == 8);
    mark(MENU_PERSISTENCE_32, p == 32);
    mark(MENU_PERSISTENCE_INFINITE, p == analysis::PERSISTENCE_UNLIMITED);
    const std::size_t a = v.average.depth();
    mark(MENU_AVERAGE_OFF, a == 1);
    mark(MENU_AVERAGE_4, a == 4);
    mark(MENU_AVERAGE_16, a == 16);
    mark(MENU_AVERAGE_64, a == 64);
    const analysis::Window w = v.spectrum.window();
    mark(MENU_WINDOW_HANN, w == analysis::Window::hann);
    mark(MENU_WINDOW_RECTANGULAR, w == analysis::Window::rectangular);
    mark(MENU_WINDOW_FLAT_TOP, w == analysis::Window::flat_top);
    mark(MENU_FREQUENCY_LINEAR, !v.log_frequency);
    mark(MENU_FREQUENCY_LOG, v.log_frequency);
}

// Needs views.place, so start_views fills that before its first call.
void place_graphs(MainState& state) {
    const ViewMode m = state.views.mode;
    const PanelHandle p = state.panel;
    ui_set_control_hidden(p, CTRL_GRAPH, m == ViewMode::spectrum ? 1 : 0);
    ui_set_control_hidden(p, CTRL_SPECTRUM, m == ViewMode::waveform ? 1 : 0);
    ui_set_control_hidden(p, CTRL_SPECTRUM_READOUT, m == ViewMode::waveform ? 1 : 0);
    // The waveform graph's place as loaded: alone, each graph takes it all;
    // both, the waveform its upper half and the spectrum the rest.
    const GraphPlace& a = state.views.place;
    // In Both, a height of 301 gives the waveform 150 and the spectrum the remaining 151, so an
    // odd height leaves no gap. Alone, both graphs get the same full place and hiding decides
    // which is seen.
    const int16_t upper = m == ViewMode::both ? static_cast<int16_t>(a.height / 2) : a.height;
    ui_set_graph_bounds(p, CTRL_GRAPH, a.left, a.top, a.width, upper);
    const int16_t below = m == ViewMode::both ? upper : 0;
    ui_set_graph_bounds(p, CTRL_SPECTRUM, a.left, static_cast<int16_t>(a.top + below), a.width,
                        static_cast<int16_t>(a.height - below));
}

// Values stand in the order of SETTING_CONTROLS, so two results can be compared as whole arrays.
std::array<int16_t, 8> current_settings(const MainState& state) {
    std::array<int16_t, 8> s{};
    for (std::size_t i = 0; i < SETTING_CONTROLS.size(); ++i) {
        s[i] = value_of(state, SETTING_CONTROLS[i]);
    }
    return s;
}

// Age 0 is the newest trace. With 8 kept, ages 0 to 2 give level 0, 3 to 5 level 1, and 6 and 7
// level 2, the darkest. The max keeps an empty history from dividing by zero, the min an age
// beyond the kept traces from reading past the table.
int16_t fading_colour(const MainState& state, std::size_t age, std::size_t kept) {
    if (state.views.colours < 256) {
        return DIM_GREEN;
    }
    const std::size_t level = age * FADING_GREENS.size() / std::max<std::size_t>(kept, 1);
    return FADING_GREENS[std::min(level, FADING_GREENS.size() - 1)];
}

// Infinite persistence: every count any trace has passed through, per
// sample, as a line going down and up each column.
void plot_band(MainState& state) {
    Views& v = state.views;
    // With no trace, both searches below would end at the highest count and draw a flat line
    // there.
    if (v.history.traces_seen() == 0) {
        return;
    }
    for (std::size_t i = 0; i < VIEW_SAMPLES; ++i) {
        // low stops at the last count at the latest and high never goes below low, so the pair is
        // always in order. A column hit at 100 and 103 only gives 100 and 103: counts between them
        // that no trace touched are covered as well.
        int low = 0;
        while (low < analysis::PERSISTENCE_COUNTS - 1 && v.history.hits(i, low) == 0) {
            ++low;
        }
        int high = analysis::PERSISTENCE_COUNTS - 1;
        while (high > low && v.history.hits(i, high) == 0) {
            --high;
        }
        v.band[2 * i] = static_cast<int16_t>(low);
        v.band[2 * i + 1] = static_cast<int16_t>(high);
    }
    // The band has two points per sample, 1000 in all, so a step of 0.5 keeps it as wide as a
    // 500-sample trace drawn with a step of 1.
    const int16_t id = ui_plot_waveform(
        state.panel, CTRL_GRAPH, v.band.data(), static_cast<int16_t>(v.band.size()), SAMPLE_INT16,
        1.0, 0.0, 0.0, 0.5, LINE_PLOT_STYLE, NO_POINT, SOLID_LINE, fading_colour(state, 0, 1));
    // Only plots that were made are noted, so delete_persistence is never handed a failed id.
    if (id > 0) {
        v.persistence_plots[v.persistence_plotted++] = id;
    }
}

// Everything is drawn anew for each record, since one more trace changes the age, and so the
// shade, of the others. Deleting first also sets the count to 0, so the new ids fill
// persistence_plots from its start.
void plot_persistence(MainState& state) {
    Views& v = state.views;
    delete_persistence(state);
    if (v.history.depth() == analysis::PERSISTENCE_UNLIMITED) {
        plot_band(state);
    } else {
        // Oldest first, so that newer traces lie over older ones.
        const std::size_t kept = v.history.traces();
        // The test comes before the decrement: the body sees kept - 1 down to 0, the unsigned age
        // never wraps inside it, and an empty history runs no pass.
        for (std::size_t age = kept; age-- > 0;) {
            const std::span<const int16_t> t = v.history.trace(age);
            const int16_t id =
                ui_plot_waveform(state.panel, CTRL_GRAPH, t.data(), static_cast<int16_t>(t.size()),
                                 SAMPLE_INT16, 1.0, 0.0, 0.0, 1.0, LINE_PLOT_STYLE, NO_POINT,
                                 SOLID_LINE, fading_colour(state, age, kept));
            if (id > 0) {
                v.persistence_plots[v.persistence_plotted++] = id;
            }
        }
    }
    // Past traces under a reference, the live trace (drawn next) over both.
    raise_reference(state);
}

// The drawn spectrum: each bin's level, or on a log axis per column the
// highest bin the column covers (between bins, the two around it
// interpolated).
void shape_spectrum(Views& v) {
    const std::span<const double> dbv = v.spectrum.dbv();
    // Levels below the axis are raised to the floor, so the trace stays on the graph and silent
    // bins can be interpolated like others.
    auto level = [&](std::size_t k) { return std::max(dbv[k], SPECTRUM_FLOOR_DBV); };
    const std::size_t columns = v.spectrum_shown.size();
    if (!v.log_frequency) {
        for (std::size_t k = 0; k < columns; ++k) {
            v.spectrum_shown[k] = level(k);
        }
        return;
    }
    // Columns run evenly in the logarithm of the bin, from bin 1 to the last. With 251 bins,
    // column 0 is bin 1, column 125 is bin 15.8 (the root of 250) and column 250 is bin 250; bin
    // 0, the constant part, has no place on a log axis. The clamp holds the half columns beyond
    // either edge inside this range.
    const double last = static_cast<double>(dbv.size() - 1);
    auto bin_at = [&](double column) {
        return std::pow(last, std::clamp(column, 0.0, columns - 1.0) / (columns - 1.0));
    };
    for (std::size_t c = 0; c < columns; ++c) {
        // The whole bins within half a column on either side. Column 200 spans 81.95 to 83.78, so
        // it shows the higher of bins 82 and 83 and a narrow peak is not lost. Column 125 spans
        // 15.64 to 15.99, which holds no whole bin: from is 16 and to is 15, so it is
        // interpolated.
        const auto from = static_cast<std::size_t>(std::ceil(bin_at(c - 0.5)));
        const auto to = static_cast<std::size_t>(std::floor(bin_at(c + 0.5)));
        // The two end columns take the other branch, which gives them exactly bin 1 and the last
        // bin.
        if (from <= to && c > 0 && c + 1 < columns) {
            double best = SPECTRUM_FLOOR_DBV;
            for (std::size_t k = from; k <= to && k < dbv.size(); ++k) {
                best = std::max(best, level(k));
            }
            v.spectrum_shown[c] = best;
        } else {
            const double b = bin_at(static_cast<double>(c));
            // Stops one short of the last bin so that k + 1 exists; at the last column f is then 1
            // and the last bin counts in full.
            const auto k = std::min(static_cast<std::size_t>(b), dbv.size() - 2);
            const double f = b - static_cast<double>(k);
            v.spectrum_shown[c] = level(k) * (1.0 - f) + level(k + 1) * f;
        }
    }
}

void write_spectrum_text(MainState& state, double delta_t_s) {
    Views& v = state.views;
    const analysis::MicroSign micro =
        state.offers.micro_sign ? analysis::MicroSign::latin1 : analysis::MicroSign::ascii;
    const std::optional<analysis::SpectralPeak> peak =
        analysis::highest_peak(v.spectrum, delta_t_s);
    char hz[32] = {};
    analysis::format_si(hz, peak ? peak->frequency_hz : std::nullopt, "Hz", 4, micro);
    // Stays as dashes when there is a peak but no distortion figure for it.
    char thd[32] = {"---"};
    if (peak) {
        if (const auto d = analysis::total_harmonic_distortion(v.spectrum, *peak)) {
            std::snprintf(thd, sizeof thd, "%.2f %%", d->percent);
        }
    }
    char text[sizeof v.spectrum_text] = {};
    if (peak) {
        std::snprintf(text, sizeof text, "%s  %.1f dBV  THD %s", hz, peak->level_dbv, thd);
    } else {
        std::snprintf(text, sizeof text, "%s", NO_PEAK_TEXT);
    }
    // The readout is touched only when its text differs from the one last stored, so a steady
    // signal does not set it at each record.
    if (std::strcmp(text, v.spectrum_text) != 0) {
        std::snprintf(v.spectrum_text, sizeof v.spectrum_text, "%s", text);
        ui_set_text(state.panel, CTRL_SPECTRUM_READOUT, v.spectrum_text);
    }
}

// An averaged spectrum is taken from v.mean, whose fractions of a count are lost in the rounded
// record in state.samples.
void show_spectrum(MainState& state, const RecordScales& scales, bool averaged) {
    Views& v = state.views;
    const int rc =
        averaged ? v.spectrum.analyse(std::span<const double>(v.mean), scales.volts_per_count)
                 : v.spectrum.analyse(std::span<const int16_t>(state.samples.data(), VIEW_SAMPLES),
                                      scales.volts_per_count);
    (void)rc; // a refused record reads silent in every bin: the floor
    shape_spectrum(v);
    // One spectrum plot at a time: the old one goes before its id is overwritten. An id that is
    // not positive marks a plot that was not made, and is not deleted.
    if (v.spectrum_plot > 0) {
        ui_delete_plot(state.panel, CTRL_SPECTRUM, v.spectrum_plot, 0);
    }
    v.spectrum_plot =
        ui_plot_waveform(state.panel, CTRL_SPECTRUM, v.spectrum_shown.data(),
                         static_cast<int16_t>(v.spectrum_shown.size()), SAMPLE_REAL64, 1.0, 0.0,
                         0.0, 1.0, LINE_PLOT_STYLE, NO_POINT, SOLID_LINE, SPECTRUM_COLOUR);
    write_spectrum_text(state, scales.delta_t_s);
}

// The spectrum of the trace shown, when a spectrum is in view and the trace
// is a whole record.
void refresh_spectrum(MainState& state, const RecordScales& scales) {
    const Views& v = state.views;
    if (v.mode != ViewMode::waveform &&
        static_cast<std::size_t>(state.trace.samples) == VIEW_SAMPLES) {
        // A cleared average leaves old values in v.mean, so the mean counts only while records are
        // held; otherwise the samples themselves are analysed.
        show_spectrum(state, scales, v.average.depth() > 1 && v.average.held() > 0);
    }
}

} // namespace

void start_views(MainState& state) {
    if (!active(state)) {
        return;
    }
    state.views.colours = ui_display_colours();
    GraphPlace& a = state.views.place;
    // Must come before place_graphs, which changes these bounds. For the same reason this runs
    // once: in Both mode a second reading would take the halved height for the full one.
    ui_get_graph_bounds(state.panel, CTRL_GRAPH, &a.left, &a.top, &a.width, &a.height);
    state.views.settings = current_settings(state);
    state.views.settings_known = true;
    place_graphs(state);
    label_axes(state);
    check_marks(state);
    ui_set_text(state.panel, CTRL_SPECTRUM_READOUT, NO_PEAK_TEXT);
}

void note_view_settings(MainState& state) {
    if (!active(state)) {
        return;
    }
    const std::array<int16_t, 8> now = current_settings(state);
    // Controls that are not among the settings, and settings put back to the same value, end here
    // and keep the history and the average.
    if (state.views.settings_known && now == state.views.settings) {
        return;
    }
    state.views.settings = now;
    state.views.settings_known = true;
    clear_history(state);
    label_axes(state);
}

void handle_view_menu(MainState& state, int16_t id) {
    if (!active(state) || id < MENU_VIEW_WAVEFORM || id > 899) {
        return;
    }
    Views& v = state.views;
    switch (id) {
    case MENU_VIEW_WAVEFORM:
    case MENU_VIEW_SPECTRUM:
    case MENU_VIEW_BOTH:
        v.mode = id == MENU_VIEW_WAVEFORM   ? ViewMode::waveform
                 : id == MENU_VIEW_SPECTRUM ? ViewMode::spectrum
                                            : ViewMode::both;
        place_graphs(state);
        label_axes(state);
        break;
    case MENU_PERSISTENCE_OFF:
    case MENU_PERSISTENCE_8:
    case MENU_PERSISTENCE_32:
    case MENU_PERSISTENCE_INFINITE: {
        // The entry's distance from Off picks the depth, so the ids must stay consecutive and in
        // this order: 813 - 811 = 2 gives 32 traces.
        constexpr std::array<std::size_t, 4> depths = {0, 8, 32, analysis::PERSISTENCE_UNLIMITED};
        // The plots go at once; the traces that remain are drawn again when the next record
        // arrives.
        delete_persistence(state);
        v.history.set_depth(depths[static_cast<std::size_t>(id - MENU_PERSISTENCE_OFF)]);
        break;
    }
    case MENU_PERSISTENCE_CLEAR:
        delete_persistence(state);
        v.history.clear();
        break;
    case MENU_AVERAGE_OFF:
    case MENU_AVERAGE_4:
    case MENU_AVERAGE_16:
    case MENU_AVERAGE_64: {
        // Indexed like the persistence depths: 824 - 821 = 3 gives 64 records, and Off is 1.
        constexpr std::array<std::size_t, 4> depths = {1, 4, 16, 64};
        v.average.set_depth(depths[static_cast<std::size_t>(id - MENU_AVERAGE_OFF)]);
        break;
    }
    case MENU_WINDOW_HANN:
        v.spectrum.set_window(analysis::Window::hann);
        break;
    case MENU_WINDOW_RECTANGULAR:
        v.spectrum.set_window(analysis::Window::rectangular);
        break;
    case MENU_WINDOW_FLAT_TOP:
        v.spectrum.set_window(analysis::Window::flat_top);
        break;
    case MENU_FREQUENCY_LINEAR:
    case MENU_FREQUENCY_LOG:
        v.log_frequency = id == MENU_FREQUENCY_LOG;
        label_axes(state);
        break;
    case MENU_STATISTICS: {
        static char text[2048];
        write_statistics_text(v, text, sizeof text, state.offers.micro_sign);
        ui_message(text);
        break;
    }
    case MENU_STATISTICS_RESET:
        v.statistics.reset();
        break;
    default:
        break;
    }
    // A held trace gets its spectrum in the new view, window or axis at once.
    if (id <= MENU_VIEW_BOTH || (id >= MENU_WINDOW_HANN && id <= MENU_FREQUENCY_LOG)) {
        refresh_spectrum(state, panel_scales(state.panel));
    }
    // Comes after the switch, so the marks show the depths, window and axis now in force.
    check_marks(state);
}

// n of 0 or less, when no record came, leaves the average, the history and the past traces as they
// are.
void views_before_trace(MainState& state, int16_t n) {
    if (!active(state) || n <= 0) {
        return;
    }
    Views& v = state.views;
    if (v.average.depth() > 1) {
        if (static_cast<std::size_t>(n) == VIEW_SAMPLES) {
            const std::span<int16_t> record(state.samples.data(), VIEW_SAMPLES);
            // The order matters: add takes the acquired record, and mean_counts then overwrites
            // that same buffer with the average. Added afterwards, the average would be fed its
            // own result. v.mean keeps the fractions for the spectrum.
            v.average.add(record);
            v.average.mean(v.mean);
            v.average.mean_counts(record);
        } else {
            v.average.clear();
        }
    }
    // The history does not yet hold the record that has just come, so only earlier traces are
    // drawn here, also when that record is a partial one.
    if (v.history.depth() != 0) {
        plot_persistence(state);
    }
}

void views_after_trace(MainState& state, int16_t n) {
    if (!active(state) || n <= 0) {
        return;
    }
    Views& v = state.views;
    const std::span<const int16_t> shown(state.samples.data(), static_cast<std::size_t>(n));
    // Added only now that the live trace is drawn, so it first appears as a past trace with the
    // next record. With averaging on, this is the averaged record. Partial records are left out,
    // as a trace in the history spans the whole graph.
    if (static_cast<std::size_t>(n) == VIEW_SAMPLES && v.history.depth() != 0) {
        v.history.add(shown);
    }
    const RecordScales scales = panel_scales(state.panel);
    refresh_spectrum(state, scales);
    // Partial records are measured too, unlike in the history and the spectrum. The pulses come
    // first because the statistics take them in along with the trace's own measurements.
    v.pulses = analysis::measure_pulses(shown, scales.delta_t_s, scales.volts_per_count);
    v.statistics.update(trace_measurements(state.trace, state.samples, scales), v.pulses);
}

namespace {

// The unit also picks the format: a percentage is printed with two decimals, the rest goes through
// format_si. A duty cycle of 0.25 becomes 25.00 % by its factor of 100, while the overshoots carry
// a factor of 1 and are shown as they come.
struct QuantityName {
    const char* name;
    const char* unit;
    double factor; // shown value = value * factor
};

// In analysis::Quantity's order.
constexpr std::array<QuantityName, analysis::QUANTITY_COUNT> QUANTITY_NAMES = {{
    {"Frequency", "Hz", 1.0},
    {"Period", "s", 1.0},
    {"Duty cycle", "%", 100.0},
    {"Peak-peak", "V", 1.0},
    {"Maximum", "V", 1.0},
    {"Minimum", "V", 1.0},
    {"Mean", "V", 1.0},
    {"RMS", "V", 1.0},
    {"Top", "V", 1.0},
    {"Base", "V", 1.0},
    {"Rise 10-90", "s", 1.0},
    {"Fall 90-10", "s", 1.0},
    {"+Width", "s", 1.0},
    {"-Width", "s", 1.0},
    {"Overshoot", "%", 1.0},
    {"Undershoot", "%", 1.0},
}};

// A missing value stays missing, so it is shown as such and not as 0.
std::optional<double> times(std::optional<double> v, double factor) {
    return v ? std::optional<double>(*v * factor) : std::nullopt;
}

} // namespace

void write_statistics_text(const Views& views, char* out, std::size_t size, bool micro) {
    // Without room for the terminator nothing can be written; from size 1 on, the text always ends
    // properly and what does not fit is cut off.
    if (size == 0) {
        return;
    }
    out[0] = '\0';
    const analysis::MicroSign sign =
        micro ? analysis::MicroSign::latin1 : analysis::MicroSign::ascii;
    std::size_t used = 0;
    // snprintf returns the length it wanted, so used is capped at size - 1. With size 10 and used
    // 7, "abcd" leaves "ab" and used becomes 9, not 11; later pieces then have one byte and write
    // only the terminator.
    auto put = [&](const char* text) {
        const int w = std::snprintf(out + used, size - used, "%s", text);
        used = std::min(size - 1, used + static_cast<std::size_t>(std::max(w, 0)));
    };
    put("Since the last reset (n: acquisitions that gave a value)\n\n");
    // Each value carries its own name: the popup's font is proportional, so
    // a table's columns would not line up.
    constexpr std::array<const char*, 5> NAMES = {"", "   min ", "   mean ", "   max ", "   sd "};
    for (std::size_t q = 0; q < analysis::QUANTITY_COUNT; ++q) {
        const QuantityName& n = QUANTITY_NAMES[q];
        const analysis::RunningStatistics& s =
            views.statistics.of(static_cast<analysis::Quantity>(q));
        put(n.name);
        put(":  ");
        // In the order of NAMES, whose first entry is empty because the current value follows the
        // quantity's own name.
        const std::array<std::optional<double>, 5> values = {s.current(), s.minimum(), s.mean(),
                                                             s.maximum(), s.standard_deviation()};
        for (std::size_t k = 0; k < values.size(); ++k) {
            put(NAMES[k]);
            const std::optional<double> v = times(values[k], n.factor);
            char number[32] = {};
            if (n.unit[0] == '%') {
                // A percentage is plain, every other unit takes its prefix.
                if (v) {
                    std::snprintf(number, sizeof number, "%.2f %%", *v);
                } else {
                    std::snprintf(number, sizeof number, "---");
                }
            } else {
                analysis::format_si(number, v, n.unit, 4, sign);
            }
            put(number);
        }
        // Large enough for the longest count: 5 characters before it, 20 digits, the line end and
        // the terminator make 27.
        char count[32];
        std::snprintf(count, sizeof count, "   n %llu\n",
                      static_cast<unsigned long long>(s.count()));
        put(count);
    }
}
