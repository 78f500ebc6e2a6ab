/*
 * Turns description text into JSON values and reads them with checks of kind, range and spelling,
 * throwing at the first fault with the path of the value concerned. parse_description comes first
 * and refuses repeated keys; a caller then wraps an object in JsonObject and fetches its fields by
 * name, which hands them with their paths to the free readers. JsonObject remembers the names it
 * has handed out, so finish must run after the last fetch. JsonObject and read_string refer into
 * the parsed tree, which therefore has to outlive them.
 */
#include "tools/uirc/json_view.h"

#include <cmath>
#include <functional>
#include <vector>

namespace uirc {

// DescriptionError has no base class, so a handler for std::exception does not catch it. Since
// this function does not return, callers need no return statement after it.
void fail(const std::string& path, std::string message) {
    throw DescriptionError{path, std::move(message)};
}

std::string json_kind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a real number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    // Binary and discarded values, the library's two remaining kinds, end up here.
    default:
        return "an unsupported value";
    }
}

std::string element_path(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string member_path(const std::string& path, std::string_view key) {
    // The root object has an empty path, so its fields start without a dot: "panels", not
    // ".panels".
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

namespace {

// Follows the parser through the nesting, so that a key seen a second time
// in the same object can be named by its path.
class DuplicateKeyWatch {
  public:
    // The parser calls this as it reads. open_ mirrors the brackets open at that moment, innermost
    // last: start events push a level and end events pop one.
    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            open_.emplace_back();
            break;
        case Json::parse_event_t::array_start:
            open_.emplace_back().array = true;
            break;
        case Json::parse_event_t::key: {
            Level& object = open_.back();
            object.key = parsed.get<std::string>();
            // insert gives false in `second` when the name is already in the set. The path is
            // built at once, because the levels change as parsing goes on.
            if (!object.keys.insert(object.key).second && !first_duplicate_) {
                first_duplicate_ = path_of_key();
            }
            break;
        }
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // The closed container is itself an element of whatever encloses it, so the pop has to
            // come before element_done: the parent's index moves on, not the dropped one.
            open_.pop_back();
            element_done();
            break;
        case Json::parse_event_t::value:
            element_done();
            break;
        }
        return true; // keep everything: the parse itself is unchanged
    }

    // The path of the first key given twice, if one was.
    const std::optional<std::string>& first_duplicate() const { return first_duplicate_; }

  private:
    struct Level {
        bool array = false;
        size_t index = 0;           // of the element being read, in an array
        std::string key;            // being read, in an object
        std::set<std::string> keys; // seen so far, in an object
    };

    void element_done() {
        // Object fields are not counted, and once the root value is complete nothing is open.
        if (!open_.empty() && open_.back().array) {
            ++open_.back().index;
        }
    }

    // For {"panels": [{"a": 1}, {"b": 1, "b": 2}]} the levels at the second "b" are key "panels",
    // index 1 and key "b", so the path grows from "panels" to "panels[1]" to "panels[1].b".
    std::string path_of_key() const {
        std::string path;
        for (const Level& level : open_) {
            path = level.array ? element_path(path, level.index) : member_path(path, level.key);
        }
        return path;
    }

    std::vector<Level> open_;
    std::optional<std::string> first_duplicate_;
};

} // namespace

Json parse_description(std::string_view text) {
    DuplicateKeyWatch watch;
    // The parser takes its callback by value; without std::ref a copy would record the duplicate
    // and `watch` would stay empty. A syntax error leaves from here, ahead of any repeated key.
    Json root = Json::parse(text.begin(), text.end(), std::ref(watch));
    if (watch.first_duplicate()) {
        fail(*watch.first_duplicate(), "field given twice");
    }
    return root;
}

namespace {

[[noreturn]] void wrong_kind(const Json& j, const std::string& path, const char* wanted) {
    fail(path, std::string("expected ") + wanted + ", got " + json_kind(j));
}

} // namespace

int64_t read_integer(const Json& j, const std::string& path, int64_t lo, int64_t hi) {
    int64_t v = 0;
    // The library counts unsigned values as integers too, so this test has to come first. A value
    // above INT64_MAX would turn negative in the cast and might then pass the range check.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) {
            fail(path, "value " + std::to_string(u) + " out of range " + std::to_string(lo) + ".." +
                           std::to_string(hi));
        }
        v = static_cast<int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
    } else if (j.is_string()) {
        // Hexadecimal codes read more naturally for colours and keys.
        const std::string& s = j.get_ref<const std::string&>();
        // One to eight digits may follow the prefix, so the largest value, 0xFFFFFFFF, fits an
        // int64_t. A plain "12" is refused as the wrong kind.
        if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) {
            wrong_kind(j, path, "an integer");
        }
        uint64_t u = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            char c = s[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) {
                fail(path, "\"" + s + "\" is not a hexadecimal number");
            }
            // "0x1F" gives 1, then 1 * 16 + 15 = 31.
            u = u * 16 + static_cast<uint64_t>(d);
        }
        v = static_cast<int64_t>(u);
    } else {
        wrong_kind(j, path, "an integer");
    }
    if (v < lo || v > hi) {
        fail(path, "value " + std::to_string(v) + " out of range " + std::to_string(lo) + ".." +
                       std::to_string(hi));
    }
    return v;
}

