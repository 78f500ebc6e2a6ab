#pragma once
// The analysis views of our panel: the graph's axes in seconds and volts,
// the spectrum (alone or under the waveform), persistence, averaging, and
// the pulse measurements with their statistics over acquisitions.
//
// Only a panel and menu bar that offer them have them (app/panel_offers.h);
// with any other the program never calls beyond the contract, and every
// function here returns at once. Every buffer is taken when the state is
// made, so an acquisition cycle allocates nothing in any view.
//
// Menu entries (the View menu, 801 to 899):
//   801 Waveform, 802 Spectrum, 803 Both
//   811 Persistence off, 812 8 traces, 813 32 traces, 814 infinite, 815 Clear
//   821 Average off, 822 4, 823 16, 824 64 records
//   831 Hann, 832 Rectangular, 833 Flat-top window; 834 linear, 835 log frequency
//   841 Statistics..., 842 Reset statistics
//
// With averaging on, the running average replaces the acquired record in
// the state's buffer: it is drawn, measured, recorded and saved, and a
// partial record (shorter than the graph) starts the average again.

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/history.h"
#include "analysis/pulse.h"
#include "analysis/spectrum.h"
#include "analysis/statistics.h"

struct MainState;

enum : int16_t {
    MENU_VIEW_SPECTRUM = 802,
    MENU_VIEW_BOTH = 803,
    MENU_PERSISTENCE_OFF = 811,
    MENU_PERSISTENCE_8 = 812,
    MENU_PERSISTENCE_32 = 813,
    MENU_PERSISTENCE_INFINITE = 814,
    MENU_PERSISTENCE_CLEAR = 815,
    MENU_AVERAGE_OFF = 821,
    MENU_AVERAGE_4 = 822,
    MENU_AVERAGE_16 = 823,
    MENU_AVERAGE_64 = 824,
    MENU_WINDOW_HANN = 831,
    MENU_WINDOW_RECTANGULAR = 832,
    MENU_WINDOW_FLAT_TOP = 833,
    MENU_FREQUENCY_LINEAR = 834,
    MENU_FREQUENCY_LOG = 835,
    MENU_STATISTICS = 841,
    MENU_STATISTICS_RESET = 842,
};

// The record length the views work on: the graph's 500 samples.
inline constexpr std::size_t VIEW_SAMPLES = 500;
inline constexpr std::size_t SPECTRUM_BINS = VIEW_SAMPLES / 2 + 1;
// The spectrum graph's level range (its axis in the panel file).
inline constexpr double SPECTRUM_FLOOR_DBV = -120.0;
inline constexpr double SPECTRUM_TOP_DBV = 40.0;

enum class ViewMode : std::uint8_t { waveform, spectrum, both };

struct GraphPlace {
    int16_t left = 0, top = 0, width = 0, height = 0;
};

struct Views {
    ViewMode mode = ViewMode::waveform;
    bool log_frequency = false;
    analysis::SpectrumPlan spectrum{VIEW_SAMPLES};
    analysis::RecordAverage average{VIEW_SAMPLES};
    analysis::PersistenceHistory history{VIEW_SAMPLES};
    analysis::MeasurementStatistics statistics;
    analysis::PulseMeasurements pulses;
    std::array<double, VIEW_SAMPLES> mean{};            // the average with fractions
    std::array<double, SPECTRUM_BINS> spectrum_shown{}; // the spectrum as drawn
    std::array<int16_t, VIEW_SAMPLES * 2> band{};       // infinite persistence: low, high
    std::array<int16_t, analysis::MAX_PERSISTENCE_TRACES> persistence_plots{};
    std::size_t persistence_plotted = 0;
    int16_t spectrum_plot = 0;
    int16_t colours = 16; // of the display, for the persistence's colours
    GraphPlace place;     // the waveform graph's, as loaded
    // The settings the axes and the history were made for.
    std::array<int16_t, 8> settings{};
    bool settings_known = false;
    char spectrum_text[96] = {};
};

// After the panel offers are known: lays the views out and labels the axes.
void start_views(MainState& state);
// A menu entry of the views' range; other entries are ignored.
void handle_view_menu(MainState& state, int16_t id);
// After a panel control was handled: a changed setting clears the history
// and the average and labels the axes again.
void note_view_settings(MainState& state);

// The acquisition cycle's parts, in this order: the record arrived (n
// samples), before the live trace is drawn (averaging, persistence); after
// it was drawn (the history, the spectrum, the pulses and statistics).
void views_before_trace(MainState& state, int16_t n);
void views_after_trace(MainState& state, int16_t n);

// The statistics popup's text, into `out` (nothing allocated).
void write_statistics_text(const Views& views, char* out, std::size_t size, bool micro);
