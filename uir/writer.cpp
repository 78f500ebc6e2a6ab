/*
 * Turns a resource model into the bytes of a versioned binary file, in memory or on disk. The
 * writer reserves room for the header and four directories, appends fonts, display entries, panels
 * and menu bars while noting where each begins, then goes back and fills in the directories and
 * the header. Fixed-size parts go through the record encoders; strings and blocks follow them with
 * a u16 length in front. The model itself is not changed: values that an old version stores scaled
 * down are divided in copies. The first value the format cannot hold ends the run by an exception,
 * which becomes a result code and an empty output.
 */
#include "uir/writer.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <type_traits>

#include "uir/byte_io.h"
#include "uir/records.h"

namespace uir {

namespace {

// Leaves the writer at the first problem; caught in write_resource, never
// crosses the interface.
struct WriteFailure {
    // Handed to the caller unchanged as the code of the WriteResult.
    int16_t code;
    std::string message;
};

// Because this never returns, code after a check can rely on the checked condition, for instance
// when it narrows a length to 16 bits.
[[noreturn]] void fail(int16_t code, std::string message) {
    throw WriteFailure{code, std::move(message)};
}

// unique_ptr calls this only for a non-null pointer, so a failed fopen needs no special case. The
// result of fclose is dropped here, which is why write_resource_file closes its file by hand.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Good for one run: it keeps references, so the model, the output and the options must outlive it,
// and the output must start empty because offsets are counted from its first byte.
class Writer {
  public:
    Writer(const ResourceFile& file, std::vector<uint8_t>& out, const WriteOptions& options)
        : file_(file), out_(out), options_(options) {}

    void run() {
        version_ = file_.version;
        if (version_ > UIR_MAX_VERSION) {
            fail(UIR_WRITE_BAD_VERSION, "version " + std::to_string(version_) + " above 7");
        }
        // The directories come right after the header, so that the objects
        // follow in the order a reader meets them and a panel does not depend
        // on any byte of the menu bars behind it.
        check_count(file_.panels.size(), "panel directory");
        // The limit comes from the header, which stores each of the four counts as a signed 16-bit
        // number.
        check_count(file_.menu_bars.size(), "menu bar directory");
        check_count(file_.fonts.size(), "font directory");
        check_count(file_.displays.size(), "display directory");
        const size_t panel_dir = HEADER_SIZE;
        const size_t bar_dir = panel_dir + 4 * file_.panels.size();
        const size_t font_dir = bar_dir + 4 * file_.menu_bars.size();
        const size_t display_dir = font_dir + 4 * file_.fonts.size();
        // Directory entries take 4 bytes each. With 2 panels, 1 menu bar, 3 fonts and no displays,
        // the directories start 0, 8, 12 and 24 bytes after the header, and the first object also
        // lands at 24. The zeros are overwritten once the offsets are known.
        out_.assign(display_dir + 4 * file_.displays.size(), 0);

        std::vector<uint32_t> font_offsets;
        for (size_t i = 0; i < file_.fonts.size(); ++i) {
            const FontEntry& f = file_.fonts[i];
            if (!f.present) {
                // An absent font still takes its directory slot, so later fonts keep their index.
                // Offset 0 cannot be mistaken for a real font, since the header lies there.
                font_offsets.push_back(0);
                continue;
            }
            font_offsets.push_back(position());
            block(f.font_data, "font " + std::to_string(i));
        }

        std::vector<uint32_t> display_offsets;
        for (size_t i = 0; i < file_.displays.size(); ++i) {
            const DisplayEntry& d = file_.displays[i];
            display_offsets.push_back(position());
            u16(d.key);
            // The key decides the layout behind it: key 0 is followed by the 46-byte colour scheme
            // with no length, any other key by a length-prefixed block.
            if (d.key == 0) {
                uint8_t image[records::COLOUR_SCHEME_SIZE] = {};
                records::encode(d.scheme, image);
                raw(image, sizeof image);
            } else {
                block(d.font_data, "display entry " + std::to_string(i));
            }
        }

        std::vector<uint32_t> panel_offsets;
        for (size_t i = 0; i < file_.panels.size(); ++i) {
            panel_offsets.push_back(position());
            panel(file_.panels[i], "panel " + std::to_string(i));
        }

        std::vector<uint32_t> bar_offsets;
        for (size_t i = 0; i < file_.menu_bars.size(); ++i) {
            bar_offsets.push_back(position());
            menu_bar(file_.menu_bars[i], "menu bar " + std::to_string(i));
        }

        position(); // the whole file within u32 offsets
        // Every object has been appended by now, so the offsets are final. From here on bytes are
        // only overwritten in place.
        directory(panel_dir, panel_offsets);
        directory(bar_dir, bar_offsets);
        directory(font_dir, font_offsets);
        directory(display_dir, display_offsets);

        // This pointer holds only while the output does not grow; an append after this line could
        // move the buffer.
        uint8_t* h = out_.data();
        bytes::put_u16(h, 0, version_);
        bytes::put_u16(h, 2, UIR_MAGIC1);
        bytes::put_u16(h, 4, UIR_MAGIC2);
        // The casts in this header cannot turn a count negative, because check_count has limited
        // each to 32767.
        bytes::put_s16(h, 6, static_cast<int16_t>(panel_offsets.size()));
        bytes::put_u32(h, 8, static_cast<uint32_t>(panel_dir));
        bytes::put_s16(h, 12, static_cast<int16_t>(bar_offsets.size()));
        bytes::put_u32(h, 14, static_cast<uint32_t>(bar_dir));
        bytes::put_s16(h, 18, static_cast<int16_t>(font_offsets.size()));
        bytes::put_u32(h, 20, static_cast<uint32_t>(font_dir));
        bytes::put_s16(h, 24, static_cast<int16_t>(display_offsets.size()));
        bytes::put_u32(h, 26, static_cast<uint32_t>(display_dir));
    }

