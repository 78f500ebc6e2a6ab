#pragma once
// Setting and removing environment variables in tests, on POSIX systems and
// on Windows alike (whose C library reads what _putenv_s sets).

#include <cstdlib>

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
