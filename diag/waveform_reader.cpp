/*
 * Parses the bytes of a waveform file into header values and samples and stops at the first line
 * that breaks the format. A path becomes an open stream, the stream one byte string, and
 * parse_waveform_file walks that string with a Reader. The Reader's integer and scale both take
 * their text from next, and a failure leaves its code, line number and text in the Reader. Values
 * gather in a local object that reaches the caller only if no failure was recorded.
 */
#include "diag/waveform_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "diag/waveform_file.h"

namespace {

// No value the writer makes comes near this; a longer line is not ours.
constexpr std::size_t MAX_LINE_LENGTH = 64;
constexpr std::size_t QUOTED_LENGTH = 24;

// The line as the error text shows it: at most QUOTED_LENGTH characters,
// bytes outside printable ASCII as \xNN.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < QUOTED_LENGTH; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, so neither can be mistaken for the closing
        // quote or the start of a \x form in the message.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Room for four characters and the NUL: a tab becomes \x09. The unsigned char above
            // matters, as a negative char would widen to an int printed with eight hex digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    // Counts input bytes, not escaped output: 24 bytes are shown whole, a 25th brings the dots.
    if (text.size() > QUOTED_LENGTH) {
        out += "...";
    }
    return out + "\"";
}

// The state of one pass over the bytes. `bytes` and the texts that next returns are views, so the
// caller's data must outlive them. Nothing here blocks a call after a failure; the caller has to
// stop asking, or a later fail would replace the first error.
struct Reader {
    std::string_view bytes;
    std::size_t pos = 0;
    int line = 0; // the line last taken
    WaveformReadError error;
    int16_t result = WAVEFORM_READ_OK;

    // Stamps the error with the current `line`, which must therefore already stand on the line at
    // fault.
    bool fail(int16_t code, std::string text) {
        result = code;
        error = {line, std::move(text)};
        return false;
    }

    bool at_end() const { return pos == bytes.size(); }

    // The line end of the first line, which every later line must share:
    // a file is written by one program in one way, and a change of line end
    // half-way through means it was damaged or pieced together.
    enum class LineEnd { unknown, cr_lf, lf };
    LineEnd line_end = LineEnd::unknown;

    // Takes the next line without its line end; `what` names the expected
    // value for the text of a file that ends before it. The last line may
    // end the file without a line end.
    std::optional<std::string_view> next(const char* what) {
        ++line;
        if (at_end()) {
            fail(WAVEFORM_READ_TRUNCATED,
                 std::string("the file ends where ") + what + " should follow");
            return std::nullopt;
        }
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::string_view text = bytes.substr(pos, end - pos);
        const bool has_cr = !text.empty() && text.back() == '\r';
        if (has_cr) {
            text.remove_suffix(1);
        }
        // Measured after the carriage return is removed, so the limit covers the value alone.
        if (text.size() > MAX_LINE_LENGTH) {
            fail(WAVEFORM_READ_SYNTAX, "line longer than " + std::to_string(MAX_LINE_LENGTH) +
                                           " characters: " + quoted(text));
            return std::nullopt;
        }
        // A last line without a line feed has no line end to compare with the others. Moving pos
        // to the end makes at_end true for the checks that follow.
        if (lf == std::string_view::npos) {
            if (has_cr) {
                fail(WAVEFORM_READ_SYNTAX,
                     "the last line ends in a carriage return without its line feed");
                return std::nullopt;
            }
            pos = bytes.size();
            return text;
        }
        const LineEnd this_end = has_cr ? LineEnd::cr_lf : LineEnd::lf;
        if (line_end == LineEnd::unknown) {
            line_end = this_end;
        } else if (this_end != line_end) {
            fail(WAVEFORM_READ_SYNTAX, line_end == LineEnd::cr_lf
                                           ? "line ends in a line feed without a carriage "
                                             "return, the lines before it in both"
                                           : "line ends in a carriage return and a line feed, "
                                             "the lines before it in a line feed only");
            return std::nullopt;
        }
        // When the line feed is the last byte, pos now equals the size, so a closing line end does
        // not count as one more empty line.
        pos = lf + 1;
        return text;
    }

    // A signed decimal: an optional "-" and digits, nothing else.
    std::optional<int16_t> integer(const char* what) {
        const auto text = next(what);
        if (!text) {
            return std::nullopt;
        }
        // The text must be longer than its sign, which refuses both an empty line and a lone "-";
        // a leading "+" fails as a non-digit. Shape is judged before range, so "12a" is a syntax
        // error and "40000" a value error.
        const std::size_t digits = !text->empty() && text->front() == '-' ? 1 : 0;
        bool well_formed = text->size() > digits;
        for (std::size_t i = digits; i < text->size(); ++i) {
            well_formed = well_formed && (*text)[i] >= '0' && (*text)[i] <= '9';
        }
        if (!well_formed) {
            fail(WAVEFORM_READ_SYNTAX,
                 std::string("expected ") + what + " (an integer), found " + quoted(*text));
            return std::nullopt;
        }
        long long value = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        // from_chars reports a number too big for long long instead of wrapping, so even a line of
        // 60 digits ends here. At the edges, -32768 is taken and 32768 refused.
        if (ec != std::errc{} || end != text->data() + text->size() ||
            value < std::numeric_limits<int16_t>::min() ||
            value > std::numeric_limits<int16_t>::max()) {
            fail(WAVEFORM_READ_VALUE,
                 std::string(what) + " " + std::string(*text) + " is outside -32768..32767");
            return std::nullopt;
        }
        return static_cast<int16_t>(value);
    }

