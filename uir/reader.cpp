/*
 * Loads panels and menu bars from a binary resource, read from disk or from a block of memory. A
 * Source delivers bytes, and ObjectReader turns them into model objects in strict file order. The
 * header has to come first, because its version selects record sizes and the scaling of old
 * coordinates. load_from then fills fonts and colour scheme in the caller's context and reads one
 * indexed object, while read_resource_file reads the whole content without a context. Faults in
 * the data are thrown as LoadFailure and become error codes at the entry points.
 */
#include "uir/reader.h"

#include "platform/data_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "uir/byte_io.h"
#include "uir/records.h"

namespace uir {

namespace {

// ---------------------------------------------------------------------------
// Byte sources: a file or a block of memory. Both know their size, so that a
// seek past the end fails at once (a seek that lands beyond the data could
// never be followed by a good read, and skipping picture data past the end
// would otherwise pass unnoticed).

class Source {
  public:
    virtual ~Source() = default;
    // Reads exactly n bytes or returns false.
    virtual bool read(uint8_t* dst, size_t n) = 0;
    // Moves to an absolute offset; false beyond the end.
    virtual bool seek(uint64_t offset) = 0;
    uint64_t position() const { return pos_; }
    uint64_t size() const { return size_; }

  protected:
    // Kept in step by read and seek in the derived classes. ObjectReader relies on it for relative
    // skips and for the offset stored with a picture.
    uint64_t pos_ = 0;
    uint64_t size_ = 0;
};

// Views the caller's bytes without owning them, so they must outlive this source. seek rejects
// offsets past size_ and read stops there, which keeps pos_ <= size_.
class MemorySource final : public Source {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) { size_ = bytes.size(); }
    bool read(uint8_t* dst, size_t n) override {
        // Compares with the remaining bytes instead of testing pos_ + n, which could wrap for a
        // huge n. The subtraction cannot wrap because pos_ never passes size_.
        if (n > size_ - pos_) {
            pos_ = size_;
            return false;
        }
        std::memcpy(dst, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool seek(uint64_t offset) override {
        if (offset > size_) {
            return false;
        }
        pos_ = offset;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
};

// unique_ptr calls its deleter for non-null pointers only, so fclose needs no null check here.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class FileSource final : public Source {
  public:
    // Opens a regular file for binary reading; false if that fails.
    bool open(const std::string& name) {
        FilePtr f(std::fopen(name.c_str(), "rb"));
        if (!f) {
#ifdef _WIN32
            // Windows refuses to open a folder at all (EACCES); say what it is.
            const int why = errno;
            struct stat folder = {};
            errno = ::stat(name.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? 0 : why;
#endif
            return false;
        }
        // Opening a directory for reading can succeed on POSIX systems, so the type is checked on
        // the open handle. The file is handed to file_ only after all checks pass, so a failed
        // open leaves this object ready for another try under a different name.
        struct stat st = {};
        if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
            // load_problem turns a zero errno into "not a regular file".
            errno = 0; // no system reason: not a regular file
            return false;
        }
        size_ = static_cast<uint64_t>(st.st_size);
        file_ = std::move(f);
        return true;
    }
    bool read(uint8_t* dst, size_t n) override {
        size_t got = std::fread(dst, 1, n, file_.get());
        // Counts the bytes really read, so that pos_ follows the stream even after a short read.
        pos_ += got;
        return got == n;
    }
    bool seek(uint64_t offset) override {
        // The off_t limit matters where off_t is narrower than 64 bits: the cast below would
        // otherwise change the offset.
        if (offset > size_ || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
            ::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) {
            return false;
        }
        pos_ = offset;
        return true;
    }

  private:
    FilePtr file_;
};

// ---------------------------------------------------------------------------
// The reading primitives and the object readers. A fault anywhere leaves
// through the one error exit: LoadFailure is thrown and caught at the
// interface, and every partly built object is released by its owner.

struct LoadFailure {
    // One of the UI_ERR codes; it ends up as the caller's error value.
    int16_t code;
};

[[noreturn]] void fail(int16_t code) {
    throw LoadFailure{code};
}

// v * k, held within the s16 range (a hostile old file could overflow it).
int16_t scaled(int16_t v, int k) {
    // The product of an s16 and the factors used here (2 and 100) fits easily in an int, so
    // clamping afterwards is enough. For example, 400 * 100 = 40000 is held at 32767, and -400 *
    // 100 at -32768.
    int r = v * k;
    return static_cast<int16_t>(std::clamp(r, -32768, 32767));
}

// Reads objects from the source's current position. Each method consumes the fields in the order
// they lie in the file and leaves the position just behind them, so reordering two reads, or
// dropping a skip, misplaces everything that follows. The caller seeks to an object's start first.
class ObjectReader {
  public:
    ObjectReader(Source& source, uint16_t version, int screen_width, uint64_t budget,
                 std::string opened_name)
        : src_(source), version_(version), screen_width_(screen_width), budget_(budget),
          opened_name_(std::move(opened_name)) {}

    // If set, picture data is copied into the model (whole-file reading).
    bool keep_picture_data = false;

    // --- primitives ---

    void read(uint8_t* dst, size_t n) {
        // An empty vector or string may hand over a null pointer, so zero-length reads stop before
        // the source's copy functions see it.
        if (n == 0) {
            return;
        }
        if (!src_.read(dst, n)) {
            // Clears whatever a short read left behind before the exception leaves.
            std::memset(dst, 0, n);
            fail(UI_ERR_FILE_READ);
        }
    }
    uint16_t u16() {
        uint8_t b[2];
        read(b, 2);
        return bytes::get_u16(b, 0);
    }
    uint32_t u32() {
        uint8_t b[4];
        read(b, 4);
        return bytes::get_u32(b, 0);
    }
    void seek(uint64_t offset) {
        if (!src_.seek(offset)) {
            fail(UI_ERR_FILE_READ);
        }
    }
    // Goes through seek, so skipping beyond the end of the data fails just like reading beyond it.
    void skip(uint64_t n) { seek(src_.position() + n); }

    // Takes n bytes from the load's budget before they are allocated.
    void charge(uint64_t n) {
        // used_ never exceeds budget_, so the subtraction cannot wrap. With a budget of 1000 and
        // 900 used, a request for 100 passes and one for 101 fails. Nothing is ever given back:
        // the limit is on the sum of all charges, not on memory held at one moment.
        if (n > budget_ - used_) {
            fail(UI_ERR_NO_MEMORY);
        }
        used_ += n;
    }

    // A string is a u16 length followed by that many bytes, with no terminator expected. Length 0
    // yields nullopt, so the file cannot express a present but empty string.
    FileString string() {
        uint16_t n = u16();
        if (n == 0) {
            return std::nullopt;
        }
        charge(n);
        std::string s(n, '\0');
        read(reinterpret_cast<uint8_t*>(s.data()), n);
        return s;
    }
    // Passes over a u16 length and its bytes. The length is read before skip asks for the
    // position, so the jump starts behind the length word.
    void skip_block() { skip(u16()); }

    std::vector<uint8_t> data_block(uint16_t n) {
        charge(n);
        std::vector<uint8_t> data(n);
        read(data.data(), n);
        return data;
    }

    // --- panels ---

    Panel panel() {
        // Zeroed at full size because the number of bytes read depends on the version: fields
        // beyond a shorter record decode from zeros.
        uint8_t image[records::PANEL_RECORD_SIZE] = {};
        read(image, records::panel_record_size(version_));
        Panel p;
        records::decode(image, p);
        p.title = string();
        skip_block();
        p.panel_flags = loaded_panel_flags(p.panel_flags);
        // Replaces whatever the record held.
        p.active_control = -1;
        // Positions and sizes in versions up to 2 are stored in units 100 times coarser: 5 becomes
        // 500. A negative left or top is kept unscaled.
        if (version_ <= 2) {
            if (p.left >= 0) {
                p.left = scaled(p.left, 100);
            }
            if (p.top >= 0) {
                p.top = scaled(p.top, 100);
            }
            p.width = scaled(p.width, 100);
            p.height = scaled(p.height, 100);
        }
        uint16_t count = records::panel_control_count(image, version_);
        // Charges for all controls before the first is read, so an excessive count fails at once.
        // The count is widened to 64 bits so the product cannot overflow.
        charge(uint64_t{count} * sizeof(Control));
        for (uint16_t i = 0; i < count; ++i) {
            p.controls.emplace_back();
            // The panel is passed while still being filled; its own record is already decoded,
            // which is what the text control's additions need from it.
            control(p.controls.back(), p);
        }
        return p;
    }

    // Reads the common record, the label and a skipped block, then the body that belongs to the
    // type. The body can only be read after decoding, since type and version together give its
    // size.
    void control(Control& c, const Panel& owner) {
        uint8_t image[records::CONTROL_RECORD_SIZE] = {};
        read(image, sizeof image);
        records::decode(image, c);
        c.label = string();
        skip_block();
        if (version_ <= 2) {
            c.label_left = scaled(c.label_left, 2);
            c.label_top = scaled(c.label_top, 2);
            c.left = scaled(c.left, 2);
            c.top = scaled(c.top, 2);
        }
        size_t file_size = records::body_file_size(c.type, version_);
        if (file_size == 0) {
            return; // type 13 or outside 1 to 15: an inert control
        }
        // Zeroed for the same reason as the panel record: a body shorter than the maximum leaves
        // zeros behind it.
        uint8_t body[records::MAX_BODY_SIZE] = {};
        read(body, file_size);
        records::decode_body(body, c.type, c.body);
        // decode_body has chosen the variant's alternative, and overload resolution picks the
        // matching additions function, which reads what follows the fixed body. An alternative
        // without an overload does not compile. The raw bytes go along for counts that are read
        // from them directly.
        std::visit([&](auto& b) { additions(b, body, c.type, owner); }, c.body);
    }

    void additions(std::monostate&, const uint8_t*, int16_t, const Panel&) {}
    void additions(ButtonBody&, const uint8_t*, int16_t, const Panel&) {}
    void additions(LedBody&, const uint8_t*, int16_t, const Panel&) {}
    void additions(ToggleBody&, const uint8_t*, int16_t, const Panel&) {}

    void additions(EntryBody& b, const uint8_t*, int16_t, const Panel&) {
        // A string default does not fit in the fixed record and follows it. For other value types
        // nothing follows, and reading a string here would consume the next control's bytes.
        if (b.data_type == VALUE_STRING) {
            b.default_value.text = string();
        }
        // One element more than max_length, all zero: a limit of 10 gives 11. Widening before the
        // addition keeps the largest limit from wrapping to 0.
        charge(size_t{b.max_length} + 1);
        b.text_buffer.assign(size_t{b.max_length} + 1, '\0');
    }

    void additions(SwitchBody& b, const uint8_t*, int16_t, const Panel&) {
        // File order is both texts first, then both values, the latter present for string switches
        // only.
        b.on_text = string();
        b.off_text = string();
        if (b.data_type == VALUE_STRING) {
            b.on_value.text = string();
            b.off_value.text = string();
        }
    }

    // Shared by selectors and rings. Each entry is its value followed by its text, where the value
    // is either a string or a fixed record depending on data_type.
    void choices(std::vector<Choice>& list, uint16_t data_type, uint8_t count) {
        charge(uint64_t{count} * sizeof(Choice));
        list.reserve(count);
        for (int i = 0; i < count; ++i) {
            Choice& ch = list.emplace_back();
            if (data_type == VALUE_STRING) {
                ch.value.text = string();
            } else {
                uint8_t image[records::CHOICE_RECORD_SIZE] = {};
                read(image, sizeof image);
                records::decode(image, ch);
            }
            ch.text = string();
        }
    }
    void additions(SelectorBody& b, const uint8_t* image, int16_t, const Panel&) {
        // The choice count is taken from the raw body bytes and governs how many entries are read.
        choices(b.choices, b.data_type, records::choice_count(image));
    }
    void additions(RingBody& b, const uint8_t* image, int16_t, const Panel&) {
        choices(b.choices, b.data_type, records::choice_count(image));
    }

    void additions(GaugeBody& b, const uint8_t*, int16_t, const Panel&) {
        b.bottom_label = string();
        b.top_label = string();
        if (version_ <= 2) {
            b.bar_height = scaled(b.bar_height, 100);
        }
        if (version_ <= 5) {
            // 20 pixels in horizontal units, rounded half up.
            b.bar_width = screen_width_ > 0
                              ? static_cast<int16_t>((400000 + screen_width_) / (2 * screen_width_))
                              : 0;
        }
    }

    void additions(TextBody& b, const uint8_t*, int16_t, const Panel& owner) {
        b.message = string();
        if (version_ <= 6) {
            // Up to version 6 the panel's colour replaces the one decoded from the body.
            b.background_colour = owner.background_colour;
        }
    }

    void additions(ListBody& b, const uint8_t*, int16_t, const Panel&) {
        // The array holds at least line_count entries even when the file
        // states a smaller capacity, so the lines always have a place.
        size_t entries = std::max(b.line_capacity, b.line_count);
        // With capacity 5 and 8 lines, 8 entries are made and all are read; with capacity 8 and 5
        // lines, the last three stay unset.
        charge(uint64_t{entries} * sizeof(FileString));
        b.lines.resize(entries);
        for (size_t i = 0; i < b.line_count; ++i) {
            b.lines[i] = string();
        }
    }

    void additions(PictureBody& b, const uint8_t*, int16_t, const Panel&) {
        // The picture lies inside the resource itself, so the control remembers the name the
        // resource was opened under, without trailing spaces, along with the data's offset.
        std::string name = opened_name_;
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        charge(name.size() + 1);
        b.file_name = std::move(name);
        // Must be taken before the data is read or skipped, while the position is still at its
        // first byte.
        b.picture_offset = src_.position();
        if (keep_picture_data) {
            charge(b.image_length);
            b.image_data.resize(b.image_length);
            read(b.image_data.data(), b.image_data.size());
        } else {
            skip(b.image_length);
        }
    }

    // Nothing is read from the file here; the rows are charged and reserved, and lines stays
    // empty.
    void additions(TextBoxBody& b, const uint8_t*, int16_t, const Panel&) {
        charge(uint64_t{b.rows} * sizeof(std::string));
        b.lines.reserve(b.rows);
    }

    // The three names come first for both graph kinds. A strip chart adds its own record and then
    // one record per trace.
    void additions(GraphBody& b, const uint8_t*, int16_t type, const Panel&) {
        b.graph_title = string();
        b.x_axis.axis_name = string();
        b.y_axis.axis_name = string();
        if (type == CONTROL_STRIP_CHART) {
            uint8_t image[records::STRIP_CHART_RECORD_SIZE] = {};
            charge(sizeof(StripChartRecord));
            read(image, sizeof image);
            StripChartRecord& chart = b.strip_chart.emplace();
            records::decode(image, chart);
            // The trace count comes from the raw record; the trace records follow it without gaps.
            uint16_t trace_count = records::strip_chart_trace_count(image);
            charge(uint64_t{trace_count} * sizeof(TraceRecord));
            chart.traces.reserve(trace_count);
            for (uint16_t i = 0; i < trace_count; ++i) {
                uint8_t timage[records::TRACE_RECORD_SIZE] = {};
                read(timage, sizeof timage);
                records::decode(timage, chart.traces.emplace_back());
            }
            // Sample buffers are not in the file; they start as zeros. Each is charged before it
            // is allocated: 4 traces of 100 points take 4 charges of 200 bytes.
            for (TraceRecord& t : chart.traces) {
                charge(uint64_t{chart.points} * sizeof(int16_t));
                t.history.assign(chart.points, 0);
            }
        }
        if (version_ <= 2) {
            b.plot_width = scaled(b.plot_width, 100);
            b.plot_height = scaled(b.plot_height, 100);
        }
    }

    // --- menu bars ---

    MenuBar menu_bar() {
        uint8_t image[records::MENU_BAR_RECORD_SIZE] = {};
        read(image, sizeof image);
        MenuBar bar;
        records::decode(image, bar);
        uint8_t menu_count = records::menu_bar_menu_count(image);
        skip_block();
        charge(uint64_t{menu_count} * sizeof(Menu));
        bar.menus.reserve(menu_count);
        for (int m = 0; m < menu_count; ++m) {
            Menu& menu = bar.menus.emplace_back();
            uint8_t mimage[records::MENU_RECORD_SIZE] = {};
            read(mimage, sizeof mimage);
            records::decode(mimage, menu);
            uint8_t item_count = records::menu_item_count(mimage);
            menu.title = string();
            skip_block();
            charge(uint64_t{item_count} * sizeof(MenuItem));
            menu.items.reserve(item_count);
            for (int i = 0; i < item_count; ++i) {
                MenuItem& item = menu.items.emplace_back();
                uint8_t iimage[records::MENU_ITEM_RECORD_SIZE] = {};
                read(iimage, sizeof iimage);
                records::decode(iimage, item);
                item.text = string();
                skip_block();
            }
        }
        return bar;
    }

    Source& source() { return src_; }

  private:
    // Not owned, and must outlive the reader. Two readers over one source share its position,
    // which load_from and read_resource_file use to switch readers after the header.
    Source& src_;
    // Zero while the header itself is read, since that step does not depend on it.
    uint16_t version_;
    int screen_width_;
    uint64_t budget_;
    uint64_t used_ = 0;
    std::string opened_name_;
};

// ---------------------------------------------------------------------------
// The header.

struct Header {
    uint16_t version = 0;
    uint16_t magic1 = 0;
    uint16_t magic2 = 0;
    // The counts are signed. A negative one acts like zero: loops over it do not run, and
    // load_from accepts no index for it.
    int16_t panel_count = 0;
    // Absolute offset of a table of u32 entries, each giving the absolute offset of an object.
    uint32_t panel_directory = 0;
    int16_t menu_bar_count = 0;
    uint32_t menu_bar_directory = 0;
    int16_t font_count = 0;
    uint32_t font_directory = 0;
    int16_t display_count = 0;
    uint32_t display_directory = 0;
};

// Expects the source to stand at its start. Data shorter than the header gives a read error, not
// "not a panel resource".
Header read_header(ObjectReader& r) {
    uint8_t h[HEADER_SIZE] = {};
    r.read(h, sizeof h);
    Header hd;
    hd.version = bytes::get_u16(h, 0);
    hd.magic1 = bytes::get_u16(h, 2);
    hd.magic2 = bytes::get_u16(h, 4);
    hd.panel_count = bytes::get_s16(h, 6);
    hd.panel_directory = bytes::get_u32(h, 8);
    hd.menu_bar_count = bytes::get_s16(h, 12);
    hd.menu_bar_directory = bytes::get_u32(h, 14);
    hd.font_count = bytes::get_s16(h, 18);
    hd.font_directory = bytes::get_u32(h, 20);
    hd.display_count = bytes::get_s16(h, 24);
    hd.display_directory = bytes::get_u32(h, 26);
    // Checked before the version, since in a foreign file the version field means nothing and
    // would give a misleading error.
    if (hd.magic1 != UIR_MAGIC1 || hd.magic2 != UIR_MAGIC2) {
        fail(UI_ERR_NOT_UIR);
    }
    if (hd.version > UIR_MAX_VERSION) {
        fail(UI_ERR_VERSION);
    }
    return hd;
}

// Seeks to entry i of a directory and reads the u32 offset there.
uint32_t directory_entry(ObjectReader& r, uint32_t directory, int i) {
    // Computed in 64 bits, so a directory offset near the u32 limit cannot wrap to a low address;
    // seek rejects it instead. Entry 3 of a directory at 1000 lies at 1012.
    r.seek(uint64_t{directory} + 4 * uint64_t(i));
    return r.u32();
}

// The first of these wins: the context's folder, a non-empty environment variable, then "fonts"
// under the program's directory or, if that is empty, under the platform data directory.
std::string font_directory_of(const LoadContext& ctx) {
    if (!ctx.font_dir.empty()) {
        return ctx.font_dir;
    }
    if (const char* env = std::getenv("DRAVIK_FONT_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    std::string dir = ctx.program_dir.empty() ? platform_data_dir() : ctx.program_dir;
    return dir + "/fonts";
}

// Reads a whole font file (at most 64 KiB, the most a font block holds).
bool read_font_file(const std::string& path, std::vector<uint8_t>& data) {
    FileSource f;
    if (!f.open(path) || f.size() == 0 || f.size() > 0xFFFF) {
        return false;
    }
    data.resize(static_cast<size_t>(f.size()));
    if (!f.read(data.data(), data.size())) {
        data.clear();
        return false;
    }
    return true;
}

// The display mode id inside a system font: the u16 at byte 126 is an
// offset within the data, and the u16 there is the id. -1 when the data
// is too short to hold it.
int font_display_mode(const std::vector<uint8_t>& data) {
    // The u16 at 126 occupies bytes 126 and 127, hence at least 128 bytes.
    if (data.size() < 128) {
        return -1;
    }
    size_t at = bytes::get_u16(data.data(), 126);
    // The id needs two bytes as well: in 200 bytes of data, offset 198 is the last that works.
    if (at + 2 > data.size()) {
        return -1;
    }
    return bytes::get_u16(data.data(), at);
}

// Steps 4 to 6: fonts, colour scheme, system font.
void take_fonts_and_scheme(ObjectReader& r, const Header& hd, LoadContext& ctx) {
    // Fonts beyond the available slots are ignored.
    int fonts = std::min<int>(hd.font_count, FONT_SLOT_COUNT);
    for (int i = 0; i < fonts; ++i) {
        FontSlot& slot = ctx.fonts[static_cast<size_t>(i)];
        if (slot.loaded()) {
            continue;
        }
        uint32_t at = directory_entry(r, hd.font_directory, i);
        if (at == 0) {
            continue;
        }
        r.seek(at);
        uint16_t n = r.u16();
        if (n == 0) {
            continue;
        }
        std::vector<uint8_t> data = r.data_block(n);
        if (i == 0) {
            // Slot 0 is the system font and is taken only if made for the current display mode. It
            // is not reported through on_font_loaded, unlike the other slots.
            if (font_display_mode(data) == ctx.display_mode.id) {
                slot.data = std::move(data);
            }
            continue;
        }
        slot.data = std::move(data);
        if (ctx.on_font_loaded) {
            ctx.on_font_loaded(i, slot);
        }
    }

    if (!ctx.scheme_loaded) {
        // A display entry with key 0 holds the colour scheme. The search does not stop at a hit,
        // so the last such entry decides.
        for (int j = 0; j < hd.display_count; ++j) {
            r.seek(directory_entry(r, hd.display_directory, j));
            if (r.u16() == 0) {
                uint8_t image[records::COLOUR_SCHEME_SIZE] = {};
                r.read(image, sizeof image);
                records::decode(image, ctx.scheme);
                ctx.scheme_loaded = true;
            }
        }
    }

    FontSlot& system = ctx.fonts[0];
    if (system.loaded()) {
        return;
    }
    // Second source for the system font: the display entry whose key matches the mode's font_key,
    // stored as key, length, data. A font_key of -1 skips the search.
    int key = ctx.display_mode.font_key;
    if (key != -1) {
        for (int j = 0; j < hd.display_count; ++j) {
            r.seek(directory_entry(r, hd.display_directory, j));
            if (r.u16() == key) {
                system.data = r.data_block(r.u16());
                break;
            }
        }
    }
    // Last resort is the font folder. Without a system font the whole load fails, even if the
    // requested object could be read.
    if (!system.loaded()) {
        system.file_name = system_font_file_name(ctx.display_mode.id);
        if (!read_font_file(font_directory_of(ctx) + "/" + system.file_name, system.data)) {
            fail(UI_ERR_SYSTEM_FONT);
        }
    }
}

// Steps 3 to 10 over an opened source.
LoadResult load_from(Source& src, std::string opened_name, int16_t index, ResourceKind kind,
                     LoadContext& ctx) {
    LoadResult result;
    try {
        ObjectReader r(src, 0, ctx.display_mode.width, ctx.allocation_budget, opened_name);
        Header hd = read_header(r);
        // A second reader is needed because the version is fixed at construction and becomes known
        // only from the header. It carries on over the same source.
        ObjectReader objects(src, hd.version, ctx.display_mode.width, ctx.allocation_budget,
                             opened_name);
        // Runs before the index check, so a request with a bad index can still add fonts and a
        // scheme to the context.
        take_fonts_and_scheme(objects, hd, ctx);
        bool panel = kind == ResourceKind::KIND_PANEL;
        int16_t count = panel ? hd.panel_count : hd.menu_bar_count;
        uint32_t directory = panel ? hd.panel_directory : hd.menu_bar_directory;
        // With a count of 0, index 0 is already greater than -1 and fails, before any directory
        // entry is read.
        if (index < 0 || index > count - 1) {
            fail(UI_ERR_BAD_INDEX);
        }
        objects.seek(directory_entry(objects, directory, index));
        if (panel) {
            result.panel = objects.panel();
        } else {
            result.menu_bar = objects.menu_bar();
        }
        // Reached only on success; a failed load leaves the previous file_version in place.
        ctx.file_version = hd.version;
    } catch (const LoadFailure& f) {
        // Drops anything partly filled, so an error comes with no object.
        result = LoadResult{};
        result.error = f.code;
    } catch (const std::bad_alloc&) {
        result = LoadResult{};
        result.error = UI_ERR_NO_MEMORY;
    } catch (const std::length_error&) {
        result = LoadResult{};
        result.error = UI_ERR_NO_MEMORY;
    }
    // Both readers hold their own copies of the name, so it can be moved out here, on success and
    // on failure alike.
    result.opened_name = std::move(opened_name);
    return result;
}

// A bare name qualifies for the second try in the program's directory.
bool qualifies_for_second_try(std::string_view name) {
    // "panel.uir" qualifies; "ui/panel.uir" does not because of its separator. An empty name
    // passes too, so load_resource tests for that itself.
    return name.size() <= 12 && name.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace

// Builds the one-line message for an error code, or an empty string for UI_OK, which load_resource
// takes as nothing to print. open_errno matters for open errors only, kind and index for a bad
// index only.
std::string load_problem(std::string_view file_name, int16_t code, int open_errno,
                         ResourceKind kind, int16_t index) {
    std::string why;
    switch (code) {
    case UI_OK:
        return {};
    case UI_ERR_FILE_OPEN:
        why = open_errno != 0 ? std::strerror(open_errno) : "not a regular file";
        break;
    case UI_ERR_NOT_UIR:
        why = "not a panel resource file";
        break;
    case UI_ERR_VERSION:
        why = "made by a newer version of the format than this program reads";
        break;
    case UI_ERR_FILE_READ:
        why = "damaged: it ends inside a record or points past its end";
        break;
    case UI_ERR_NO_MEMORY:
        why = "damaged: its records ask for more memory than a resource file may use";
        break;
    case UI_ERR_BAD_INDEX:
        why = std::string("it holds no ") +
              (kind == ResourceKind::KIND_PANEL ? "panel " : "menu bar ") + std::to_string(index);
        break;
    case UI_ERR_SYSTEM_FONT:
        why = "it holds no system font for this display mode, and none could be read from the "
              "font folder";
        break;
    default:
        why = "error " + std::to_string(code);
        break;
    }
    return "dravik: resource file " + std::string(file_name) + ": " + why;
}

// Tries the name as given, then a qualifying name in the program's directory, and loads from
// whichever opened. Any failure is described in result.problem and also printed to stderr.
LoadResult load_resource(std::string_view file_name, int16_t index, ResourceKind kind,
                         LoadContext& context) {
    FileSource file;
    std::string name(file_name);
    LoadResult result;
    if (name.empty() || !file.open(name)) {
        // The first name's reason is the one to tell: a second try that
        // fails too says nothing new.
        const int first_errno = errno;
        std::string dir = context.program_dir.empty() ? platform_data_dir() : context.program_dir;
        if (name.empty() || !qualifies_for_second_try(name) || dir.empty() ||
            !file.open(dir + "/" + name)) {
            result.error = UI_ERR_FILE_OPEN;
            if (qualifies_for_second_try(name) && !dir.empty()) {
                // The right side is built from the old name before it is appended: "a.uir" with
                // directory "/opt/x" becomes "a.uir (nor /opt/x/a.uir)".
                name += " (nor " + dir + "/" + name + ")";
            }
            result.problem = load_problem(name, result.error, first_errno, kind, index);
        } else {
            // From here on the name is the path that really opened; it goes into opened_name and
            // into picture controls.
            name = dir + "/" + name;
        }
    }
    if (result.error == UI_OK) {
        result = load_from(file, name, index, kind, context);
        // Set after load_from, whose result replaces the whole structure. The errno is 0 because
        // opening has succeeded.
        result.problem = load_problem(name, result.error, 0, kind, index);
    }
    if (!result.problem.empty()) {
        std::fprintf(stderr, "%s\n", result.problem.c_str());
    }
    return result;
}

// Opens no resource file: file_name serves as the recorded name only. Unlike load_resource, it
// neither fills in problem nor prints. The bytes are needed only during the call, since reads copy
// out of them.
LoadResult load_resource_from_memory(std::span<const uint8_t> bytes, std::string_view file_name,
                                     int16_t index, ResourceKind kind, LoadContext& context) {
    MemorySource src(bytes);
    return load_from(src, std::string(file_name), index, kind, context);
}

// Returns true only if this call loaded the font, so false also covers a slot that is already
// loaded or barred from disk.
bool load_font_from_disk(LoadContext& context, int slot) {
    if (slot < 0 || slot >= FONT_SLOT_COUNT) {
        return false;
    }
    FontSlot& f = context.fonts[static_cast<size_t>(slot)];
    if (f.loaded() || !f.may_load_from_disk) {
        return false;
    }
    // The system font's name follows from the display mode; other slots must already have their
    // file_name.
    if (slot == 0) {
        f.file_name = system_font_file_name(context.display_mode.id);
    }
    if (!read_font_file(font_directory_of(context) + "/" + f.file_name, f.data)) {
        // One try only: a font file that is missing stays missing.
        f.may_load_from_disk = false;
        return false;
    }
    if (slot != 0 && context.on_font_loaded) {
        context.on_font_loaded(slot, f);
    }
    return true;
}

// Reads every font, display entry, panel and menu bar under one shared budget. On failure out
// keeps its old content, because everything is gathered in a local object first.
int16_t read_resource_file(std::span<const uint8_t> bytes, int screen_width, ResourceFile& out,
                           uint64_t allocation_budget) {
    MemorySource src(bytes);
    try {
        ObjectReader hr(src, 0, screen_width, allocation_budget, "");
        Header hd = read_header(hr);
        ObjectReader r(src, hd.version, screen_width, allocation_budget, "");
        // Must be set before the first panel is read, or pictures would hold just an offset and no
        // data.
        r.keep_picture_data = true;
        ResourceFile file;
        file.version = hd.version;
        for (int i = 0; i < hd.font_count; ++i) {
            // An entry is added even where the directory holds 0, so positions in the list match
            // the file's font indices.
            FontEntry& e = file.fonts.emplace_back();
            uint32_t at = directory_entry(r, hd.font_directory, i);
            if (at != 0) {
                e.present = true;
                r.seek(at);
                e.font_data = r.data_block(r.u16());
            }
        }
        for (int j = 0; j < hd.display_count; ++j) {
            DisplayEntry& d = file.displays.emplace_back();
            r.seek(directory_entry(r, hd.display_directory, j));
            d.key = r.u16();
            // The key decides the layout that follows: a fixed colour scheme record for 0,
            // otherwise a length and font data.
            if (d.key == 0) {
                uint8_t image[records::COLOUR_SCHEME_SIZE] = {};
                r.read(image, sizeof image);
                records::decode(image, d.scheme);
            } else {
                d.font_data = r.data_block(r.u16());
            }
        }
        for (int i = 0; i < hd.panel_count; ++i) {
            r.seek(directory_entry(r, hd.panel_directory, i));
            file.panels.push_back(r.panel());
        }
        for (int i = 0; i < hd.menu_bar_count; ++i) {
            r.seek(directory_entry(r, hd.menu_bar_directory, i));
            file.menu_bars.push_back(r.menu_bar());
        }
        out = std::move(file);
    } catch (const LoadFailure& f) {
        return f.code;
    } catch (const std::bad_alloc&) {
        return UI_ERR_NO_MEMORY;
    } catch (const std::length_error&) {
        return UI_ERR_NO_MEMORY;
    }
    return UI_OK;
}

} // namespace uir
