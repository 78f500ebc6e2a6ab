#pragma once
// A hand-made resource file for tests that must not trust the writer: bytes
// are laid down one field at a time, so a reader test checks the reader
// against the file layout itself.

#include <cstdint>
#include <string>
#include <vector>

namespace uir_test {

class ByteBuilder {
  public:
    std::vector<uint8_t> bytes;

    size_t size() const { return bytes.size(); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    // A stored string: u16 length and the text with its zero byte.
    void str(const std::string& text) {
        u16(static_cast<uint16_t>(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        u8(0);
    }
    void no_string() { u16(0); }
    // A skipped block with some content.
    void skipped(size_t n) {
        u16(static_cast<uint16_t>(n));
        bytes.insert(bytes.end(), n, 0xEE);
    }
    // A record image of n bytes to be filled with set16 / set8 at offsets.
    size_t record(size_t n) {
        size_t at = bytes.size();
        zeros(n);
        return at;
    }
    void set8(size_t at, uint8_t v) { bytes[at] = v; }
    void set16(size_t at, uint16_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void set32(size_t at, uint32_t v) {
        set16(at, static_cast<uint16_t>(v));
        set16(at + 2, static_cast<uint16_t>(v >> 16));
    }

    // A header for one panel (or one menu bar) whose directory entry follows
    // the header directly and whose object follows that entry. No fonts and
    // no display entries.
    void header_for_one(uint16_t version, bool menu_bar = false) {
        u16(version);
        u16(0xB607);
        u16(0xF9A2);
        u16(menu_bar ? 0 : 1); // panel_count
        u32(30);               // panel_directory
        u16(menu_bar ? 1 : 0); // menu_bar_count
        u32(30);               // menu_bar_directory
        u16(0);
        u32(0);
        u16(0);
        u32(0);
        u32(34); // the one directory entry
    }

    // A panel record of the version's size with `count` controls, a title
    // and a skipped block; returns the record's offset.
    size_t panel(uint16_t version, uint16_t count, uint16_t background = 0x0F07) {
        size_t at = record(version >= 7 ? 60 : 58);
        if (version >= 7) {
            set16(at + 58, count);
        } else {
            set8(at + 1, static_cast<uint8_t>(count));
        }
        set16(at + 14, background);
        str("Panel");
        skipped(3);
        return at;
    }

    // A control record of `type` with a label and a skipped block; returns
    // the record's offset. The body follows.
    size_t control(int16_t type, int16_t id) {
        size_t at = record(46);
        set16(at + 0, static_cast<uint16_t>(type));
        set16(at + 16, static_cast<uint16_t>(id));
        for (size_t p = 18; p < 30; ++p) {
            set8(at + p, 0xAB); // pointer bytes: ignored by the reader
        }
        str("L" + std::to_string(id));
        skipped(2);
        return at;
    }
};

} // namespace uir_test