  private:
    // The offset at which the next appended byte will land. The limit is tested at each object's
    // start, so one object may run past it before the next call notices.
    uint32_t position() const {
        if (out_.size() > std::numeric_limits<uint32_t>::max()) {
            fail(UIR_WRITE_TOO_LARGE, "file longer than a u32 offset can reach");
        }
        return static_cast<uint32_t>(out_.size());
    }

    // The source must not lie inside the output itself, since growing the vector may move its
    // storage during the copy.
    void raw(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    void u16(uint16_t v) {
        uint8_t b[2];
        bytes::put_u16(b, 0, v);
        raw(b, 2);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        bytes::put_u32(b, 0, v);
        raw(b, 4);
    }

    // A u16 length and that many bytes.
    void block(const std::vector<uint8_t>& data, const std::string& where) {
        // Empty data is accepted and leaves just the length 0, unlike an empty string.
        if (data.size() > 0xFFFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": more than 65535 bytes");
        }
        u16(static_cast<uint16_t>(data.size()));
        raw(data.data(), data.size());
    }

    // Length 0 stands for no string, so a string that is present but empty is refused rather than
    // silently turned into an absent one. There is no terminator: "OK" takes 4 bytes, the length 2
    // and two characters.
    void string(const FileString& s, const std::string& where) {
        if (!s) {
            u16(0);
            return;
        }
        if (s->empty()) {
            fail(UIR_WRITE_UNREPRESENTABLE, where + ": an empty string is stored as no string");
        }
        if (s->size() > 0xFFFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": string longer than 65535 bytes");
        }
        u16(static_cast<uint16_t>(s->size()));
        raw(reinterpret_cast<const uint8_t*>(s->data()), s->size());
    }

    void skipped_block() {
        // The content is filler, 0xEE repeated, and only the length matters. With a size of 0 just
        // the two length bytes are written.
        u16(options_.skipped_block_size);
        out_.insert(out_.end(), options_.skipped_block_size, 0xEE);
    }

    static void check_count(size_t n, const std::string& where) {
        if (n > 0x7FFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": more than 32767 entries");
        }
    }

    // Fills a directory reserved at `at`.
    void directory(size_t at, const std::vector<uint32_t>& offsets) {
        for (size_t i = 0; i < offsets.size(); ++i) {
            bytes::put_u32(out_.data(), at + 4 * i, offsets[i]);
        }
    }

