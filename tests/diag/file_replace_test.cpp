// The safe writer on real folders: links written through, names that are
// not regular files, folders that refuse, and failures from the file seam.
// Every case runs through both writers that replace files: the one for
// bytes built in memory and the waveform writer.
#include "diag/file_replace.h"

#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "platform/ui/file_ops.h"
#include "tests/doubles/ui_double.h"
#include "tests/scratch_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

const int16_t SAMPLES[] = {128, 131, 0, 255};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything under `dir`, one entry a line, sorted: "name: contents" for a
// file, "name -> where" for a link, "name/" for a folder, "name |" for a
// pipe. "NEW" stands for the bytes the writer was given.
void list_into(const fs::path& dir, const fs::path& root, const std::string& written,
               std::vector<std::string>& lines) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(root).string();
        const fs::file_status st = e.symlink_status();
        if (fs::is_symlink(st)) {
            lines.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        } else if (fs::is_directory(st)) {
            lines.push_back(name + "/");
            list_into(e.path(), root, written, lines);
        } else if (fs::is_fifo(st)) {
            lines.push_back(name + " |");
        } else {
            const std::string bytes = read_file(e.path());
            lines.push_back(name + ": " + (bytes == written ? std::string("NEW") : bytes));
        }
    }
}

std::vector<std::string> snapshot(const fs::path& dir, const std::string& written) {
    std::vector<std::string> lines;
    list_into(dir, dir, written, lines);
    std::sort(lines.begin(), lines.end());
    return lines;
}

void make_fifo(const fs::path& path) {
#ifdef _WIN32
    FAIL() << "no named pipes in folders on Windows: " << path;
#else
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
}

struct Writer {
    const char* name;
    // Writes the new contents of `target`; gives its result and the bytes it meant to write.
    std::function<int16_t(const std::string& target, std::string& bytes)> write;
};

const Writer WRITERS[] = {
    {"Bytes",
     [](const std::string& target, std::string& bytes) {
         bytes = "new\ncontents\n";
         return replace_file_contents(target, bytes);
     }},
    {"Waveform",
     [](const std::string& target, std::string& bytes) {
         bytes = waveform_file_bytes(SAMPLES, 1, 0.5, 0.25, 128, 4);
         return write_waveform_file_to(target, SAMPLES, 1, 0.5, 0.25, 128, 4, 0);
     }},
};

// What a case needs of the system besides files and folders.
enum class Needs {
    FILES,
    LINKS_OR_PIPES,     // symbolic links or named pipes: POSIX only
    FOLDER_PERMISSIONS, // a folder's permissions (root saves as nobody): POSIX only
};

struct SafeCase {
    const char* name;
    std::function<void(const fs::path& dir)> arrange; // the target is dir/t.sig
    int16_t result;
    std::vector<std::string> after; // snapshot() of the folder after the save, in any order
    Needs needs = Needs::FILES;
};

void PrintTo(const SafeCase& c, std::ostream* os) {
    *os << c.name;
}

