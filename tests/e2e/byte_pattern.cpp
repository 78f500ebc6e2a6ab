/*
 * Checks a list of byte values against a text pattern and prints such lists for messages.
 * match_bytes first has the pattern parsed into tokens, each a byte value or wildcard with a
 * repeat range, and then matches them recursively with backtracking. A malformed pattern ends
 * before any matching and fills `error`; a plain mismatch leaves `error` untouched, which is how a
 * caller tells the two apart.
 */
#include "tests/e2e/byte_pattern.h"

#include <cstdlib>
#include <sstream>

namespace {

// `7` becomes {7, 1, 1}, `7*` becomes {7, 0, -1} and `...` becomes {-1, 0, -1}. The -1 for any
// byte cannot clash with a real one, since parse accepts only 0 to 255.
struct Token {
    int byte = -1; // -1: any byte
    int min_count = 1;
    int max_count = 1; // -1: no upper bound
};

// `error` may be null. A blank pattern gives no tokens and so matches only an empty byte list.
bool parse(const std::string& pattern, std::vector<Token>& out, std::string* error) {
    std::istringstream in(pattern);
    std::string word;
    while (in >> word) {
        Token t;
        if (word == "...") {
            t.min_count = 0;
            t.max_count = -1;
            out.push_back(t);
            continue;
        }
        char* end = nullptr;
        // strtol stops at the first character that is not part of the number, so for `12{3}` it
        // gives 12 and `end` points at the suffix `{3}`.
        const long b = std::strtol(word.c_str(), &end, 10);
        if (end == word.c_str() || b < 0 || b > 255) {
            if (error != nullptr) {
                *error = "bad token '" + word + "'";
            }
            return false;
        }
        t.byte = static_cast<int>(b);
        const std::string rest(end);
        if (rest == "*") {
            t.min_count = 0;
            t.max_count = -1;
        } else if (rest == "+") {
            t.max_count = -1;
        } else if (rest.size() > 2 && rest.front() == '{' && rest.back() == '}') {
            char* k_end = nullptr;
            // The number must end exactly at the closing brace, so `{3x}` is rejected. A count of
            // 0 is accepted and matches no bytes.
            const long k = std::strtol(rest.c_str() + 1, &k_end, 10);
            if (k_end != rest.c_str() + rest.size() - 1 || k < 0) {
                if (error != nullptr) {
                    *error = "bad count in '" + word + "'";
                }
                return false;
            }
            t.min_count = t.max_count = static_cast<int>(k);
        } else if (!rest.empty()) {
            if (error != nullptr) {
                *error = "bad token '" + word + "'";
            }
            return false;
        }
        out.push_back(t);
    }
    return true;
}

// Backtracking match of tokens[ti..] against bytes[bi..]; patterns are short.
bool match_from(const std::vector<Token>& tokens, std::size_t ti, const std::vector<int>& bytes,
                std::size_t bi) {
    // Leftover bytes mean no match, because the pattern has to cover the whole stream.
    if (ti == tokens.size()) {
        return bi == bytes.size();
    }
    const Token& t = tokens[ti];
    std::size_t taken = 0;
    // Take the minimum first, then try every longer run.
    while (taken < static_cast<std::size_t>(t.min_count)) {
        if (bi + taken >= bytes.size() || (t.byte >= 0 && bytes[bi + taken] != t.byte)) {
            return false;
        }
        ++taken;
    }
    // Tries the shortest run first. For `7* 7` against 7 7, taking none leaves the second 7 over,
    // so the loop takes one and the rest then fits.
    for (;;) {
        if (match_from(tokens, ti + 1, bytes, bi + taken)) {
            return true;
        }
        // With `{k}` both bounds are equal, so the rest is tried just once.
        if (t.max_count >= 0 && taken >= static_cast<std::size_t>(t.max_count)) {
            return false;
        }
        if (bi + taken >= bytes.size() || (t.byte >= 0 && bytes[bi + taken] != t.byte)) {
            return false;
        }
        ++taken;
    }
}

} // namespace

bool match_bytes(const std::string& pattern, const std::vector<int>& bytes, std::string* error) {
    std::vector<Token> tokens;
    if (!parse(pattern, tokens, error)) {
        return false;
    }
    return match_from(tokens, 0, bytes, 0);
}

// For values from 0 to 255 the text is itself a pattern that matches exactly these bytes.
std::string bytes_text(const std::vector<int>& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            out += ' ';
        }
        out += std::to_string(bytes[i]);
    }
    return out;
}
