#pragma once
// The graphics layer's own font format, and fonts parsed from it.
//
// A font file (and a font block in a panel resource file) is, little-endian:
//
//   offset  size  field
//   0       4     magic "DRVF"
//   4       u16   format version (FONT_FORMAT_VERSION)
//   6       u16   height: rows of every glyph (the text line height)
//   8       u16   baseline: rows from the top to the baseline
//   10      u16   first character code
//   12      u16   last character code (first..last, at most 255)
//   14      u16   default character, drawn for codes outside first..last
//   16      u16   flags: bit 0 proportional (widths differ)
//   18      u16   widest glyph (pixels)
//   20      u32   offset of the width table: one u8 advance per glyph
//   24      u32   offset of the glyph offset table: one u32 per glyph,
//                 the offset of its rows
//   28      u32   size of the whole font data
//   32      32    font name, zero-padded
//   64      62    reserved, zero
//   126     u16   offset of the u16 display mode id the font was made for
//   128     ...   the display mode id, then the tables and the glyph rows
//
// A glyph is `height` rows of ceil(width / 8) bytes each, most significant
// bit leftmost; a width of 0 has no rows. Every offset is counted from the
// first byte of the font data.
//
// Font data comes from resource files, so the parser checks every offset
// and size against the data it was given.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

inline constexpr uint16_t FONT_FORMAT_VERSION = 1;
inline constexpr size_t FONT_HEADER_SIZE = 128;
inline constexpr size_t FONT_MODE_OFFSET_FIELD = 126;

// Parse results.
inline constexpr int FONT_OK = 0;
inline constexpr int FONT_ERR_TRUNCATED = -1; // shorter than a field or table it names
inline constexpr int FONT_ERR_MAGIC = -2;     // not our format
inline constexpr int FONT_ERR_VERSION = -3;   // a format version we do not read
inline constexpr int FONT_ERR_LAYOUT = -4;    // inconsistent sizes or ranges

// One glyph as the writer takes it.
struct GlyphSource {
    int width = 0;             // advance and bitmap width, 0..255
    std::vector<uint8_t> rows; // height * ceil(width / 8) bytes, MSB leftmost
};

// A whole font as the writer takes it.
struct FontSource {
    std::string name;
    int height = 0;
    int baseline = 0;
    int first_char = 32;
    int default_char = '?';
    uint16_t display_mode = 0;       // 0: made for no particular mode
    std::vector<GlyphSource> glyphs; // first_char, first_char + 1, ...
};

// A parsed font: a copy of the data, with its tables checked.
class Font {
  public:
    int height() const { return height_; }
    int baseline() const { return baseline_; }
    int first_char() const { return first_; }
    int last_char() const { return last_; }
    bool proportional() const { return proportional_; }
    int max_width() const { return max_width_; }
    uint16_t display_mode() const { return display_mode_; }
    const std::string& name() const { return name_; }

    // Advance of character `c` in pixels (the default character's for codes
    // outside the font; 0 when that is missing too).
    int char_width(uint8_t c) const;
    // Sum of the advances of `text`.
    int text_width(std::string_view text) const;
    // Whether pixel (x, y) of the glyph of `c` is set; false outside it.
    bool glyph_pixel(uint8_t c, int x, int y) const;
    // The rows of the glyph of `c` (after the default-character rule) and
    // its bytes per row; empty for a blank or missing glyph.
    std::span<const uint8_t> glyph_rows(uint8_t c, int& bytes_per_row, int& width) const;

  private:
    friend int parse_font(std::span<const uint8_t> data, Font& out);
    int glyph_index(uint8_t c) const; // -1 when neither c nor the default exists

    std::vector<uint8_t> data_;
    std::vector<uint32_t> glyph_offset_;
    std::vector<uint8_t> width_;
    std::string name_;
    int height_ = 0;
    int baseline_ = 0;
    int first_ = 0;
    int last_ = -1;
    int default_ = -1;
    int max_width_ = 0;
    bool proportional_ = false;
    uint16_t display_mode_ = 0;
};

// Parses font data. FONT_OK, or a negative FONT_ERR_*; `out` is only
// changed on success.
int parse_font(std::span<const uint8_t> data, Font& out);

// The display mode id stored in font data (the u16 at the offset found at
// byte 126), or -1 when the data is too short for it.
int font_display_mode(std::span<const uint8_t> data);

// Serialises a font. Empty when the source is inconsistent (height < 1,
// more than 255 glyphs, rows of the wrong size, widths above 255).
std::vector<uint8_t> write_font(const FontSource& source);

// "SYSTEM%2.2d.FNT" for a display mode id.
std::string system_font_file_name(int display_mode_id);

// The directory font files are looked up in: $DRAVIK_FONT_DIR when set,
// else "fonts" in the program's data folder (platform/data_dir.h), else
// "fonts". No trailing "/".
std::string font_directory();

// Reads a whole font file into `data` (at most 4 MiB). 0, or -1 when it
// cannot be read.
int read_font_file(const std::string& path, std::vector<uint8_t>& data);

// Why font `name` in folder `dir` cannot be used, for the one line that
// tells the user: `about` is what the line is about (the folder when the
// folder itself cannot be read, so that its fonts are named once, else the
// file), `line` the text. `data` gets the file's bytes when they are a
// usable font; `line` is then empty. `instead` names the font drawn in its
// place ("the system font"; "" for none).
struct FontProblem {
    std::string about;
    std::string line;
};
FontProblem read_usable_font(const std::string& dir, const std::string& name,
                             std::vector<uint8_t>& data, const char* instead);

} // namespace gfx
