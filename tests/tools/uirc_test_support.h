#pragma once
// Helpers of the resource compiler tests: a scratch directory with the small
// files a description names, and compiling plus reading back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/uirc/compile.h"
#include "uir/model.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace uirc_test {

// A directory removed with everything in it when the object goes.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "uirc_test_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) {
            path_ = buf.data();
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream out(file(name), std::ios::binary);
        out << text;
    }

  private:
    std::string path_;
};

// A PCX picture of width x height: the header the toolkit checks, then
// arbitrary bytes (the compiler stores them without decoding).
inline std::vector<uint8_t> tiny_pcx(int width, int height) {
    std::vector<uint8_t> d(128, 0);
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 8;
    d[8] = static_cast<uint8_t>((width - 1) & 0xFF);
    d[9] = static_cast<uint8_t>((width - 1) >> 8);
    d[10] = static_cast<uint8_t>((height - 1) & 0xFF);
    d[11] = static_cast<uint8_t>((height - 1) >> 8);
    d[65] = 1;
    for (int i = 0; i < 40; ++i) {
        d.push_back(static_cast<uint8_t>(i * 7));
    }
    return d;
}

inline std::string read_text_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> read_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Writes `file` and reads the bytes back; false if either step fails.
inline bool write_and_read(const uir::ResourceFile& file, uir::ResourceFile& back) {
    std::vector<uint8_t> bytes;
    if (uir::write_resource(file, bytes).code != uir::UIR_WRITE_OK) {
        return false;
    }
    return uir::read_resource_file(bytes, 640, back) == uir::UI_OK;
}

} // namespace uirc_test
