/*
 * Appends text lines to a file through a non-owning pointer that doubles as the open flag;
 * escaping keeps each prefixed text on one line, while the single-argument writer passes text
 * through raw.
 */
#include "platform/ui/transcript.h"

namespace ui {

bool Transcript::open(const char* path) {
    // Closing first means a failed or empty-path open also ends the previous transcript.
    close();
    if (path == nullptr || *path == '\0') {
        return false;
    }
    file_holder_.reset(std::fopen(path, "a"));
    file_ = file_holder_.get();
    return file_ != nullptr;
}

void Transcript::close() {
    file_holder_.reset();
    file_ = nullptr;
}

void Transcript::line(std::string_view text) {
    if (file_ == nullptr) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void Transcript::line(std::string_view prefix, std::string_view text) {
    std::string s(prefix);
    s += ": ";
    s += escape(text);
    line(s);
}

std::string Transcript::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // Doubling keeps a typed backslash followed by n (written as \\n) distinct from a real
            // line feed (written as \n).
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Transcript::quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace ui