const SafeCase CASES[] = {
    {"LinkIsWrittenThroughAndStays",
     [](const fs::path& d) {
         write_file(d / "real.sig", "old");
         fs::create_symlink("real.sig", d / "t.sig");
     },
     common::UI_OK,
     {"real.sig: NEW", "t.sig -> real.sig"},
     Needs::LINKS_OR_PIPES},
    {"RelativeLinkIntoAnotherFolderReplacesTheFileThere",
     [](const fs::path& d) {
         fs::create_directory(d / "sub");
         write_file(d / "sub/real.sig", "old");
         fs::create_symlink("sub/real.sig", d / "t.sig");
     },
     common::UI_OK,
     {"sub/", "sub/real.sig: NEW", "t.sig -> sub/real.sig"},
     Needs::LINKS_OR_PIPES},
    {"ChainOfLinksReachesItsEnd",
     [](const fs::path& d) {
         fs::create_directory(d / "sub");
         write_file(d / "sub/real.sig", "old");
         fs::create_symlink("real.sig", d / "sub/mid.sig");
         fs::create_symlink(d / "sub/mid.sig", d / "t.sig");
     },
     common::UI_OK,
     {"sub/", "sub/mid.sig -> real.sig", "sub/real.sig: NEW", "t.sig -> "},
     Needs::LINKS_OR_PIPES},
    {"DanglingLinkGetsTheFileItNames",
     [](const fs::path& d) { fs::create_symlink("made.sig", d / "t.sig"); },
     common::UI_OK,
     {"made.sig: NEW", "t.sig -> made.sig"},
     Needs::LINKS_OR_PIPES},
    {"LinkLoopCannotBeOpened",
     [](const fs::path& d) {
         fs::create_symlink("u.sig", d / "t.sig");
         fs::create_symlink("t.sig", d / "u.sig");
     },
     common::UI_ERR_FILE_OPEN,
     {"t.sig -> u.sig", "u.sig -> t.sig"},
     Needs::LINKS_OR_PIPES},
    {"PipeNamedLikeThePartialFileIsLeftAlone",
     [](const fs::path& d) {
         write_file(d / "t.sig", "old");
         make_fifo(d / "t.sig.part");
     },
     common::UI_OK,
     {"t.sig: NEW", "t.sig.part |"},
     Needs::LINKS_OR_PIPES},
    {"FolderNamedLikeThePartialFileIsLeftAlone",
     [](const fs::path& d) { fs::create_directory(d / "t.sig.part"); },
     common::UI_OK,
     {"t.sig: NEW", "t.sig.part/"}},
    {"LeftoverOfAnEarlierVersionIsClearedAway",
     [](const fs::path& d) { write_file(d / "t.sig.part", "half a save"); },
     common::UI_OK,
     {"t.sig: NEW"}},
    {"LinkNamedLikeThePartialFileIsNotFollowed",
     [](const fs::path& d) {
         write_file(d / "keep.sig", "keep");
         fs::create_symlink("keep.sig", d / "t.sig.part");
     },
     common::UI_OK,
     {"keep.sig: keep", "t.sig: NEW", "t.sig.part -> keep.sig"},
     Needs::LINKS_OR_PIPES},
    {"TargetThatIsAPipeNobodyReadsRefusesTheSave",
     [](const fs::path& d) { make_fifo(d / "t.sig"); },
     common::UI_ERR_FILE_OPEN,
     {"t.sig |"},
     Needs::LINKS_OR_PIPES},
    {"TargetThatIsAFolderRefusesTheSave",
     [](const fs::path& d) { fs::create_directory(d / "t.sig"); },
     common::UI_ERR_FILE_OPEN,
     {"t.sig/"}},
    {"ReadOnlyFolderKeepsTheOldFile",
     [](const fs::path& d) {
         write_file(d / "t.sig", "old");
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
     },
     common::UI_ERR_FILE_OPEN,
     {"t.sig: old"},
     Needs::FOLDER_PERMISSIONS},
    {"FullDiskKeepsTheOldFile",
     [](const fs::path& d) {
         write_file(d / "t.sig", "old");
         ui_double::fail_write_at(1, 0);
     },
     common::UI_ERR_FILE_WRITE,
     {"t.sig: old"}},
    {"FullDiskThroughALinkKeepsItsFile",
     [](const fs::path& d) {
         write_file(d / "real.sig", "old");
         fs::create_symlink("real.sig", d / "t.sig");
         ui_double::short_write_at(1, 1);
     },
     common::UI_ERR_FILE_WRITE,
     {"real.sig: old", "t.sig -> real.sig"},
     Needs::LINKS_OR_PIPES},
    {"FailedReplaceKeepsTheOldFile",
     [](const fs::path& d) {
         write_file(d / "t.sig", "old");
         ui_double::fail_rename_at(1);
     },
     common::UI_ERR_FILE_CLOSE,
     {"t.sig: old"}},
};

