/*
 * Keeps settings as the lines of a small text file, so that one value can change while the other
 * lines are written back as they were read. parse_settings turns the text into lines, and a single
 * bad line refuses the whole text. LastingSettings::load decides whether the file may be written
 * later; set changes the lines in memory and then, if allowed, writes all of them out. The free
 * functions at the end work on one shared LastingSettings object, so loading comes before values
 * are asked for or remembered.
 */
#include "app/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/error_codes.h"
#include "diag/file_replace.h"
#include "platform/folders.h"

namespace {

// A file larger than this is no settings file of ours.
constexpr std::uintmax_t LARGEST_FILE = 64 * 1024;

// Why `value` does not suit `key`; empty when it does (or the key is not ours).
std::string refusal(std::string_view key, std::string_view value) {
    // Checked ahead of the keys, so that "scale =" counts as unset and does not get the whole file
    // refused.
    if (value.empty()) {
        return {};
    }
    if (key == SETTING_SCALE) {
        if (value == "fit") {
            return {};
        }
        const std::string v(value);
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "4x" leaves end on 'x' and is
        // refused. It would accept a sign, hence the look at v[0], which exists because an empty
        // value has already returned. A number too large for long comes back as LONG_MAX or
        // LONG_MIN and fails the range.
        return *end == '\0' && n >= 1 && n <= 16 && v[0] != '+' && v[0] != '-'
                   ? std::string()
                   : "scale takes 1 to 16 or fit";
    }
    if (key == SETTING_FULLSCREEN) {
        return value == "yes" || value == "no" ? std::string() : "fullscreen takes yes or no";
    }
    return {};
}

std::string line_text(std::string_view key, std::string_view value) {
    return std::string(key) + " = " + std::string(value);
}

} // namespace

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool parse_settings(std::string_view text, SettingsText& out, std::string& error) {
    out.clear();
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A line feed at the very end leaves nothing to read, so "a = 1\n" is one line, not two.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::string_view line = trimmed(raw);
        SettingsLine entry{std::string(raw), {}, {}};
        if (!line.empty() && line[0] != '#') {
            const size_t eq = line.find('=');
            const std::string_view key =
                eq == std::string_view::npos ? "" : trimmed(line.substr(0, eq));
            // A line without '=' was given an empty key, so this refuses both "abc" and "= 5", and
            // eq is a real position below. A zero byte would end the C string that refusal() hands
            // to strtol and hide whatever follows it.
            if (key.empty() || raw.find('\0') != std::string_view::npos) {
                error = "line " + std::to_string(number) + ": not a \"key = value\" line";
                return false;
            }
            entry.key = key;
            // The split is at the first '=', so "port = a=b" has the value "a=b".
            entry.value = trimmed(line.substr(eq + 1));
            if (const std::string why = refusal(entry.key, entry.value); !why.empty()) {
                error = "line " + std::to_string(number) + ": " + why;
                return false;
            }
            // Blank and comment lines have an empty key and cannot match here, since entry.key is
            // not empty.
            for (const SettingsLine& earlier : out) {
                if (earlier.key == entry.key) {
                    error = "line " + std::to_string(number) + ": " + entry.key + " given twice";
                    return false;
                }
            }
        }
        out.push_back(std::move(entry));
    }
    return true;
}