    // Undoes the multiplication by 100 of version 2 and older.
    int16_t hundredths(int16_t v, const std::string& where) const {
        // Dividing must lose nothing: 300 becomes 3 and -300 becomes -3, while 250 is refused
        // because 2 would come back as 200.
        if (v % 100 != 0) {
            fail(UIR_WRITE_UNREPRESENTABLE,
                 where + ": " + std::to_string(v) + " is not a multiple of 100 (version 2)");
        }
        return static_cast<int16_t>(v / 100);
    }
    int16_t halved(int16_t v, const std::string& where) const {
        // The remainder of a negative odd number is -1 in C++, so comparing with 0 catches -3 as
        // well as 3.
        if (v % 2 != 0) {
            fail(UIR_WRITE_UNREPRESENTABLE,
                 where + ": " + std::to_string(v) + " is odd (version 2 doubles it)");
        }
        return static_cast<int16_t>(v / 2);
    }

    void panel(const Panel& in, const std::string& where) {
        // Scaling and flag changes go into this copy, so the caller's panel keeps its values.
        Panel p = in;
        if (version_ <= 2) {
            // Negative positions are written unscaled: -1 stays -1, while 300 becomes 3. Width and
            // height have no such exception.
            if (p.left >= 0) {
                p.left = hundredths(p.left, where + " left");
            }
            if (p.top >= 0) {
                p.top = hundredths(p.top, where + " top");
            }
            p.width = hundredths(p.width, where + " width");
            p.height = hundredths(p.height, where + " height");
        }
        // The control count is a single byte up to version 6 and a u16 in version 7.
        size_t limit = version_ >= 7 ? 0xFFFF : 0xFF;
        if (p.controls.size() > limit) {
            fail(UIR_WRITE_TOO_LARGE,
                 where + ": too many controls for version " + std::to_string(version_));
        }
        // The loader clears the run-time flags and sets "accepts input".
        p.panel_flags = loaded_panel_flags(p.panel_flags);
        uint8_t image[records::PANEL_RECORD_SIZE] = {};
        records::encode(p, image, version_);
        // The image is always built at its full 60 bytes. Versions up to 6 take the first 58,
        // which leaves out the u16 count at the end.
        raw(image, records::panel_record_size(version_));
        string(p.title, where + " title");
        skipped_block();
        for (size_t i = 0; i < in.controls.size(); ++i) {
            control(in.controls[i], in, where + " control " + std::to_string(i));
        }
    }

    // Writes record, label, skipped block, then body, in that fixed order. Up to version 2 the
    // four positions are halved, not divided by 100 as the panel's are.
    void control(const Control& in, const Panel& owner, const std::string& where) {
        Control c = in;
        if (version_ <= 2) {
            c.label_left = halved(c.label_left, where + " label_left");
            c.label_top = halved(c.label_top, where + " label_top");
            c.left = halved(c.left, where + " left");
            c.top = halved(c.top, where + " top");
        }
        uint8_t image[records::CONTROL_RECORD_SIZE] = {};
        records::encode(c, image);
        raw(image, sizeof image);
        string(c.label, where + " label");
        skipped_block();
        // The unscaled original is enough here, because the copy differs only in positions already
        // written; body does its own scaling.
        body(in, owner, where);
    }

    void body(const Control& c, const Panel& owner, const std::string& where) {
        size_t file_size = records::body_file_size(c.type, version_);
        if (file_size == 0) {
            return; // type 13 or an inert type: nothing follows
        }
        // Compares which alternative the variant holds, not its content. Types that share an
        // alternative, such as graph and strip chart, pass equally, so the type is still handed on
        // to tell them apart.
        ControlBody expected = records::empty_body_for(c.type);
        if (expected.index() != c.body.index()) {
            fail(UIR_WRITE_UNREPRESENTABLE,
                 where + ": body does not match type " + std::to_string(c.type));
        }
        ControlBody b = c.body;
        if (version_ <= 2) {
            if (auto* g = std::get_if<GaugeBody>(&b)) {
                g->bar_height = hundredths(g->bar_height, where + " bar_height");
            }
            if (auto* g = std::get_if<GraphBody>(&b)) {
                g->plot_width = hundredths(g->plot_width, where + " plot_width");
                g->plot_height = hundredths(g->plot_height, where + " plot_height");
            }
        }
        // The buffer fits the largest body, the graph's 524 bytes. Only the part this version
        // stores is appended.
        uint8_t image[records::MAX_BODY_SIZE] = {};
        records::encode_body(b, c.type, image);
        raw(image, file_size);
        (void)owner;
        // Overload resolution on the held alternative picks what follows the fixed body, so a new
        // body type needs its own overload below. Visiting the original is fine because the scaled
        // fields are not written again.
        std::visit([&](const auto& body) { additions(body, c.type, where); }, c.body);
    }