class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        ui_double::reset();
        dir_ = make_scratch_dir("dravik-replace-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        ui_double::reset();
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

class SafeWriter : public Folder,
                   public ::testing::WithParamInterface<std::tuple<Writer, SafeCase>> {};

TEST_P(SafeWriter, SavesOrLeavesEverythingAsItWas) {
    const auto& [writer, c] = GetParam();
#ifdef _WIN32
    if (c.needs != Needs::FILES) {
        GTEST_SKIP() << "symbolic links, named pipes and folder permissions are POSIX things";
    }
    c.arrange(dir_);
    std::string bytes;
    const int16_t rc = writer.write((dir_ / "t.sig").string(), bytes);
#else
    c.arrange(dir_);
    // Root writes into any folder: the save is made as nobody instead.
    constexpr uid_t NOBODY = 65534;
    const bool as_nobody = c.needs == Needs::FOLDER_PERMISSIONS && ::geteuid() == 0;
    if (as_nobody && ::seteuid(NOBODY) != 0) {
        GTEST_SKIP() << "cannot save as nobody";
    }
    // A save that blocks in open ends the test here instead of hanging it.
    ::alarm(20);
    std::string bytes;
    const int16_t rc = writer.write((dir_ / "t.sig").string(), bytes);
    ::alarm(0);
    if (as_nobody) {
        ASSERT_EQ(::seteuid(0), 0);
    }
#endif
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(rc, c.result);
    std::vector<std::string> after = snapshot(dir_, bytes);
    // An absolute link's text names the run's own folder.
    for (std::string& line : after) {
        if (line.starts_with("t.sig -> /")) {
            line = "t.sig -> ";
        }
    }
    std::vector<std::string> want = c.after;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(after, want);
    EXPECT_EQ(ui_double::open_files(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SafeWriter, ::testing::Combine(::testing::ValuesIn(WRITERS), ::testing::ValuesIn(CASES)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A signal that ends the program in the middle of a save takes the partial
// file away: the old file stays and nothing is left beside it.
TEST_F(Folder, AbandonedSaveLeavesOnlyTheOldFile) {
#ifdef _WIN32
    // Wine keeps the name of a file removed while open until its last handle
    // closes (as Windows does off NTFS and before Windows 10).
    GTEST_SKIP() << "a removed open file keeps its name under wine";
#endif
    const fs::path target = dir_ / "t.sig";
    write_file(target, "old");
    PartialFile partial;
    ASSERT_EQ(open_partial_file(target.string(), FILE_TYPE_BINARY, partial), common::UI_OK);
    EXPECT_EQ(fs::path(partial.path).parent_path(), dir_);
    EXPECT_TRUE(fs::path(partial.path).filename().string().starts_with("t.sig.part-"));
    ASSERT_EQ(file_write(partial.handle, "half", 4), 4);
    ASSERT_EQ(snapshot(dir_, "").size(), 2U);
    file_replace_abandon();
    EXPECT_EQ(snapshot(dir_, ""), std::vector<std::string>{"t.sig: old"});
    file_close(partial.handle);
    // Once a save has finished there is nothing left to abandon.
    ASSERT_EQ(replace_file_contents(target.string(), "new"), common::UI_OK);
    write_file(dir_ / "other", "x");
    file_replace_abandon();
    EXPECT_EQ(snapshot(dir_, ""), (std::vector<std::string>{"other: x", "t.sig: new"}));
}

// Two saves of one target at once each get a partial file of their own.
TEST_F(Folder, EachSaveHasAPartialFileOfItsOwn) {
    const std::string target = (dir_ / "t.sig").string();
    PartialFile a;
    PartialFile b;
    ASSERT_EQ(open_partial_file(target, FILE_TYPE_BINARY, a), common::UI_OK);
    ASSERT_EQ(open_partial_file(target, FILE_TYPE_BINARY, b), common::UI_OK);
    EXPECT_NE(a.path, b.path);
    file_close(a.handle);
    file_close(b.handle);
    EXPECT_EQ(finish_partial_file(a, false, true), common::UI_ERR_FILE_WRITE);
    EXPECT_EQ(finish_partial_file(b, false, true), common::UI_ERR_FILE_WRITE);
    EXPECT_TRUE(fs::is_empty(dir_));
}

} // namespace
