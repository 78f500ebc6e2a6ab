#pragma once
// The record the plot tests draw.

#include <cstdlib>

#include "diag/waveform_reader.h"

// A triangle from the bottom to the top of the screen and a flat step: whole
// counts only, so the picture is the same on every machine.
inline WaveformFileData known_waveform() {
    WaveformFileData d;
    d.first_header = 1;
    d.second_header = 128;
    d.vertical_scale = 0.005 / 15;
    d.sampling_interval = 2.5e-7;
    for (int i = 0; i < 500; ++i) {
        const int tri = std::abs(i % 200 - 100) * 255 / 100;
        d.samples.push_back(static_cast<int16_t>(i >= 400 ? 160 : tri));
    }
    return d;
}
