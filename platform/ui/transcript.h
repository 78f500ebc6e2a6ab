#pragma once
// The transcript of a run (DRAVIK_TRANSCRIPT): one line per happening,
// appended and flushed at once so that a run that ends abruptly keeps every
// line written so far.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class Transcript {
  public:
    // Opens `path` for appending. False when it cannot be opened.
    bool open(const char* path);
    void close();
    bool is_open() const { return file_ != nullptr; }

    // Writes `text` and a line feed, then flushes. Does nothing when closed.
    void line(std::string_view text);
    // "PREFIX: TEXT" with TEXT escaped (line feed as \n, backslash as \\).
    void line(std::string_view prefix, std::string_view text);

    // A text as transcript lines show it: line feed as "\n", backslash as "\\".
    static std::string escape(std::string_view text);
    // A text value of a `values` line: in double quotes, " and \ escaped.
    static std::string quote(std::string_view text);

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_holder_;
    std::FILE* file_ = nullptr;
};

} // namespace ui
