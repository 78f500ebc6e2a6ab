// The report plot's layout as data: sizes it takes, where the trace and the
// grid fall, the texts it carries, and that a larger plot is the same
// picture drawn finer.

#include "tools/convert/plot_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/tools/plot_test_waveform.h"
#include "tools/convert/convert.h"

namespace {

using convert::PlotLayout;
using convert::PlotSize;

// Checks the plot's layout as plain numbers and strings, with nothing drawn. Apart from the size
// parser's test, the cases lay out the shared triangle record, or a flat copy of it, and read back
// the trace, grid, frame corners, texts and summary. Texts are matched as whole strings, so a
// label that differs by one byte counts as missing.
bool has_text(const PlotLayout& l, const std::string& text) {
    for (const auto& t : l.texts) {
        if (t.text == text) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> texts_of(const PlotLayout& l) {
    std::vector<std::string> out;
    for (const auto& t : l.texts) {
        out.push_back(t.text);
    }
    return out;
}

TEST(PlotSizeText, TakesWidthByHeightWithinTheLimitsOnly) {
    struct Case {
        const char* text;
        int width; // 0: refused
        int height;
    };
    // 200 and 8000 are still taken, 199 and 8001 are not. The other refused forms have a missing
    // number, a sign, a third number, a letter among the digits, a capital X or a leading space.
    for (const Case c :
         {Case{"1600x900", 1600, 900}, Case{"200x8000", 200, 8000}, Case{"8000x200", 8000, 200},
          Case{"199x900", 0, 0}, Case{"1600x8001", 0, 0}, Case{"1600", 0, 0}, Case{"x900", 0, 0},
          Case{"1600x", 0, 0}, Case{"+1600x900", 0, 0}, Case{"1600x-900", 0, 0},
          Case{"1600x900x2", 0, 0}, Case{"16o0x900", 0, 0}, Case{"1600X900", 0, 0},
          Case{" 1600x900", 0, 0}, Case{"", 0, 0}}) {
        const auto size = convert::parse_plot_size(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.text;
        } else {
            // Has to stop the test here, since the next lines dereference the optional.
            ASSERT_TRUE(size.has_value()) << c.text;
            EXPECT_EQ(size->width, c.width) << c.text;
            EXPECT_EQ(size->height, c.height) << c.text;
        }
    }
}

TEST(PlotLayout, TraceSpansTheFrameFromTheScreensBottomToItsTop) {
    const WaveformFileData d = known_waveform();
    const PlotLayout l = convert::lay_out_plot(d, {"known.sig", std::nullopt}, {1600, 900});
    ASSERT_EQ(l.trace.size(), d.samples.size());
    EXPECT_DOUBLE_EQ(l.trace.front().x, l.area_min.x);
    EXPECT_DOUBLE_EQ(l.trace.back().x, l.area_max.x);
    // Count 0 at the frame's bottom, 255 at its top: sample 0 and sample 100.
    EXPECT_DOUBLE_EQ(l.trace[100].y, l.area_max.y);
    // Here i % 200 - 100 is -100, which gives count 255; at sample 100 it is 0. The count 255
    // belongs at area_min.y, so y grows downwards.
    EXPECT_DOUBLE_EQ(l.trace[0].y, l.area_min.y);
    for (const auto& p : l.trace) {
        EXPECT_GE(p.y, l.area_min.y);
        EXPECT_LE(p.y, l.area_max.y);
    }
    EXPECT_LT(l.area_min.x, l.area_max.x);
    EXPECT_LT(l.area_min.y, l.area_max.y);
}

TEST(PlotLayout, TimeAxisHasOneGridLineEveryTwentyMicrosecondsFromTheFrame) {
    // 499 intervals of 250 ns: 124.75 µs, ticks 0, 20, ... 120 µs.
    const PlotLayout l =
        convert::lay_out_plot(known_waveform(), {"known.sig", std::nullopt}, {1600, 900});
    // Plot units per second: the 499 steps between 500 samples fill the frame's width exactly.
    const double per_second = (l.area_max.x - l.area_min.x) / (499 * 2.5e-7);
    std::vector<double> vertical;
    for (const auto& g : l.grid) {
        // A vertical line has the same x at both ends; the horizontal lines of the voltage axis
        // are passed over.
        if (g.from.x == g.to.x) {
            vertical.push_back(g.from.x);
        }
    }
    // Ticks 0 to 120 in steps of 20 make seven; the next, 140, lies beyond 124.75.
    ASSERT_EQ(vertical.size(), 7u);
    for (std::size_t i = 0; i < vertical.size(); ++i) {
        EXPECT_NEAR(vertical[i], l.area_min.x + static_cast<double>(i) * 20e-6 * per_second, 1e-9);
        EXPECT_TRUE(has_text(l, std::to_string(i * 20))) << i * 20;
    }
    EXPECT_TRUE(has_text(l, "Time (\xC2\xB5s)"));
    EXPECT_TRUE(has_text(l, "Volts (mV)"));
    // One tick for each grid line, counted over both axes together.
    EXPECT_EQ(l.ticks.size(), l.grid.size());
}

TEST(PlotLayout, CarriesTheNameDateSettingsAndMeasurements) {
    // The expected date is written in UTC, so the zone is fixed before the layout is made; tzset
    // makes the C library read TZ again.
    setenv("TZ", "UTC", 1);
    tzset();
    const WaveformFileData d = known_waveform();
    // 86400 s is one day and 3661 s is 1 h 1 min 1 s, hence 1970-01-02 01:01:01.
    const PlotLayout l =
        convert::lay_out_plot(d, {"known.sig", std::time_t{86400 + 3661}}, {1600, 900});
    const std::vector<std::string> texts = texts_of(l);
    for (const char* want : {"known.sig", "1970-01-02 01:01:01", "Settings", "timebase",
                             "5 \xC2\xB5s/div", "sensitivity", "5 mV/div", "sample rate",
                             "4.000 MHz", "samples", "500", "Measurements", "clipped", "yes"}) {
        EXPECT_TRUE(has_text(l, want)) << want;
    }
    // The expected rows come from the converter's own measurement function, so the plot must show
    // the same names and values.
    for (const auto& row : convert::measurement_rows(d).rows) {
        EXPECT_TRUE(has_text(l, row.name)) << row.name;
        EXPECT_TRUE(has_text(l, row.value)) << row.name << " " << row.value;
    }
    EXPECT_EQ(l.summary.front(), "known.sig");
    EXPECT_EQ(l.summary[1], "1970-01-02 01:01:01");
    EXPECT_NE(std::find(l.summary.begin(), l.summary.end(), "timebase: 5 \xC2\xB5s/div"),
              l.summary.end());

    WaveformFileData flat = d;
    flat.samples.assign(500, 140);
    const PlotLayout undated = convert::lay_out_plot(flat, {"flat.sig", std::nullopt}, {1600, 900});
    EXPECT_FALSE(has_text(undated, "1970-01-02 01:01:01"));
    EXPECT_FALSE(has_text(undated, "clipped"));
    // The summary is two lines shorter: the date and the clipped line are gone. The triangle
    // reaches counts 0 and 255, while this record stays at 140.
    EXPECT_EQ(undated.summary.size(), l.summary.size() - 2);
}

TEST(PlotLayout, TwiceTheSizeIsTheSamePictureTwiceAsLarge) {
    const PlotLayout a =
        convert::lay_out_plot(known_waveform(), {"known.sig", std::nullopt}, {1600, 900});
    const PlotLayout b =
        convert::lay_out_plot(known_waveform(), {"known.sig", std::nullopt}, {3200, 1800});
    ASSERT_EQ(a.texts.size(), b.texts.size());
    // Texts are paired by index, so their order must not depend on the size.
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        EXPECT_EQ(a.texts[i].text, b.texts[i].text);
        EXPECT_NEAR(b.texts[i].at.x, 2 * a.texts[i].at.x, 1e-9) << a.texts[i].text;
        EXPECT_NEAR(b.texts[i].at.y, 2 * a.texts[i].at.y, 1e-9) << a.texts[i].text;
        EXPECT_NEAR(b.texts[i].size, 2 * a.texts[i].size, 1e-9) << a.texts[i].text;
    }
    ASSERT_EQ(a.trace.size(), b.trace.size());
    // Sample 250 has count 50 * 255 / 100 = 127, about mid-screen, so this checks a point away
    // from the frame's edges.
    EXPECT_NEAR(b.trace[250].y, 2 * a.trace[250].y, 1e-9);
    EXPECT_NEAR(b.line_width, 2 * a.line_width, 1e-9);
}

TEST(PlotLayout, EveryTextStartsInsideThePlotAtEverySize) {
    for (const PlotSize size : {PlotSize{200, 200}, PlotSize{800, 480}, PlotSize{1600, 900},
                                PlotSize{8000, 200}, PlotSize{200, 8000}}) {
        const PlotLayout l =
            convert::lay_out_plot(known_waveform(), {"known.sig", std::time_t{0}}, size);
        EXPECT_LT(l.area_min.x, l.area_max.x) << size.width << "x" << size.height;
        EXPECT_LT(l.area_min.y, l.area_max.y) << size.width << "x" << size.height;
        for (const auto& t : l.texts) {
            EXPECT_GE(t.at.x, 0.0) << t.text << " at " << size.width << "x" << size.height;
            EXPECT_LE(t.at.x, l.width) << t.text << " at " << size.width << "x" << size.height;
            // A text reaches up from its position by its size, so the top is at.y - size. Its
            // right end is not checked.
            EXPECT_GE(t.at.y - t.size, 0.0) << t.text << " at " << size.width << "x" << size.height;
            EXPECT_LE(t.at.y, l.height) << t.text << " at " << size.width << "x" << size.height;
        }
    }
}

} // namespace
