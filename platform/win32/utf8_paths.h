#pragma once
// Paths and texts cross into Windows as UTF-16 and come back as UTF-8: the
// program keeps UTF-8 everywhere and converts only at the system's edge.

#include <string>

namespace win32 {

// Invalid UTF-8 converts to an empty text.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

// The system's message for an error number, in UTF-8, without the line end.
std::string error_text(unsigned long error);

} // namespace win32
