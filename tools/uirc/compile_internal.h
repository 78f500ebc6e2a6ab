#pragma once
// Shared pieces of the description compiler: coordinates, colours, fonts,
// keys, values and file look-up. Everything reports through fail().

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/display_modes.h"
#include "tools/uirc/compile.h"
#include "tools/uirc/json_view.h"
#include "uir/model.h"

namespace uirc {

// The s16 file units that the loader converts back into exactly `pixels`
// over `dimension` (v x D / 10000 rounded half up), if there are any.
std::optional<int16_t> units_for_pixels(int64_t pixels, int dimension);

struct Context {
    const CompileOptions& options;
    common::DisplayMode mode{};
    bool pixels = true; // coordinates in pixels of `mode` (else in file units)
    int label_gap = 0;  // pixels (or units) between a default label and its control
    std::vector<std::string>& notes;

    // Coordinates in file units. Positions use the screen width minus 1 or
    // the usable height minus 1, sizes the screen width or the usable height,
    // as the loader converts them back.
    int16_t x(const Json& j, const std::string& path) const;
    int16_t y(const Json& j, const std::string& path) const;
    int16_t width(const Json& j, const std::string& path) const;
    int16_t height(const Json& j, const std::string& path) const;

    // The bytes of a file the description names; `path` is where it is named.
    // Returns false (with nothing read) only when the file cannot be found
    // and `may_be_missing` is set.
    bool read_file(const std::string& name, const std::string& path, bool is_font,
                   bool may_be_missing, std::vector<uint8_t>& out) const;
};

// A colour value: a palette name ("black" .. "white"), "none", an integer or
// "0x...." raw value, or {"colour": ..., "mono": ...} with two indices.
uir::Colour read_colour(const Json& j, const std::string& path);
uir::Colour colour_field(JsonObject& o, std::string_view key, uir::Colour fallback);

// A font number -1..15 or a font's display name ("system", "Chicago 15").
uir::FontNumber font_field(JsonObject& o, std::string_view key, uir::FontNumber fallback);

// A hot key: one letter or digit (its Alt code) or a raw key code.
uint16_t hot_key_field(JsonObject& o, std::string_view key);
// A shortcut: a name of the key name table ("^Q", "F1") or its index.
uint16_t shortcut_field(JsonObject& o, std::string_view key);

// Data types by name ("int16", "int32", "double", "string", "float").
uint16_t data_type_field(JsonObject& o, std::string_view key, uint16_t fallback);
// A value of `data_type`: a number within the type's range, or a text for
// VALUE_STRING.
uir::Value read_value(const Json& j, const std::string& path, uint16_t data_type);
uir::Value value_field(JsonObject& o, std::string_view key, uint16_t data_type,
                       const uir::Value& fallback);
// The number a value stands for (0 for texts).
double value_number(const uir::Value& v, uint16_t data_type);

// Reads the control at `index` of a panel's control list (the panel's own
// fields are already set; text messages take its background by default).
void read_control(const Json& j, const std::string& path, const Context& ctx, size_t index,
                  const uir::Panel& panel, uir::Control& out);

} // namespace uirc
