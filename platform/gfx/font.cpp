/*
 * Turns font bytes into Font objects and back, and finds and loads font files. parse_font checks
 * the tables once and keeps a copy of the bytes, so the lookups can later index widths and glyph
 * rows without testing offsets again. Those lookups go through glyph_index, which maps a character
 * code to its table slot. write_font lays out the same format from a FontSource. read_usable_font
 * is the path from disk: it checks the folder, calls read_font_file, tries a parse, and hands over
 * the raw bytes, not the parsed Font.
 */
#include "platform/gfx/font.h"

#include <sys/stat.h>

#include "platform/data_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace gfx {

namespace {

constexpr uint8_t MAGIC[4] = {'D', 'R', 'V', 'F'};
constexpr size_t NAME_FIELD = 32;
constexpr size_t NAME_SIZE = 32;
// Both write_font and read_font_file keep to this limit, so a font that was written is not refused
// for its size when read back.
constexpr size_t MAX_FONT_FILE = 4u << 20;

// Does no bounds check: the caller must know that at + 1 lies inside `d`.
uint16_t get_u16(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}
uint32_t get_u32(std::span<const uint8_t> d, size_t at) {
    // Each byte is widened before the shift, because a top byte of 0x80 or more shifted by 24 as
    // an int would run into the sign bit.
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
void put_u16(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put_u32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Rounds up to whole bytes: width 8 gives 1, width 9 gives 2, width 0 gives 0.
size_t row_bytes(int width) {
    return static_cast<size_t>((width + 7) / 8);
}

} // namespace

// Fills a local Font and moves it into `out` as the last step, so an error part way leaves the
// caller's font as it was.
int parse_font(std::span<const uint8_t> data, Font& out) {
    if (data.size() < FONT_HEADER_SIZE) {
        return FONT_ERR_TRUNCATED;
    }
    if (std::memcmp(data.data(), MAGIC, sizeof MAGIC) != 0) {
        return FONT_ERR_MAGIC;
    }
    if (get_u16(data, 4) != FONT_FORMAT_VERSION) {
        return FONT_ERR_VERSION;
    }
    int height = get_u16(data, 6);
    int baseline = get_u16(data, 8);
    int first = get_u16(data, 10);
    int last = get_u16(data, 12);
    int default_char = get_u16(data, 14);
    uint16_t flags = get_u16(data, 16);
    uint32_t widths_at = get_u32(data, 20);
    uint32_t offsets_at = get_u32(data, 24);
    uint32_t total = get_u32(data, 28);
    size_t mode_at = get_u16(data, FONT_MODE_OFFSET_FIELD);

    // The default character is not checked here, since glyph_index tests it against first..last at
    // each use. The limit of 255 on the codes keeps the glyph count at 256 or less.
    if (height < 1 || height > 255 || baseline > height || first > 255 || last > 255 ||
        last < first) {
        return FONT_ERR_LAYOUT;
    }
    // Has to come before first(total), which requires that total is no larger than the span.
    if (total > data.size()) {
        return FONT_ERR_TRUNCATED;
    }
    // Only the declared bytes belong to the font; a resource block may be
    // padded behind it.
    data = data.first(total);
    if (mode_at + 2 > data.size()) {
        return FONT_ERR_TRUNCATED;
    }
    size_t count = static_cast<size_t>(last - first + 1);
    // Subtracting from the size, and dividing by 4 instead of multiplying the count, means a huge
    // offset cannot wrap round and pass the test.
    if (widths_at > data.size() || data.size() - widths_at < count || offsets_at > data.size() ||
        (data.size() - offsets_at) / 4 < count) {
        return FONT_ERR_TRUNCATED;
    }

    Font f;
    f.width_.resize(count);
    f.glyph_offset_.resize(count);
    int widest = 0;
    for (size_t i = 0; i < count; ++i) {
        int w = data[widths_at + i];
        uint32_t at = get_u32(data, offsets_at + 4 * i);
        size_t need = row_bytes(w) * static_cast<size_t>(height);
        // A glyph of width 9 in a font 16 high needs 2 * 16 = 32 bytes. One of width 0 has no
        // rows, so its offset may be anything: glyph_rows returns before using it.
        if (w > 0 && (at > data.size() || data.size() - at < need)) {
            return FONT_ERR_TRUNCATED;
        }
        f.width_[i] = static_cast<uint8_t>(w);
        f.glyph_offset_[i] = at;
        // The maximum comes from the width table itself; the header's field for it at offset 18 is
        // not read.
        widest = std::max(widest, w);
    }
    // One byte more than the field, so a name that uses all 32 bytes still ends in a zero.
    char name[NAME_SIZE + 1] = {};
    std::memcpy(name, data.data() + NAME_FIELD, NAME_SIZE);

    f.data_.assign(data.begin(), data.end());
    f.name_ = name;
    f.height_ = height;
    f.baseline_ = baseline;
    f.first_ = first;
    f.last_ = last;
    f.default_ = default_char;
    f.max_width_ = widest;
    f.proportional_ = (flags & 1) != 0;
    f.display_mode_ = get_u16(data, mode_at);
    out = std::move(f);
    return FONT_OK;
}

// In a Font that was never parsed, last_ and default_ are -1, so every code gives -1 and the
// lookups report no glyph.
int Font::glyph_index(uint8_t c) const {
    if (c >= first_ && c <= last_) {
        return c - first_;
    }
    if (default_ >= first_ && default_ <= last_) {
        return default_ - first_;
    }
    return -1;
}

int Font::char_width(uint8_t c) const {
    int i = glyph_index(c);
    return i < 0 ? 0 : width_[static_cast<size_t>(i)];
}

int Font::text_width(std::string_view text) const {
    int w = 0;
    for (char ch : text) {
        w += char_width(static_cast<uint8_t>(ch));
    }
    return w;
}

// Both outputs are set to 0 first, so they hold that for a blank or missing glyph. The span points
// into data_: it must not be used after this Font is destroyed or assigned to.
std::span<const uint8_t> Font::glyph_rows(uint8_t c, int& bytes_per_row, int& width) const {
    int i = glyph_index(c);
    bytes_per_row = 0;
    width = 0;
    if (i < 0 || width_[static_cast<size_t>(i)] == 0) {
        return {};
    }
    width = width_[static_cast<size_t>(i)];
    bytes_per_row = static_cast<int>(row_bytes(width));
    return std::span<const uint8_t>(data_).subspan(glyph_offset_[static_cast<size_t>(i)],
                                                   static_cast<size_t>(bytes_per_row) *
                                                       static_cast<size_t>(height_));
}

bool Font::glyph_pixel(uint8_t c, int x, int y) const {
    int bpr = 0;
    int w = 0;
    auto rows = glyph_rows(c, bpr, w);
    if (rows.empty() || x < 0 || y < 0 || x >= w || y >= height_) {
        return false;
    }
    // With 2 bytes per row, pixel (10, 2) is in byte 2 * 2 + 1 = 5, under the mask 0x80 >> 2 =
    // 0x20.
    uint8_t byte = rows[static_cast<size_t>(y * bpr + x / 8)];
    return (byte & (0x80 >> (x % 8))) != 0;
}

// Looks at neither magic nor version, so -1 speaks only of the length; whether the bytes are a
// font is for parse_font to tell.
int font_display_mode(std::span<const uint8_t> data) {
    if (data.size() < FONT_MODE_OFFSET_FIELD + 2) {
        return -1;
    }
    size_t at = get_u16(data, FONT_MODE_OFFSET_FIELD);
    if (at + 2 > data.size()) {
        return -1;
    }
    return get_u16(data, at);
}

// Checks every glyph and adds up the sizes first, so the buffer is allocated once at its final
// size and the second pass only fills it in.
std::vector<uint8_t> write_font(const FontSource& s) {
    size_t count = s.glyphs.size();
    if (s.height < 1 || s.height > 255 || s.baseline < 0 || s.baseline > s.height ||
        s.first_char < 0 || count < 1 || static_cast<size_t>(s.first_char) + count - 1 > 255 ||
        s.default_char < 0 || s.default_char > 255) {
        return {};
    }
    size_t bitmap_size = 0;
    bool proportional = false;
    for (const auto& g : s.glyphs) {
        if (g.width < 0 || g.width > 255 ||
            g.rows.size() != row_bytes(g.width) * static_cast<size_t>(s.height)) {
            return {};
        }
        proportional = proportional || g.width != s.glyphs.front().width;
        bitmap_size += g.rows.size();
    }
    const size_t mode_at = FONT_HEADER_SIZE;
    const size_t widths_at = mode_at + 2;
    // Rounds up to a multiple of 4. For 95 glyphs the widths start at 130 and end at 225, the
    // offset table starts at 228, and the rows start at 228 + 380 = 608.
    const size_t offsets_at = (widths_at + count + 3) & ~size_t{3};
    const size_t bitmap_at = offsets_at + 4 * count;
    const size_t total = bitmap_at + bitmap_size;
    if (total > MAX_FONT_FILE) {
        return {};
    }
    std::vector<uint8_t> d(total, 0);
    std::memcpy(d.data(), MAGIC, sizeof MAGIC);
    put_u16(d, 4, FONT_FORMAT_VERSION);
    put_u16(d, 6, static_cast<uint32_t>(s.height));
    put_u16(d, 8, static_cast<uint32_t>(s.baseline));
    put_u16(d, 10, static_cast<uint32_t>(s.first_char));
    put_u16(d, 12, static_cast<uint32_t>(s.first_char + static_cast<int>(count) - 1));
    put_u16(d, 14, static_cast<uint32_t>(s.default_char));
    put_u16(d, 16, proportional ? 1u : 0u);
    int widest = 0;
    for (const auto& g : s.glyphs) {
        widest = std::max(widest, g.width);
    }
    put_u16(d, 18, static_cast<uint32_t>(widest));
    put_u32(d, 20, static_cast<uint32_t>(widths_at));
    put_u32(d, 24, static_cast<uint32_t>(offsets_at));
    put_u32(d, 28, static_cast<uint32_t>(total));
    // Copies at most 31 bytes; the rest of the field is zero from the allocation, so the stored
    // name is always terminated.
    std::memcpy(d.data() + NAME_FIELD, s.name.data(), std::min(s.name.size(), NAME_SIZE - 1));
    put_u16(d, FONT_MODE_OFFSET_FIELD, static_cast<uint32_t>(mode_at));
    put_u16(d, mode_at, s.display_mode);
    // Runs along the packed rows. A glyph of width 0 adds nothing, so the next glyph gets the same
    // offset.
    size_t at = bitmap_at;
    for (size_t i = 0; i < count; ++i) {
        const auto& g = s.glyphs[i];
        d[widths_at + i] = static_cast<uint8_t>(g.width);
        put_u32(d, offsets_at + 4 * i, static_cast<uint32_t>(at));
        std::copy(g.rows.begin(), g.rows.end(), d.begin() + static_cast<std::ptrdiff_t>(at));
        at += g.rows.size();
    }
    return d;
}

std::string system_font_file_name(int display_mode_id) {
    char name[24];
    // Pads to two digits: mode 3 gives "SYSTEM03.FNT". The buffer has room for any int.
    std::snprintf(name, sizeof name, "SYSTEM%2.2d.FNT", display_mode_id);
    return name;
}

std::string font_directory() {
    const char* env = std::getenv("DRAVIK_FONT_DIR");
    if (env != nullptr && *env != '\0') {
        std::string dir = env;
        // Stops at one character, so the root folder "/" is not turned into an empty name.
        while (dir.size() > 1 && dir.back() == '/') {
            dir.pop_back();
        }
        return dir;
    }
    if (std::string dir = platform_data_dir(); !dir.empty()) {
        return dir + "/fonts";
    }
    return "fonts";
}

namespace {
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

// Collects into a local vector, so `data` is untouched on failure. An empty file counts as a
// failure.
int read_font_file(const std::string& path, std::vector<uint8_t>& data) {
    std::unique_ptr<std::FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        return -1;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[8192];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
        // Tested before the chunk is added, so an oversized file is given up without holding more
        // than the limit.
        if (bytes.size() + n > MAX_FONT_FILE) {
            return -1;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(f.get()) || bytes.empty()) {
        return -1;
    }
    data = std::move(bytes);
    return 0;
}

namespace {
const char* parse_problem(int code) {
    switch (code) {
    case FONT_ERR_MAGIC:
        return "damaged: not a font file";
    case FONT_ERR_VERSION:
        return "a font format this program does not read";
    case FONT_ERR_TRUNCATED:
        return "damaged: shorter than its tables say";
    default:
        return "damaged: its sizes do not agree";
    }
}
} // namespace

FontProblem read_usable_font(const std::string& dir, const std::string& name,
                             std::vector<uint8_t>& data, const char* instead) {
    const char* env = std::getenv("DRAVIK_FONT_DIR");
    const std::string folder =
        "font folder " + dir + (env != nullptr && *env != '\0' ? " (DRAVIK_FONT_DIR)" : "");
    const bool falls_back = instead != nullptr && *instead != '\0';
    // Ends the message with what is drawn in its place, or with nothing when `instead` is null or
    // empty.
    auto tail = [&](const char* whose) {
        return falls_back ? std::string("; ") + whose + " drawn in " + instead + " instead"
                          : std::string();
    };
    struct stat st {};
    const bool found = stat(dir.c_str(), &st) == 0;
    if (!found || !S_ISDIR(st.st_mode)) {
        const char* why = found ? "not a folder" : std::strerror(errno);
        return {dir, "dravik: " + folder + ": " + why + tail("text in its fonts is")};
    }
    const std::string path = dir + "/" + name;
    std::vector<uint8_t> bytes;
    // read_font_file gives -1 for every failure. Clearing errno first lets a value left by the
    // system be told from a file refused for its size, which sets none.
    errno = 0;
    if (read_font_file(path, bytes) != 0) {
        const char* why = errno != 0 ? std::strerror(errno) : "empty or larger than a font";
        return {path, "dravik: font " + path + ": " + why + tail("its text is")};
    }
    // Parsed only to test the bytes; the result is dropped, and the caller parses `data` again to
    // get a Font.
    Font check;
    if (const int parsed = parse_font(bytes, check); parsed != FONT_OK) {
        return {path, "dravik: font " + path + ": " + parse_problem(parsed) + tail("its text is")};
    }
    data = std::move(bytes);
    return {};
}

} // namespace gfx
