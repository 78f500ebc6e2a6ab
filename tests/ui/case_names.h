#pragma once
// Names of parameterised test cases from the words that state their rule:
// "still invalid, then corrected" becomes StillInvalidThenCorrected.

#include <cctype>
#include <string>
#include <string_view>

namespace ui_test {

inline std::string case_name(std::string_view words) {
    std::string name;
    bool word_start = true;
    for (const char ch : words) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) == 0) {
            word_start = true;
            continue;
        }
        name.push_back(word_start ? static_cast<char>(std::toupper(c)) : ch);
        word_start = false;
    }
    return name;
}

} // namespace ui_test
