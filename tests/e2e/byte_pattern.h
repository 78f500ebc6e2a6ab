#pragma once
// A small pattern language for the command bytes a run sent, so that a test
// can state the exact bytes of each handler while leaving the number of
// acquisitions between them open.
//
// Tokens, separated by blanks:
//   N      the byte N (decimal)
//   N*     the byte N, any number of times (also none)
//   N+     the byte N, once or more
//   N{k}   the byte N, exactly k times
//   ...    any bytes (also none)
// The whole stream must match the whole pattern.

#include <string>
#include <vector>

// True when `bytes` matches `pattern`. A malformed pattern never matches and
// sets `error`.
bool match_bytes(const std::string& pattern, const std::vector<int>& bytes, std::string* error);

// The bytes as decimal numbers separated by blanks, for failure messages.
std::string bytes_text(const std::vector<int>& bytes);
