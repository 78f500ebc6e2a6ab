#pragma once
// A path in the test scratch folder that belongs to the running test case
// alone: the test runner starts every case as a process of its own, side by
// side, so a fixed name would be written and removed by two cases at once.
// The name comes from the case, not the process, so that a death test's
// child (a new process running the same case) finds the same file.

#include <gtest/gtest.h>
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
