#pragma once
// A path in the test scratch folder that belongs to the running test case
// alone: the test runner starts every case as a process of its own, side by
// side, so a fixed name would be written and removed by two cases at once.
// The name comes from the case, not the process, so that a death test's
// child (a new process running the same case) finds the same file.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

inline std::string scratch_path(const std::string& name) {
    std::string owner = "dravik";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        owner = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : owner) {
            if (c == '/') {
                c = '_';
            }
        }
    }
    return ::testing::TempDir() + owner + "-" + name;
}

// A new, empty folder of the test's own, "<prefix>" and six characters no
// other folder there has, made only for the owner as mkdtemp makes it; its
// path ('/' between its folders, as the programs write paths on every
// system), or "" when none could be made. It lies in /tmp on POSIX systems (a
// short path, for tests of the 79-character paths of the toolkit) and in the
// system's folder for temporary files on Windows. The caller removes it.
inline std::string make_scratch_dir(const std::string& prefix) {
    namespace fs = std::filesystem;
#ifdef _WIN32
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        return "";
    }
#else
    const fs::path base = "/tmp";
#endif
    static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) {
            name += CHARS[generator() % (sizeof CHARS - 1)];
        }
        const fs::path dir = base / name;
        std::error_code made;
        if (fs::create_directory(dir, made)) {
            fs::permissions(dir, fs::perms::owner_all, made);
            return made ? "" : dir.generic_string();
        }
        if (made && made != std::errc::file_exists) {
            return "";
        }
    }
    return "";
}
