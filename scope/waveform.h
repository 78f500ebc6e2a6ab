#pragma once
// Waveform transfer: the request, then 22 status bytes and 512 samples.

#include <array>
#include <cstddef>
#include <cstdint>

#include "scope/scope_link.h"

inline constexpr std::size_t WAVEFORM_SAMPLES = 512;
inline constexpr int16_t WAVEFORM_REPLY_SIZE = 534; // 22 status bytes + 512 samples

// Sample i in slot i, zero-extended (0..255).
using WaveformBuffer = std::array<int16_t, WAVEFORM_SAMPLES>;

// Fetches one waveform into `samples` and link.scope_status. 512: done. 0: echo,
// but no reply byte within 20 polls. -1..-533: only that many bytes were
// waiting after the last poll (flushed, nothing stored). -1 also when no echo
// came ("WARNING: No Echo from Scope!" shown after send_command's popup).
// Slots beyond the count are left untouched. The input queue is empty
// afterwards. Blocks at most the echo wait plus 19 poll delays. A reply cut
// short by the line going away counts as the loss shown: later exchanges
// fail silently.
int16_t read_waveform(ScopeLink& link, WaveformBuffer& samples);
