// Where the program keeps the user's settings and what a run leaves, and
// the folders it makes there: on Windows with drive letters and
// backslashes, where a folder is never made for the drive itself.

#include "platform/folders.h"
#include "tests/env_var.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(UserFolders, AbsolutePathsAsTheSystemReadsThem) {
    struct Case {
        const char* path;
        bool absolute;
    };
    const Case everywhere[] = {
        {"/home/u", true}, {"home/u", false}, {"", false}, {".", false}, {nullptr, false}};
    for (const Case& c : everywhere) {
        EXPECT_EQ(absolute_path(c.path), c.absolute) << (c.path ? c.path : "(null)");
    }
#ifdef _WIN32
    const Case windows[] = {{"C:\\Users\\u", true},
                            {"c:/Users/u", true},
                            {"\\\\server\\share", true},
                            {"C:Users", false},
                            {"1:\\x", false}};
    for (const Case& c : windows) {
        EXPECT_EQ(absolute_path(c.path), c.absolute) << c.path;
    }
#endif
}

TEST(UserFolders, MakesEveryMissingFolderAndRefusesAFileInTheWay) {
    // The test folder is a drive path with backslashes on Windows.
    const std::string base = ::testing::TempDir() + "dravik-user-folders";
    fs::remove_all(base);
    // A user's name in the path, in UTF-8 as every path of the program.
    const std::string deep = base + "/J\xc3\xb6rg/state/dravik";
    EXPECT_TRUE(make_private_folders(deep));
    EXPECT_TRUE(fs::is_directory(fs::path(std::u8string(deep.begin(), deep.end()))));
    // The C library's narrow paths are UTF-8 too (on Windows through the
    // programs' manifest).
    std::FILE* f = std::fopen((deep + "/x").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(fs::path(std::u8string(deep.begin(), deep.end())) / "x"));
    EXPECT_TRUE(make_private_folders(deep)); // there already
    std::ofstream(base + "/file") << "x";
    EXPECT_FALSE(make_private_folders(base + "/file/dravik"));
    fs::remove_all(base);
}

TEST(UserFolders, TheXdgVariableWhenAbsoluteElseTheSystemsOwnPlace) {
    const char* xdg = "XDG_STATE_HOME";
#ifdef _WIN32
    const char* fallback = "LOCALAPPDATA";
    const std::string place = "C:\\Users\\u\\AppData\\Local";
    const std::string expected = "C:/Users/u/AppData/Local";
#else
    const char* fallback = "HOME";
    const std::string place = "/home/u";
    const std::string expected = "/home/u/.local/state";
#endif
    {
        const EnvironmentValue base(fallback, place);
        const EnvironmentValue absolute(xdg, "/var/st");
        EXPECT_EQ(user_folder(UserFolderKind::state), "/var/st");
    }
    {
        const EnvironmentValue base(fallback, place);
        const EnvironmentValue relative(xdg, "st"); // not used
        EXPECT_EQ(user_folder(UserFolderKind::state), expected);
    }
    {
        const EnvironmentValue base(fallback, place);
        const EnvironmentValue unset(xdg, std::nullopt);
        EXPECT_EQ(user_folder(UserFolderKind::state), expected);
    }
    {
        const EnvironmentValue base(fallback, "relative");
        const EnvironmentValue unset(xdg, std::nullopt);
        EXPECT_EQ(user_folder(UserFolderKind::state), "");
    }
}

} // namespace
