#pragma once
// Reads a waveform data file back: the six header lines and the samples of
// the file the data file writer makes (waveform_file.h).
//
// The reader is strict: every line must hold exactly one value of its kind
// (integers as signed decimals, reals in the writer's fixed or exponent
// form), the identification number must be 5258, the header integers and
// samples must fit 16 bits, both scales must be finite and above 0, and the
// file must hold exactly the announced sample count. Lines end in CR LF as
// the writer makes them, or in LF alone as a file passed through a Unix tool
// may come back, but all of them in the same way; the last line may lack its
// line end. The first fault found ends the reading with its line number and
// a text that says what is wrong; nothing is guessed.
//
// Standard library only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct WaveformFileData {
    int16_t first_header = 0;
    int16_t second_header = 0;
    double vertical_scale = 0.0;    // volts per count
    double sampling_interval = 0.0; // seconds between two samples
    std::vector<int16_t> samples;
};

struct WaveformReadError {
    int line = 0; // 1 for the first line; 0 when the file could not be read at all
    std::string text;
};

// Results.
inline constexpr int16_t WAVEFORM_READ_OK = 0;
inline constexpr int16_t WAVEFORM_READ_SYNTAX = -1;    // a line that is not one value of its kind
inline constexpr int16_t WAVEFORM_READ_VALUE = -2;     // a value out of its range
inline constexpr int16_t WAVEFORM_READ_TRUNCATED = -3; // the file ends too early
inline constexpr int16_t WAVEFORM_READ_TRAILING = -4;  // more than the announced lines
inline constexpr int16_t WAVEFORM_READ_IO = -5;        // the file cannot be read

// The largest file the reader takes: 6 header lines and 32767 samples of
// at most 64 characters each.
inline constexpr std::size_t WAVEFORM_READ_MAX_BYTES = 33000 * 66;

// Parses the bytes of a whole file. On success `out` holds the file; on
// failure `out` is unchanged and `error` says why.
int16_t parse_waveform_file(std::string_view bytes, WaveformFileData& out,
                            WaveformReadError& error);

// Reads and parses the file at `path`; WAVEFORM_READ_IO (line 0) when it
// cannot be read (the text ends in the system's reason) or is larger than
// WAVEFORM_READ_MAX_BYTES.
int16_t read_waveform_file(const std::string& path, WaveformFileData& out,
                           WaveformReadError& error);

// The same for an open stream read to its end (standard input).
int16_t read_waveform_stream(std::FILE* f, WaveformFileData& out, WaveformReadError& error);
