// The real file operations, alone and under the data-file writer.
#include "diag/shared_state.h"
#include "diag/waveform_file.h"
#include "platform/ui/file_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the file operations on real files in a temporary directory, then write_waveform_file on top
// of them. The fixture resets the shared state and makes a fresh directory before a test body, and
// removes the tree after it. What a test wrote is read back through this function in binary mode,
// so a CR LF on disk is compared as the two bytes it is. The cases close a handle before they
// compare the contents.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PosixFileOps : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_shared_state();
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array, and dir_ can take it only after the call.
        char pattern[] = "/tmp/dravik-fileops-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// The count returned is the caller's, not the number of bytes on disk: "\n\na\n" is 4 bytes in and
// 7 on disk, and file_write still gives 4.
TEST_F(PosixFileOps, TextFilesGetCrLfAndWriteReturnsTheCallersCount) {
    struct WriteCase {
        int16_t type;
        const char* bytes;
        const char* on_disk;
    };
    const WriteCase cases[] = {{FILE_TYPE_TEXT, "5258\n", "5258\r\n"},
                               {FILE_TYPE_TEXT, "\n\na\n", "\r\n\r\na\r\n"},
                               {FILE_TYPE_TEXT, "no line end", "no line end"},
                               {0, "5258\n", "5258\n"}};
    for (const WriteCase& c : cases) {
        // All cases share one path. The last writes 5 bytes where the one before left 11, so the
        // comparison also needs action 0 to cut the old contents.
        const std::string p = path("t.sig");
        const int16_t h = file_open(p.c_str(), FILE_ACCESS_WRITE_ONLY, 0, c.type);
        ASSERT_GE(h, 0);
        const auto n = static_cast<int16_t>(std::string(c.bytes).size());
        EXPECT_EQ(file_write(h, c.bytes, n), n) << c.bytes;
        EXPECT_EQ(file_close(h), 0);
        EXPECT_EQ(read_file(p), c.on_disk) << c.bytes;
    }
}

TEST_F(PosixFileOps, OpenCutsOrAppendsByWriteAction) {
    const std::string p = path("a.sig");
    std::ofstream(p) << "0123456789";
    int16_t h = file_open(p.c_str(), FILE_ACCESS_WRITE_ONLY, 1, FILE_TYPE_TEXT);
    file_write(h, "x\n", 2);
    file_close(h);
    EXPECT_EQ(read_file(p), "0123456789x\r\n");
    // Opening with this action is enough to empty the file; no write follows.
    h = file_open(p.c_str(), FILE_ACCESS_WRITE_ONLY, FILE_ACTION_TRUNCATE, FILE_TYPE_TEXT);
    file_close(h);
    EXPECT_EQ(read_file(p), "");
}

TEST_F(PosixFileOps, BadArgumentsAndHandlesAreRefused) {
    const std::string missing_dir = path("no/such/dir.sig");
    const std::string ok = path("ok.sig");
    EXPECT_EQ(file_open(missing_dir.c_str(), FILE_ACCESS_WRITE_ONLY, 0, 1), -1);
    EXPECT_EQ(file_open(nullptr, FILE_ACCESS_WRITE_ONLY, 0, 1), -1);
    // Each of these three calls has one bad argument among good ones: the access, the action, then
    // the type. The file must not exist afterwards, so a refused open may not leave one behind.
    EXPECT_EQ(file_open(ok.c_str(), 7, 0, 1), -1);
    EXPECT_EQ(file_open(ok.c_str(), FILE_ACCESS_WRITE_ONLY, 9, 1), -1);
    EXPECT_EQ(file_open(ok.c_str(), FILE_ACCESS_WRITE_ONLY, 0, 5), -1);
    EXPECT_FALSE(fs::exists(ok));
    EXPECT_EQ(file_write(-1, "a", 1), -1);
    EXPECT_EQ(file_write(19, "a", 1), -1);
    EXPECT_EQ(file_write(1000, "a", 1), -1);
    EXPECT_EQ(file_close(19), -1);
    const int16_t h = file_open(ok.c_str(), FILE_ACCESS_WRITE_ONLY, 0, 1);
    ASSERT_GE(h, 0);
    // The handle is open here, so these two refusals come from the negative count and the null
    // buffer.
    EXPECT_EQ(file_write(h, "a", -1), -1);
    EXPECT_EQ(file_write(h, nullptr, 1), -1);
    EXPECT_EQ(file_close(h), 0);
    EXPECT_EQ(file_close(h), -1) << "a closed handle is released";
    EXPECT_EQ(file_write(h, "a", 1), -1);
}