    // A real in the writer's forms: "-"?, digits, optionally "." and digits,
    // optionally "e" or "E", a sign and up to three digits; finite and above 0.
    std::optional<double> scale(const char* what) {
        const auto text = next(what);
        if (!text) {
            return std::nullopt;
        }
        const std::string_view t = *text;
        std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
        // Moves i past at most `max` digits and returns how many it passed; 0 means a required
        // digit is missing.
        auto digits = [&](std::size_t max) {
            const std::size_t from = i;
            while (i < t.size() && i - from < max && t[i] >= '0' && t[i] <= '9') {
                ++i;
            }
            return i - from;
        };
        bool well_formed = digits(MAX_LINE_LENGTH) > 0;
        if (well_formed && i < t.size() && t[i] == '.') {
            ++i;
            well_formed = digits(MAX_LINE_LENGTH) > 0;
        }
        if (well_formed && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
                ++i;
            }
            // With "1.5e-06" i ends at 7, the length of the text, and the line is well formed.
            // With "1e1234" the fourth exponent digit is left over, so the comparison of i with
            // the size refuses it.
            well_formed = digits(3) > 0;
        }
        if (!well_formed || i != t.size()) {
            fail(WAVEFORM_READ_SYNTAX,
                 std::string("expected ") + what + " (a real number), found " + quoted(t));
            return std::nullopt;
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        // Well-formed text can still fail here: "1e999" is out of range for a double, and "-1.0"
        // and "0.0" are not above 0.
        if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(value) ||
            !(value > 0.0)) {
            fail(WAVEFORM_READ_VALUE,
                 std::string(what) + " " + std::string(t) + " is not a finite number above 0");
            return std::nullopt;
        }
        return value;
    }
};

} // namespace

int16_t parse_waveform_file(std::string_view bytes, WaveformFileData& out,
                            WaveformReadError& error) {
    Reader r;
    r.bytes = bytes;
    WaveformFileData data;
    const auto id = r.integer("the file identification number");
    // An empty id means that integer has already recorded its error, which must stay as it is.
    if (id && *id != WAVEFORM_FILE_ID) {
        r.fail(WAVEFORM_READ_VALUE, "file identification number " + std::to_string(*id) +
                                        " is not " + std::to_string(WAVEFORM_FILE_ID) +
                                        ": not a waveform data file");
    }
    std::optional<int16_t> first;
    std::optional<int16_t> second;
    std::optional<double> vertical;
    std::optional<double> interval;
    std::optional<int16_t> count;
    // Reads lines two to six in file order and stops at the first failure, so that error is kept.
    // The result is tested first because a wrong identification number still leaves id filled.
    // Each assignment is tested for having a value, not for being nonzero, so a header integer of
    // 0 passes.
    if (r.result == WAVEFORM_READ_OK && (first = r.integer("the first header integer")) &&
        (second = r.integer("the second header integer")) &&
        (vertical = r.scale("the vertical scale")) &&
        (interval = r.scale("the sampling interval")) && (count = r.integer("the sample count"))) {
        if (*count < 0) {
            r.fail(WAVEFORM_READ_VALUE,
                   "the sample count " + std::to_string(*count) + " is negative");
        }
    }
    // A good result here means that every optional above is filled and the count lies in 0..32767,
    // which the dereferences and the reservation rely on.
    if (r.result == WAVEFORM_READ_OK) {
        data.samples.reserve(static_cast<std::size_t>(*count));
        for (int16_t i = 0; i < *count; ++i) {
            const std::string what =
                "sample " + std::to_string(i + 1) + " of " + std::to_string(*count);
            const auto sample = r.integer(what.c_str());
            if (!sample) {
                break;
            }
            data.samples.push_back(*sample);
        }
    }
    if (r.result == WAVEFORM_READ_OK && !r.at_end()) {
        ++r.line;
        r.fail(WAVEFORM_READ_TRAILING,
               "more lines than the " + std::to_string(*count) + " samples the header announces");
    }
    if (r.result != WAVEFORM_READ_OK) {
        error = std::move(r.error);
        return r.result;
    }
    data.first_header = *first;
    data.second_header = *second;
    data.vertical_scale = *vertical;
    data.sampling_interval = *interval;
    out = std::move(data);
    return WAVEFORM_READ_OK;
}

// Leaves `f` open; closing it is up to the caller.
int16_t read_waveform_stream(std::FILE* f, WaveformFileData& out, WaveformReadError& error) {
    std::string bytes;
    char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.append(chunk, n);
        // Tested after each chunk, so an endless stream is given up at most one chunk past the
        // limit.
        if (bytes.size() > WAVEFORM_READ_MAX_BYTES) {
            error = {0, "the file is larger than any waveform data file"};
            return WAVEFORM_READ_IO;
        }
    }
    // fread gives 0 both at the end and on an error. Without this test, bytes cut off by a read
    // error would be parsed as if they were the whole file.
    if (std::ferror(f)) {
        error = {0, std::string("cannot read the file: ") + std::strerror(errno)};
        return WAVEFORM_READ_IO;
    }
    return parse_waveform_file(bytes, out, error);
}

int16_t read_waveform_file(const std::string& path, WaveformFileData& out,
                           WaveformReadError& error) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Binary mode keeps the carriage returns on Windows, where text mode would drop them and hide
    // the line ends from the Reader. If fopen fails, the pointer is null and Closer is not run.
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = {0, std::string("cannot open the file: ") + std::strerror(errno)};
        return WAVEFORM_READ_IO;
    }
    return read_waveform_stream(f.get(), out, error);
}
