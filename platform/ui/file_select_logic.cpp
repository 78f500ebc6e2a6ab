/*
 * Answers a file popup's questions about directories, patterns and names from the file system,
 * keeping no state between calls. absolute_directory() produces the absolute, "/"-separated form
 * that list_directory() and decide_name() build on. A confirmed name passes through
 * decide_name()'s checks in a fixed order, and the first one that fails supplies the message shown
 * to the user.
 */
#include "platform/ui/file_select_logic.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ui {
namespace {

namespace fs = std::filesystem;

// True for a folder that is a root ("/", and on Windows "C:/").
bool is_root(const std::string& s) {
    // The root path of "/data" is "/", which differs from the whole, so just a path with nothing
    // after its root passes.
    return fs::path(s).root_path().generic_string() == s;
}

std::string without_trailing_slash(std::string s) {
    // "C:" without its slash would be the drive's current folder.
    while (s.size() > 1 && s.back() == '/' && !is_root(s)) {
        s.pop_back();
    }
    return s;
}

// A name that leaves the current folder: '/' anywhere, and where the system
// has them, its own separator and a drive ("sub\x.sig", "D:x.sig").
bool leaves_the_folder(std::string_view name) {
    return name.find('/') != std::string_view::npos ||
           name.find(static_cast<char>(fs::path::preferred_separator)) != std::string_view::npos ||
           fs::path(std::string(name)).has_root_name();
}

// Gives the part after the last dot of the last path component: "a.b.sig" gives "sig". A leading
// dot starts a name, so ".profile" has no extension, nor has "dir.d/name".
std::string extension_of(std::string_view name) {
    const size_t slash = name.find_last_of('/');
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return std::string(base.substr(dot + 1));
}

} // namespace

// The whole name must match, and letters compare with their case.
bool matches_pattern(std::string_view name, std::string_view pattern) {
    // Iterative match with one backtrack point for the last "*".
    size_t n = 0;
    size_t p = 0;
    size_t star = std::string_view::npos;
    size_t star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // A star first stands for nothing; its place is kept so that it can grow later.
            star = p++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // "*.sig" on "a.b.sig" fails at "b" after the first dot, then the star grows to "a.b"
            // and the rest fits.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string spec_extension(std::string_view file_spec) {
    std::string ext = extension_of(file_spec);
    if (ext.find_first_of("*?") != std::string::npos) {
        return {};
    }
    return ext;
}

// `out` is written on success alone, and select_file() relies on that.
bool absolute_directory(std::string_view directory, std::string& out) {
    std::error_code ec;
    fs::path p = directory.empty() ? fs::current_path(ec) : fs::path(std::string(directory));
    if (ec) {
        return false;
    }
    p = fs::absolute(p, ec);
    if (ec || !fs::is_directory(p, ec)) {
        return false;
    }
    // '/' between the folders on every system (Windows takes it as well).
    out = without_trailing_slash(p.lexically_normal().generic_string());
    return true;
}

bool list_directory(const std::string& directory, std::string_view pattern,
                    bool show_subdirectories, DirectoryListing& out) {
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec) {
        return false;
    }
    // Reset after the directory has opened, so a failure leaves the caller's listing as it was.
    out = DirectoryListing{};
    out.directory = without_trailing_slash(directory);
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // An entry whose type cannot be read counts as no directory and is matched as a file.
        std::error_code type_ec;
        if (entry.is_directory(type_ec)) {
            if (show_subdirectories) {
                out.subdirs.push_back(name);
            }
        } else if (matches_pattern(name, pattern)) {
            out.files.push_back(name);
        }
    }
    std::sort(out.subdirs.begin(), out.subdirs.end());
    std::sort(out.files.begin(), out.files.end());
    // Inserted after sorting, since a name such as "-old" sorts before "..".
    if (show_subdirectories && !is_root(out.directory)) {
        out.subdirs.insert(out.subdirs.begin(), "..");
    }
    return true;
}

// The decision starts as refused, so an early return needs just its text.
NameDecision decide_name(const std::string& directory, std::string_view name,
                         bool restrict_directory, std::string_view restrict_to_extension,
                         std::string_view added_extension) {
    NameDecision d;
    if (name.empty()) {
        d.text = "Please enter a file name !";
        return d;
    }
    if (name.size() > FILE_NAME_MAX) {
        d.text = "File name is longer than 79 characters !";
        return d;
    }
    // Tests the text alone. ".." holds no separator and gets past it, but is then refused as a
    // directory below.
    if (restrict_directory && leaves_the_folder(name)) {
        d.text = "Selection limited to the current directory !";
        return d;
    }
    fs::path p{std::string(name)};
    // An absolute name replaces the directory; "../b.sig" in "/data/sig" becomes "/data/b.sig"
    // once normalised.
    if (p.is_relative()) {
        p = fs::path(directory) / p;
    }
    std::string full = without_trailing_slash(p.lexically_normal().generic_string());
    std::error_code ec;
    // Checked before an extension is added, so that "logs" enters an existing folder instead of
    // becoming "logs.sig".
    if (fs::is_directory(full, ec)) {
        if (restrict_directory) {
            d.text = "Selection limited to the current directory !";
            return d;
        }
        d.kind = NameDecision::Kind::enter;
        d.path = full;
        return d;
    }
    // A pattern typed as a name ("*.sig") would make a file no pattern can
    // pick out again; the popup's own list already filters by pattern.
    if (fs::path(full).filename().string().find_first_of("*?") != std::string::npos) {
        d.text = "Wildcards * and ? cannot be part of a file name !";
        return d;
    }
    // Comes before the restriction, so that "test" completed to "test.sig" satisfies "sig".
    if (!added_extension.empty() && extension_of(full).empty()) {
        full += '.';
        full += added_extension;
    }
    if (!restrict_to_extension.empty() && extension_of(full) != restrict_to_extension) {
        char text[128];
        // A string_view need not end in a zero, hence the explicit length.
        std::snprintf(text, sizeof text, "Selection limited to files with \".%.*s\" extension",
                      static_cast<int>(restrict_to_extension.size()), restrict_to_extension.data());
        d.text = text;
        return d;
    }
    const fs::path parent = fs::path(full).parent_path();
    if (!fs::is_directory(parent, ec)) {
        d.text = "Directory does not exist !";
        return d;
    }
    // A short name can still exceed the limit once its directory is in front of it.
    if (full.size() > FILE_NAME_MAX) {
        d.text = "Path name is longer than 79 characters !";
        return d;
    }
    d.path = full;
    // Existence is asked of the completed path: "test" counts as existing when "test.sig" is
    // there.
    d.kind = fs::exists(full, ec) ? NameDecision::Kind::existing : NameDecision::Kind::new_name;
    return d;
}

} // namespace ui