TEST_F(PosixFileOps, HandleTableFullRefusesOpenUntilOneIsClosed) {
    const std::string p = path("many.sig");
    std::vector<int16_t> handles;
    // The condition opens and the body records, so the loop ends at the first refusal. The limit
    // of 1000 keeps the test finite if opens go on succeeding.
    for (int16_t h = 0; (h = file_open(p.c_str(), FILE_ACCESS_WRITE_ONLY, 1, 1)) >= 0;) {
        handles.push_back(h);
        ASSERT_LT(handles.size(), 1000U);
    }
    EXPECT_GE(handles.size(), 8U);
    EXPECT_EQ(file_close(handles.back()), 0);
    // With one slot free in a full table, the open has to return the handle just closed.
    const int16_t again = file_open(p.c_str(), FILE_ACCESS_WRITE_ONLY, 1, 1);
    EXPECT_EQ(again, handles.back());
    handles.back() = again;
    for (const int16_t h : handles) {
        EXPECT_EQ(file_close(h), 0);
    }
}

TEST_F(PosixFileOps, RenameReplacesAndRemoveDeletes) {
    const std::string a = path("a"), b = path("b");
    std::ofstream(a) << "new";
    std::ofstream(b) << "older and longer";
    EXPECT_EQ(file_rename(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(read_file(b), "new");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(file_rename(a.c_str(), b.c_str()), -1);
    EXPECT_EQ(file_remove(b.c_str()), 0);
    EXPECT_EQ(file_remove(b.c_str()), -1);
}

TEST_F(PosixFileOps, NewFileGetsANameOfItsOwnAndThePermissionsOpenGives) {
    std::string bad = path("no-template");
    EXPECT_EQ(file_open_new(bad.data(), FILE_TYPE_TEXT), -1);
    std::string wrong_type = path("n-XXXXXX");
    EXPECT_EQ(file_open_new(wrong_type.data(), 7), -1);
    EXPECT_TRUE(fs::is_empty(dir_));

    std::string a = path("n-XXXXXX");
    // Both files start from the same template and are open together, so the two calls have to find
    // different names, changing only the last six characters.
    std::string b = a;
    const int16_t ha = file_open_new(a.data(), FILE_TYPE_TEXT);
    const int16_t hb = file_open_new(b.data(), FILE_TYPE_TEXT);
    ASSERT_GE(ha, 0);
    ASSERT_GE(hb, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, a.size() - 6), path("n-"));
    EXPECT_EQ(file_write(ha, "x\n", 2), 2);
    EXPECT_EQ(file_close(ha), 0);
    EXPECT_EQ(file_close(hb), 0);
    EXPECT_EQ(read_file(a), "x\r\n");
    EXPECT_EQ(read_file(b), "");

    const std::string opened = path("opened");
    // The reference is a file made by file_open in the same process, so the comparison does not
    // depend on the umask.
    file_close(file_open(opened.c_str(), FILE_ACCESS_WRITE_ONLY, FILE_ACTION_TRUNCATE, 1));
    EXPECT_EQ(fs::status(a).permissions(), fs::status(opened).permissions());
}

TEST_F(PosixFileOps, LinkEndFollowsTheChainAndStopsAtALoop) {
    fs::create_directory(dir_ / "sub");
    // A relative target counts from the directory of its link: a leads to sub/b, whose target c
    // then means sub/c, not a c beside a.
    fs::create_symlink("sub/b", dir_ / "a");
    fs::create_symlink("c", dir_ / "sub/b"); // dangling: sub/c is not there
    fs::create_symlink("loop", dir_ / "loop");
    std::string end;
    EXPECT_EQ(file_link_end(path("a").c_str(), end), 0);
    EXPECT_EQ(end, path("sub/c"));
    EXPECT_EQ(file_link_end(path("plain").c_str(), end), 0);
    EXPECT_EQ(end, path("plain"));
    EXPECT_EQ(file_link_end(path("loop").c_str(), end), -1);
    EXPECT_EQ(file_is_regular(path("a").c_str()), 0);
    std::ofstream(path("sub/c")) << "c";
    EXPECT_EQ(file_is_regular(path("sub/c").c_str()), 1);
}

TEST_F(PosixFileOps, WaveformWriterOnRealFilesGivesTheFixture) {
    const int16_t samples[] = {128, 131, 0, 255, -5, -32768, 32767, 1, 10, 100, 1000, 127};
    const std::string p = path("trace.sig");
    std::ofstream(p) << std::string(5000, 'o');
    std::snprintf(save_path, sizeof save_path, "%s", p.c_str());
    ASSERT_EQ(write_waveform_file(samples, 1, 1.0 / 15, 0.0000001, 128, 12, 0), 0);
    EXPECT_EQ(read_file(p), read_file(DRAVIK_TEST_DATA_DIR "/waveform_12_samples.sig"));
    EXPECT_FALSE(fs::exists(p + WAVEFORM_PARTIAL_SUFFIX));
}

TEST_F(PosixFileOps, WaveformWriterIntoMissingDirectoryCannotOpen) {
    const std::string p = path("gone/trace.sig");
    // The writer takes its target from save_path, not from an argument. The directory "gone" was
    // not made, so the open fails and the result is -19.
    std::snprintf(save_path, sizeof save_path, "%s", p.c_str());
    const int16_t samples[1] = {};
    EXPECT_EQ(write_waveform_file(samples, 1, 1.0, 1.0, 128, 1, 0), -19);
}

} // namespace
