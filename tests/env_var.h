#pragma once
// Setting and removing environment variables in tests, on POSIX systems and
// on Windows alike (whose C library reads what _putenv_s sets).

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
// Windows removes a variable set to "": set_env takes only values with text.
inline void set_env(const char* name, const char* value) {
    ::_putenv_s(name, value);
}
inline void unset_env(const char* name) {
    ::_putenv_s(name, "");
}
#else
inline void set_env(const char* name, const char* value) {
    ::setenv(name, value, 1);
}
inline void unset_env(const char* name) {
    ::unsetenv(name);
}
#endif

// Sets (or, for nullopt, removes) an environment variable for one test and
// puts back what was there when it goes.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        put(value);
    }
    ~EnvironmentValue() { put(old_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    void put(const std::optional<std::string>& value) const {
        if (value && !value->empty()) {
            set_env(name_, value->c_str());
        } else if (value) {
            put_empty();
        } else {
            unset_env(name_);
        }
    }
    // An empty value is a value on POSIX; Windows has none (it removes).
    void put_empty() const {
#ifdef _WIN32
        unset_env(name_);
#else
        ::setenv(name_, "", 1);
#endif
    }
    const char* name_;
    std::optional<std::string> old_;
};
