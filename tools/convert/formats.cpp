/*
 * Answers the questions about output formats from one constant table: a name or file extension to
 * a format, and a format back to its extension or text flag. The lookups by name and the list of
 * names also ask report_plots_available(), so SVG and PDF drop out where no report renderer is
 * built in. The lookups by format skip that test and read the table alone.
 */
#include "tools/convert/convert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "tools/convert/plot_render.h"

namespace convert {

namespace {

struct FormatName {
    OutputFormat format;
    const char* name;
    const char* extension;
    bool text; // may go to standard output
};

// Row order is visible to the user: format_names() and text_format_names() list the names in this
// order. A new format needs a row here, or extension_of() gives "" and is_text_format() gives
// false for it.
constexpr std::array<FormatName, 5> FORMATS = {{
    {OutputFormat::csv, "csv", ".csv", true},
    {OutputFormat::sigrok_session, "sr", ".sr", false},
    {OutputFormat::png, "png", ".png", false},
    {OutputFormat::svg, "svg", ".svg", false},
    {OutputFormat::pdf, "pdf", ".pdf", false},
}};

// SVG and PDF only where the build draws report plots.
bool available(OutputFormat format) {
    return (format != OutputFormat::svg && format != OutputFormat::pdf) || report_plots_available();
}

// The sizes are compared first because std::equal reads as many characters from b as a holds. The
// casts matter too: std::tolower is undefined for a negative char.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<OutputFormat> format_of_name(std::string_view name) {
    for (const auto& f : FORMATS) {
        if (same_ignoring_case(name, f.name) && available(f.format)) {
            return f.format;
        }
    }
    return std::nullopt;
}

std::optional<OutputFormat> format_of_file_name(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "run.png/data" has its dot at 3 and its
    // slash at 7, so it names no format.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    for (const auto& f : FORMATS) {
        if (same_ignoring_case(name.substr(dot), f.extension) && available(f.format)) {
            return f.format;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> format_names() {
    std::vector<std::string_view> names;
    for (const auto& f : FORMATS) {
        if (available(f.format)) {
            names.push_back(f.name);
        }
    }
    return names;
}

const char* extension_of(OutputFormat format) {
    for (const auto& f : FORMATS) {
        if (f.format == format) {
            return f.extension;
        }
    }
    return "";
}

bool is_text_format(OutputFormat format) {
    for (const auto& f : FORMATS) {
        if (f.format == format) {
            return f.text;
        }
    }
    return false;
}

std::string text_format_names() {
    std::string names;
    for (const auto& f : FORMATS) {
        if (f.text) {
            names += (names.empty() ? "" : ", ") + std::string(f.name);
        }
    }
    return names;
}

} // namespace convert