    void additions(const std::monostate&, int16_t, const std::string&) {}
    void additions(const EntryBody& b, int16_t, const std::string& where) {
        // The text follows only when the data type is string; for other types not even a zero
        // length is written.
        if (b.data_type == VALUE_STRING) {
            string(b.default_value.text, where + " default_value");
        }
    }
    void additions(const SwitchBody& b, int16_t, const std::string& where) {
        string(b.on_text, where + " on_text");
        string(b.off_text, where + " off_text");
        if (b.data_type == VALUE_STRING) {
            string(b.on_value.text, where + " on_value");
            string(b.off_value.text, where + " off_value");
        }
    }
    void choices(const std::vector<Choice>& list, uint16_t data_type, const std::string& where) {
        // The count is one byte in the body, which has already been appended at this point.
        // Failing this late does no harm, as write_resource discards the output.
        if (list.size() > 0xFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": more than 255 choices");
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Choice& ch = list[i];
            std::string at = where + " choice " + std::to_string(i);
            // A string value replaces the 14-byte record instead of following it. Value "A" with
            // text "Yes" takes 3 + 5 = 8 bytes; a numeric value with the same text takes 14 + 5 =
            // 19.
            if (data_type == VALUE_STRING) {
                string(ch.value.text, at + " value");
            } else {
                uint8_t image[records::CHOICE_RECORD_SIZE] = {};
                records::encode(ch, image);
                raw(image, sizeof image);
            }
            string(ch.text, at + " text");
        }
    }
    void additions(const SelectorBody& b, int16_t, const std::string& where) {
        choices(b.choices, b.data_type, where);
    }
    void additions(const RingBody& b, int16_t, const std::string& where) {
        choices(b.choices, b.data_type, where);
    }
    void additions(const ButtonBody&, int16_t, const std::string&) {}
    void additions(const LedBody&, int16_t, const std::string&) {}
    void additions(const ToggleBody&, int16_t, const std::string&) {}
    void additions(const TextBoxBody&, int16_t, const std::string&) {}
    void additions(const GaugeBody& b, int16_t, const std::string& where) {
        string(b.bottom_label, where + " bottom_label");
        string(b.top_label, where + " top_label");
    }
    void additions(const TextBody& b, int16_t, const std::string& where) {
        string(b.message, where + " message");
    }
    void additions(const ListBody& b, int16_t, const std::string& where) {
        if (b.lines.size() < b.line_count) {
            fail(UIR_WRITE_UNREPRESENTABLE, where + ": fewer lines than line_count");
        }
        for (size_t i = 0; i < b.line_count; ++i) {
            string(b.lines[i], where + " line " + std::to_string(i));
        }
    }
    void additions(const PictureBody& b, int16_t, const std::string& where) {
        // Data in memory wins when its size matches, which includes a picture of length 0 with no
        // data. Reading from a file is left for empty data with a file name; data of the wrong
        // size is refused.
        if (b.image_data.size() == b.image_length) {
            raw(b.image_data.data(), b.image_data.size());
            return;
        }
        if (!b.image_data.empty() || b.file_name.empty()) {
            fail(UIR_WRITE_PICTURE, where + ": picture data does not match image_length");
        }
        // A picture as the loader records it: copy its bytes from the file.
        FilePtr f(std::fopen(b.file_name.c_str(), "rb"));
        // The order matters: the null test guards fseek, and the range test comes before the cast
        // because long has only 32 bits on some platforms.
        if (!f || b.picture_offset > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
            std::fseek(f.get(), static_cast<long>(b.picture_offset), SEEK_SET) != 0) {
            fail(UIR_WRITE_PICTURE, where + ": cannot read the picture from " + b.file_name);
        }
        size_t start = out_.size();
        // Reading straight into the grown output avoids a second buffer. The length is not 0 here,
        // since empty data of length 0 was handled above.
        out_.resize(start + b.image_length);
        if (std::fread(out_.data() + start, 1, b.image_length, f.get()) != b.image_length) {
            fail(UIR_WRITE_PICTURE, where + ": picture in " + b.file_name + " is short");
        }
    }
    void additions(const GraphBody& b, int16_t type, const std::string& where) {
        string(b.graph_title, where + " graph_title");
        string(b.x_axis.axis_name, where + " x axis name");
        string(b.y_axis.axis_name, where + " y axis name");
        if (type != CONTROL_STRIP_CHART) {
            return;
        }
        // A strip chart without a record gets a default one, so the 72 bytes are present in either
        // case.
        StripChartRecord chart = b.strip_chart.value_or(StripChartRecord{});
        if (chart.traces.size() > 0xFFFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": more than 65535 traces");
        }
        uint8_t image[records::STRIP_CHART_RECORD_SIZE] = {};
        records::encode(chart, image);
        raw(image, sizeof image);
        // The traces follow with no length of their own, as the record states their count. Three
        // traces make 72 + 3 * 8 = 96 bytes.
        for (const TraceRecord& t : chart.traces) {
            uint8_t timage[records::TRACE_RECORD_SIZE] = {};
            records::encode(t, timage);
            raw(timage, sizeof timage);
        }
    }

    // Writes depth first: the bar, then each menu followed at once by its own items. Menu and item
    // counts are single bytes, hence the limits of 255. Nothing here depends on the version.
    void menu_bar(const MenuBar& bar, const std::string& where) {
        if (bar.menus.size() > 0xFF) {
            fail(UIR_WRITE_TOO_LARGE, where + ": more than 255 menus");
        }
        uint8_t image[records::MENU_BAR_RECORD_SIZE] = {};
        records::encode(bar, image);
        raw(image, sizeof image);
        skipped_block();
        for (size_t m = 0; m < bar.menus.size(); ++m) {
            const Menu& menu = bar.menus[m];
            std::string at = where + " menu " + std::to_string(m);
            if (menu.items.size() > 0xFF) {
                fail(UIR_WRITE_TOO_LARGE, at + ": more than 255 items");
            }
            uint8_t mimage[records::MENU_RECORD_SIZE] = {};
            records::encode(menu, mimage);
            raw(mimage, sizeof mimage);
            string(menu.title, at + " title");
            skipped_block();
            for (size_t i = 0; i < menu.items.size(); ++i) {
                const MenuItem& item = menu.items[i];
                uint8_t iimage[records::MENU_ITEM_RECORD_SIZE] = {};
                records::encode(item, iimage);
                raw(iimage, sizeof iimage);
                // With a skipped block of size 0, an item with the text "Open" takes 24 + 6 + 2 =
                // 32 bytes.
                string(item.text, at + " item " + std::to_string(i) + " text");
                skipped_block();
            }
        }
    }

    const ResourceFile& file_;
    std::vector<uint8_t>& out_;
    const WriteOptions& options_;
    // Set at the start of run, before any helper that chooses a layout or scaling by it.
    uint16_t version_ = 0;
};

} // namespace

