#pragma once
// Reading a JSON description with the path of every value at hand, so that
// each complaint names the exact place ("panels[0].controls[3].type: ...").
//
// The readers throw DescriptionError; compile_description catches it at its
// boundary and turns it into a result, so nothing escapes the compiler.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace uirc {

using Json = nlohmann::json;

struct DescriptionError {
    std::string path;
    std::string message;
};

[[noreturn]] void fail(const std::string& path, std::string message);

// "an integer", "a string", ... for messages.
std::string json_kind(const Json& j);

// The path of element i of the array at `path`.
std::string element_path(const std::string& path, size_t i);
// The path of field `key` of the object at `path`.
std::string member_path(const std::string& path, std::string_view key);

// Parses a description. A syntax error throws the JSON library's exception;
// a key given twice in one object (which the library would let the later
// one win silently) throws DescriptionError with the key's path.
Json parse_description(std::string_view text);

// Scalar readers for a value at `path`.
int64_t read_integer(const Json& j, const std::string& path, int64_t lo, int64_t hi);
double read_number(const Json& j, const std::string& path);
bool read_bool(const Json& j, const std::string& path);
const std::string& read_string(const Json& j, const std::string& path);
// A text as the files store it: UTF-8 turned into 8-bit character codes
// (code points up to 255); a zero byte or a larger code point is an error.
std::string read_text(const Json& j, const std::string& path);
// One of `names` (exact match); returns its position in the list.
int read_choice(const Json& j, const std::string& path, std::initializer_list<const char*> names);
// An array, checked for its length.
const Json& read_array(const Json& j, const std::string& path, size_t min_size = 0,
                       size_t max_size = SIZE_MAX);

// An object whose fields are taken one by one; finish() rejects any field
// that was not taken, so a misspelt field never passes silently.
class JsonObject {
  public:
    JsonObject(const Json& j, std::string path);

    const std::string& path() const { return path_; }
    std::string field_path(std::string_view key) const;

    bool has(std::string_view key) const;
    // The field, or nullptr when absent; marks it as taken.
    const Json* find(std::string_view key);
    // The field; an error when absent.
    const Json& require(std::string_view key);

    int64_t integer(std::string_view key, int64_t fallback, int64_t lo, int64_t hi);
    int64_t required_integer(std::string_view key, int64_t lo, int64_t hi);
    bool boolean(std::string_view key, bool fallback);
    std::optional<std::string> text(std::string_view key);
    std::string required_text(std::string_view key);
    int choice(std::string_view key, int fallback, std::initializer_list<const char*> names);
    JsonObject object(std::string_view key);

    // Every field must have been taken.
    void finish() const;

  private:
    const Json& json_;
    std::string path_;
    std::set<std::string, std::less<>> taken_;
};

} // namespace uirc