double read_number(const Json& j, const std::string& path) {
    // Integers pass here as well and are converted to double.
    if (!j.is_number()) {
        wrong_kind(j, path, "a number");
    }
    double d = j.get<double>();
    if (!std::isfinite(d)) {
        fail(path, "not a finite number");
    }
    return d;
}

bool read_bool(const Json& j, const std::string& path) {
    if (!j.is_boolean()) {
        wrong_kind(j, path, "a boolean");
    }
    return j.get<bool>();
}

const std::string& read_string(const Json& j, const std::string& path) {
    if (!j.is_string()) {
        wrong_kind(j, path, "a string");
    }
    return j.get_ref<const std::string&>();
}

std::string read_text(const Json& j, const std::string& path) {
    const std::string& s = read_string(j, path);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) {
            // For "é", bytes C3 A9, this is 0x03 << 6 = 0xC0 joined with 0x29, giving 0xE9. Two
            // bytes can encode up to 0x7FF, hence the check against 0xFF below.
            cp = (uint32_t{b} & 0x1F) << 6 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else {
            // The JSON parser accepted only valid UTF-8, so this is a code
            // point of three or four bytes: beyond what 8-bit fonts hold.
            fail(path, "character beyond code 255 in \"" + s + "\"");
        }
        if (cp > 0xFF) {
            fail(path, "character beyond code 255 in \"" + s + "\"");
        }
        if (cp == 0) {
            fail(path, "text contains a zero byte");
        }
        out.push_back(static_cast<char>(cp));
        i += n;
    }
    return out;
}

int read_choice(const Json& j, const std::string& path, std::initializer_list<const char*> names) {
    const std::string& s = read_string(j, path);
    int i = 0;
    std::string list;
    // The list for the message grows during the search. The result is a position, so reordering
    // the names changes what callers receive.
    for (const char* n : names) {
        if (s == n) {
            return i;
        }
        list += (i == 0 ? "" : ", ");
        list += std::string("\"") + n + "\"";
        ++i;
    }
    fail(path, "unknown value \"" + s + "\" (one of " + list + ")");
}

const Json& read_array(const Json& j, const std::string& path, size_t min_size, size_t max_size) {
    if (!j.is_array()) {
        wrong_kind(j, path, "an array");
    }
    if (j.size() < min_size || j.size() > max_size) {
        if (min_size == max_size) {
            fail(path, "expected " + std::to_string(min_size) + " elements, got " +
                           std::to_string(j.size()));
        }
        fail(path, "expected " + std::to_string(min_size) + " to " + std::to_string(max_size) +
                       " elements, got " + std::to_string(j.size()));
    }
    return j;
}

// `path` has been moved from by the time the body runs, so the body must use path_.
JsonObject::JsonObject(const Json& j, std::string path) : json_(j), path_(std::move(path)) {
    if (!j.is_object()) {
        wrong_kind(j, path_, "an object");
    }
}

std::string JsonObject::field_path(std::string_view key) const {
    return member_path(path_, key);
}

// Does not mark the field as taken: one that is merely tested for still fails in finish.
bool JsonObject::has(std::string_view key) const {
    return json_.contains(std::string(key));
}

// A field that is present but null counts as found, so the getters below reject it instead of
// using their fallback.
const Json* JsonObject::find(std::string_view key) {
    auto it = json_.find(std::string(key));
    if (it == json_.end()) {
        return nullptr;
    }
    taken_.emplace(key);
    return &*it;
}

const Json& JsonObject::require(std::string_view key) {
    const Json* j = find(key);
    if (j == nullptr) {
        fail(field_path(key), "missing required field");
    }
    return *j;
}

// The fallback is returned without a range check, so a caller may pass one outside lo..hi to
// recognise an absent field.
int64_t JsonObject::integer(std::string_view key, int64_t fallback, int64_t lo, int64_t hi) {
    const Json* j = find(key);
    return j ? read_integer(*j, field_path(key), lo, hi) : fallback;
}

int64_t JsonObject::required_integer(std::string_view key, int64_t lo, int64_t hi) {
    return read_integer(require(key), field_path(key), lo, hi);
}

bool JsonObject::boolean(std::string_view key, bool fallback) {
    const Json* j = find(key);
    return j ? read_bool(*j, field_path(key)) : fallback;
}

std::optional<std::string> JsonObject::text(std::string_view key) {
    const Json* j = find(key);
    if (j == nullptr) {
        return std::nullopt;
    }
    return read_text(*j, field_path(key));
}

std::string JsonObject::required_text(std::string_view key) {
    return read_text(require(key), field_path(key));
}

int JsonObject::choice(std::string_view key, int fallback,
                       std::initializer_list<const char*> names) {
    const Json* j = find(key);
    return j ? read_choice(*j, field_path(key), names) : fallback;
}

// The nested object keeps its own record of taken fields and needs its own finish; the parent's
// finish checks just the key that holds it.
JsonObject JsonObject::object(std::string_view key) {
    return JsonObject(require(key), field_path(key));
}

// Stops at the first unknown field. The library keeps keys sorted, so that is the first by name,
// not by place in the text.
void JsonObject::finish() const {
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        if (!taken_.contains(it.key())) {
            fail(field_path(it.key()), "unknown field");
        }
    }
}

} // namespace uirc