// On failure the output is left empty. It must not be one of the byte vectors inside the model,
// because it is cleared before the model is read.
WriteResult write_resource(const ResourceFile& file, std::vector<uint8_t>& out,
                           const WriteOptions& options) {
    out.clear();
    try {
        Writer(file, out, options).run();
    } catch (const WriteFailure& f) {
        // Drops the partial bytes, whose directories and header may still be zeros.
        out.clear();
        return {f.code, f.message};
    } catch (const std::bad_alloc&) {
        out.clear();
        return {UIR_WRITE_TOO_LARGE, "out of memory"};
    }
    return {};
}

WriteResult write_resource_file(const ResourceFile& file, const std::string& path,
                                const WriteOptions& options) {
    std::vector<uint8_t> bytes;
    // The whole image is built before the target is opened. A refused model therefore leaves an
    // existing file untouched, and pictures can be copied out of the very file that is about to be
    // replaced.
    WriteResult r = write_resource(file, bytes, options);
    if (r.code != UIR_WRITE_OK) {
        return r;
    }
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        return {UIR_WRITE_FILE, "cannot create " + path};
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        return {UIR_WRITE_FILE, "cannot write " + path};
    }
    // Closing flushes buffered bytes, so a full disk may show only here. Releasing the pointer
    // first keeps the deleter from closing the file a second time.
    if (std::fclose(f.release()) != 0) {
        return {UIR_WRITE_FILE, "cannot close " + path};
    }
    return {};
}

} // namespace uir