std::string format_settings(const SettingsText& lines) {
    std::string text;
    for (const SettingsLine& line : lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

namespace {

const SettingsLine* find_line(const SettingsText& lines, std::string_view key) {
    for (const SettingsLine& line : lines) {
        // `key` must not be empty: it would match the first blank or comment line.
        if (line.key == key) {
            return &line;
        }
    }
    return nullptr;
}

} // namespace

std::string setting_value(const SettingsText& lines, std::string_view key) {
    const SettingsLine* line = find_line(lines, key);
    return line != nullptr ? line->value : std::string();
}

void set_setting_value(SettingsText& lines, std::string_view key, std::string_view value) {
    for (SettingsLine& line : lines) {
        if (line.key == key) {
            line.value = value;
            // The line is written anew, so "scale=2" set to 4 becomes "scale = 4". The value is
            // not checked here; it has to be one that refusal() accepts, or the next load refuses
            // the file.
            line.text = line_text(key, value);
            return;
        }
    }
    lines.push_back({line_text(key, value), std::string(key), std::string(value)});
}

std::string first_set(std::initializer_list<std::string_view> values) {
    for (const std::string_view v : values) {
        if (!v.empty()) {
            return std::string(v);
        }
    }
    return {};
}

std::string settings_file_in(const std::string& config_folder) {
    return config_folder.empty() ? std::string() : config_folder + "/dravik/dravik.conf";
}

std::string settings_file_path(const char* xdg_config_home, const char* home) {
    return settings_file_in(xdg_user_folder(UserFolderKind::config, xdg_config_home, home));
}

bool LastingSettings::load(const std::string& path, std::string& problem) {
    clear();
    path_ = path;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested before ec, because a missing file may set ec as well.
    if (status.type() == std::filesystem::file_type::not_found) {
        writable_ = true;
        return true;
    }
    std::string reason;
    std::ifstream in;
    if (ec) {
        reason = ec.message();
    } else if (!std::filesystem::is_regular_file(status)) {
        // A failed file_size returns the largest uintmax_t and sets ec, so this branch is taken
        // and ec tells the two reasons apart.
        reason = "not a regular file";
    } else if (std::filesystem::file_size(path, ec) > LARGEST_FILE || ec) {
        reason = ec ? ec.message() : "too large";
    } else {
        in.open(path, std::ios::binary);
        if (!in) {
            reason = std::strerror(errno);
        }
    }
    if (reason.empty()) {
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            reason = "cannot be read";
        } else if (!parse_settings(text.str(), lines_, reason)) {
            // Lines ahead of the bad one are already in lines_; dropping them keeps a damaged file
            // from being half used.
            lines_.clear();
        } else {
            writable_ = true;
            return true;
        }
    }
    // writable_ is still false from clear(), so later values stay in memory and the file is left
    // alone.
    problem = path + ": " + reason + "; the file is ignored";
    return false;
}

int16_t LastingSettings::set(std::string_view key, std::string_view value, std::string& problem) {
    // Asked after every pass of the event loop: no allocation when nothing changed.
    const SettingsLine* line = find_line(lines_, key);
    // A key without a line counts as empty, so setting it to empty adds no line.
    if (line != nullptr ? line->value == value : value.empty()) {
        return common::UI_OK;
    }
    // Memory changes before the write. After a failed write the same value counts as unchanged and
    // is not tried again, but the next change writes all lines, this one included.
    set_setting_value(lines_, key, value);
    if (!writable_) {
        return common::UI_OK;
    }
    std::error_code ec;
    // A failure here does not end the attempt: the write below decides the result, and ec only
    // adds detail to the message.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    const int16_t rc = replace_file_contents(path_, format_settings(lines_));
    if (rc != common::UI_OK && !write_failed_) {
        write_failed_ = true;
        problem = path_ + ": the settings cannot be written" +
                  (ec ? " (" + ec.message() + ")" : std::string());
    }
    return rc;
}

LastingSettings& lasting_settings() {
    static LastingSettings settings;
    return settings;
}

void load_lasting_settings() {
    const std::string path = settings_file_in(user_folder(UserFolderKind::config));
    std::string problem;
    if (path.empty()) {
        lasting_settings().clear();
    } else if (!lasting_settings().load(path, problem)) {
        std::fprintf(stderr, "dravik: %s\n", problem.c_str());
    }
}

void remember_setting(std::string_view key, std::string_view value) {
    std::string problem;
    // After the first failed write, set() still returns the code but leaves `problem` empty, so
    // the code alone does not call for a message.
    if (lasting_settings().set(key, value, problem) != 0 && !problem.empty()) {
        std::fprintf(stderr, "dravik: %s\n", problem.c_str());
    }
}

void settings_remember_port(const std::string& path) {
    remember_setting(SETTING_PORT, path);
}

std::string settings_port() {
    return lasting_settings().value(SETTING_PORT);
}

namespace {
SettingsWatcher settings_watcher = nullptr;
}

void set_settings_watcher(SettingsWatcher watcher) {
    settings_watcher = watcher;
}

void watch_lasting_settings() {
    if (settings_watcher != nullptr) {
        settings_watcher();
    }
}
