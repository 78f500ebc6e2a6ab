#pragma once
// Shared by the tools' getopt_long loops: the option word that getopt_long
// has just refused (after it returned '?' or ':'), for a message that names
// it as the user typed it.

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// An argv for getopt_long made from a list of words (the words are owned
// here), with getopt's scan reset and its own messages off, so that a
// caller can parse any number of lists in turn.
class GetoptWords {
  public:
    GetoptWords(const char* program, const std::vector<std::string>& args) : words_(args) {
        words_.insert(words_.begin(), program);
        for (std::string& w : words_) {
            pointers_.push_back(w.data());
        }
        pointers_.push_back(nullptr);
        opterr = 0;
        optind = 0;
    }
    GetoptWords(const GetoptWords&) = delete;
    GetoptWords& operator=(const GetoptWords&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// Ends a complaint about the command line that --help answers.
inline constexpr const char* SEE_HELP = " (see --help)";

inline std::string refused_option_word(char* const* argv) {
    const std::string word = optind > 0 ? argv[optind - 1] : "";
    if (word.rfind("--", 0) == 0) {
        return word.substr(0, word.find('='));
    }
    if (optopt > 0 && optopt < 128) {
        return std::string("-") + static_cast<char>(optopt);
    }
    return word;
}

// What every tool says of an option it does not know, in one wording.
inline std::string unknown_option_text(char* const* argv) {
    return "unknown option '" + refused_option_word(argv) + "'" + SEE_HELP;
}

// True when getopt_long refused a long option because it was given a value
// it does not take ("--help=x"), not because it is unknown.
inline bool refused_for_its_value(char* const* argv) {
    const std::string word = optind > 0 ? argv[optind - 1] : "";
    return optopt != 0 && word.rfind("--", 0) == 0 && word.find('=') != std::string::npos;
}

// Ends a tool's run: what it printed is flushed, and a write to standard
// output that failed (a full disk, a closed file) is told on standard error
// and turns a success into status 1, so that a script does not take a lost
// listing for a good one.
inline int finish_standard_output(const char* program, int status) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return status;
    }
    // Set by the flush, or left by the write that failed before it.
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", program,
                 reason != 0 ? ": " : "", reason != 0 ? std::strerror(reason) : "");
    return status == 0 ? 1 : status;
}
