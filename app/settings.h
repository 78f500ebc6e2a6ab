#pragma once
// The settings that last from one run to the next: one small text file,
// $XDG_CONFIG_HOME/dravik/dravik.conf (else ~/.config/dravik/dravik.conf),
// of "key = value" lines. Blank lines and lines starting with '#' are kept
// as they are, and so are keys this version does not know, when the file is
// written again.
//
//   port        the last port that opened and answered
//   folder      the folder the file popup last chose a file in
//   scale       the window scale: 1 to 16, or "fit"
//   fullscreen  "yes" or "no"
//
// An empty value is no value. A setting given on the command line wins over
// the environment, which wins over the file, which wins over the default. A
// missing file is normal; a damaged or unreadable one is named once on
// standard error and ignored for the run (and left as it is). The file is
// written with the safe writer (diag/file_replace.h), and only when a value
// changed.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* SETTING_PORT = "port";
inline constexpr const char* SETTING_FOLDER = "folder";
inline constexpr const char* SETTING_SCALE = "scale";
inline constexpr const char* SETTING_FULLSCREEN = "fullscreen";

// The file's lines: `key` empty for a blank or comment line.
struct SettingsLine {
    std::string text;
    std::string key;
    std::string value;
};
using SettingsText = std::vector<SettingsLine>;

// `s` without the blanks and tabs around it (and a carriage return at its
// end): a line of a "key = value" text file, read on any system.
std::string_view trimmed(std::string_view s);

// Reads the file's text. False with "line N: why" in `error` for a line that
// is no "key = value", a key given twice, or a value the key cannot take.
bool parse_settings(std::string_view text, SettingsText& out, std::string& error);
// The text that holds `lines`, each ended by a line feed.
std::string format_settings(const SettingsText& lines);
// The value of `key`; empty when it has none.
std::string setting_value(const SettingsText& lines, std::string_view key);
// Gives `key` the value in its own line, or appends a line for it.
void set_setting_value(SettingsText& lines, std::string_view key, std::string_view value);

// The first value that is set (not empty), in order of precedence: e.g.
// the command line's, the environment's, the file's, the default.
std::string first_set(std::initializer_list<std::string_view> values);

// The file's place for the environment's XDG_CONFIG_HOME and HOME (either
// may be null); a relative XDG_CONFIG_HOME counts as unset. Empty when
// neither gives a place.
std::string settings_file_path(const char* xdg_config_home, const char* home);

// The file's place in a user's settings folder (user_folder's); empty for
// an empty folder.
std::string settings_file_in(const std::string& config_folder);

class LastingSettings {
  public:
    // Reads the file at `path`. A missing file gives no values and is
    // written when a value is set; a damaged or unreadable one gives no
    // values, is never written, and `problem` names it and says why.
    bool load(const std::string& path, std::string& problem);
    std::string value(std::string_view key) const { return setting_value(lines_, key); }
    // Sets a value; the file is written when the value changed. 0 (also
    // with nothing to write or no file to write), or the writer's negative
    // code; `problem` then says what failed, once for the run.
    int16_t set(std::string_view key, std::string_view value, std::string& problem);
    // Forgets everything: no values and no file (as --no-config).
    void clear() { *this = LastingSettings{}; }

  private:
    std::string path_;
    SettingsText lines_;
    bool writable_ = false;
    bool write_failed_ = false;
};

// The program's own settings; with no file loaded (tests, --no-config) it
// holds no values and writes nothing.
LastingSettings& lasting_settings();

// Reads the program's file from the environment's place; a problem is
// named on standard error.
void load_lasting_settings();

// Sets one of the program's settings; a failed write is named on standard
// error once.
void remember_setting(std::string_view key, std::string_view value);

// The port that opened and answered last. The port chooser remembers each
// port it opened and that answered the same way.
void settings_remember_port(const std::string& path);
std::string settings_port();

// Settings that change in the platform layers (the file popup's folder, the
// window's full screen) are looked at by this watcher after every pass of
// the event loop; connect_platform() sets it.
using SettingsWatcher = void (*)();
void set_settings_watcher(SettingsWatcher watcher);
void watch_lasting_settings();
