// File selection decisions in a temporary directory.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/file_select_logic.h"
#include "tests/scratch_path.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Checks the choices behind the file popup without opening one: matching a name to a pattern,
// listing a directory, making a directory absolute, and judging a confirmed name. The fixture lays
// out one subdirectory and four files in a scratch directory, and the expected lists and decisions
// depend on exactly those names. decide_name answers with a kind and, to go with it, a path or a
// refusal text; the Names table runs it over typed names, restrictions and added extensions.
class FileSelectLogic : public ::testing::Test {
  protected:
    void SetUp() override {
        // Short: the names under it must fit the 79-character path.
        root_ = make_scratch_dir("fsl");
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "sub");
        // c.SIG is there to show that the match is case sensitive: "*.sig" must leave it out of
        // the list.
        for (const char* name : {"a.sig", "b.sig", "notes.txt", "c.SIG"}) {
            std::ofstream(root_ / name) << "x";
        }
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string dir() const { return root_.string(); }
    fs::path root_;
};

TEST(FilePattern, StarsAndQuestionMarks) {
    struct Row {
        const char* name;
        const char* pattern;
        bool want;
    };
    // A pattern has to cover the whole name, so "a.sig.bak" fails "*.sig". A star may take
    // nothing, as in ".sig", and has to be able to take more after a false start: in "abcabd" the
    // "ab" at the front fails on c, and the match is found with the star holding "abc".
    for (const Row& r :
         {Row{"a.sig", "*.sig", true}, Row{"a.sig.bak", "*.sig", false}, Row{".sig", "*.sig", true},
          Row{"ab.sig", "a?.sig", true}, Row{"a.sig", "a?.sig", false}, Row{"x", "*", true},
          Row{"abcabd", "*abd", true}, Row{"a.SIG", "*.sig", false}}) {
        EXPECT_EQ(matches_pattern(r.name, r.pattern), r.want) << r.name << " " << r.pattern;
    }
}

TEST(FilePattern, ExtensionOfTheSpecification) {
    EXPECT_EQ(spec_extension("*.sig"), "sig");
    EXPECT_EQ(spec_extension("data/*.txt"), "txt");
    // A star for an extension gives "", the value that decide_name takes as no restriction.
    EXPECT_EQ(spec_extension("*.*"), "");
    EXPECT_EQ(spec_extension("*"), "");
}

TEST_F(FileSelectLogic, ListsParentSubdirectoriesAndMatchingFilesSorted) {
    DirectoryListing l;
    ASSERT_TRUE(list_directory(dir(), "*.sig", true, l));
    EXPECT_EQ(l.subdirs, (std::vector<std::string>{"..", "sub"}));
    EXPECT_EQ(l.files, (std::vector<std::string>{"a.sig", "b.sig"}));
    // The same listing object is filled again, so entries of the call before have to be dropped.
    ASSERT_TRUE(list_directory(dir(), "*.sig", false, l));
    EXPECT_TRUE(l.subdirs.empty());
    EXPECT_FALSE(list_directory(dir() + "/missing", "*", true, l));
}

TEST_F(FileSelectLogic, DirectoryArgumentMustExistAndBecomesAbsolute) {
    std::string out;
    EXPECT_TRUE(absolute_directory(dir() + "/sub/..", out));
    EXPECT_EQ(out, dir());
    EXPECT_TRUE(absolute_directory("", out));
    EXPECT_EQ(out, fs::current_path().generic_string());
    EXPECT_FALSE(absolute_directory(dir() + "/missing", out));
    EXPECT_FALSE(absolute_directory(dir() + "/a.sig", out));
}

struct NameCase {
    const char* name;
    std::string typed;
    bool restrict_directory;
    const char* extension;
    NameDecision::Kind kind;
    // An empty tail stands for the directory itself, and one that starts with '/' is a complete
    // path.
    std::string path_tail; // the path relative to the temporary directory
    std::string text;
    const char* added = ""; // the extension a name typed without one gets
};

// GoogleTest finds this through the namespace of NameCase; without it a failure would print the
// raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class Names : public FileSelectLogic, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, DecisionOnAConfirmedName) {
    const auto& c = GetParam();
#ifdef _WIN32
    if (!c.path_tail.empty() && c.path_tail[0] == '/') {
        GTEST_SKIP() << "a name that starts with '/' names no drive: on Windows it is not absolute";
    }
#endif
    const NameDecision d = decide_name(dir(), c.typed, c.restrict_directory, c.extension, c.added);
    EXPECT_EQ(d.kind, c.kind);
    // A refusal is judged by its text, any other decision by its path; the other member is not
    // checked.
    if (c.kind == NameDecision::Kind::refused) {
        EXPECT_EQ(d.text, c.text);
    } else {
        const std::string want = c.path_tail.empty()     ? dir()
                                 : c.path_tail[0] == '/' ? c.path_tail
                                                         : dir() + "/" + c.path_tail;
        EXPECT_EQ(d.path, want);
    }
}

using K = NameDecision::Kind;
// The 79-character name starts with '/', so the directory adds nothing to it: 1 + 74 + 4 = 79. The
// one over the limit has 76 + 4 = 80. An existing directory is not held to the extension rule, so
// "sub" is entered although it has no extension, and it gets none added. An added extension counts
// before the restriction is judged: "plain" is refused alone but becomes plain.sig when "sig" is
// added.
INSTANTIATE_TEST_SUITE_P(
    Table, Names,
    ::testing::Values(
        NameCase{"ExistingFile", "a.sig", false, "sig", K::existing, "a.sig", ""},
        NameCase{"NewName", "new.sig", false, "sig", K::new_name, "new.sig", ""},
        NameCase{"NewNameInSubdirectory", "sub/../sub/n.sig", false, "sig", K::new_name,
                 "sub/n.sig", ""},
        NameCase{"RefusedExtension", "notes.txt", false, "sig", K::refused, "",
                 "Selection limited to files with \".sig\" extension"},
        NameCase{"NoExtensionIsRefused", "plain", false, "sig", K::refused, "",
                 "Selection limited to files with \".sig\" extension"},
        NameCase{"AnyExtensionWithoutRestriction", "notes.txt", false, "", K::existing, "notes.txt",
                 ""},
        NameCase{"DirectoryIsEntered", "sub", false, "sig", K::enter, "sub", ""},
        NameCase{"ParentIsEntered", "sub/..", false, "sig", K::enter, "", ""},
        NameCase{"DirectoryRestrictionRefusesPaths", "sub/x.sig", true, "sig", K::refused, "",
                 "Selection limited to the current directory !"},
        NameCase{"DirectoryRestrictionRefusesEntering", "sub", true, "sig", K::refused, "",
                 "Selection limited to the current directory !"},
        NameCase{"MissingDirectoryPart", "nope/x.sig", false, "sig", K::refused, "",
                 "Directory does not exist !"},
        NameCase{"PatternAsNameIsRefused", "*.sig", false, "sig", K::refused, "",
                 "Wildcards * and ? cannot be part of a file name !"},
        NameCase{"OneCharacterWildcardIsRefused", "sub/trace?.sig", false, "", K::refused, "",
                 "Wildcards * and ? cannot be part of a file name !"},
        NameCase{"EmptyName", "", false, "sig", K::refused, "", "Please enter a file name !"},
        NameCase{"NameOf79Fits", "/" + std::string(74, 'n') + ".sig", false, "sig", K::new_name,
                 "/" + std::string(74, 'n') + ".sig", ""},
        NameCase{"NameOf80IsRefused", std::string(76, 'n') + ".sig", false, "sig", K::refused, "",
                 "File name is longer than 79 characters !"},
        NameCase{"NoExtensionGetsTheAddedOne", "plain", false, "sig", K::new_name, "plain.sig", "",
                 "sig"},
        NameCase{"AddedExtensionCanNameAnExistingFile", "a", false, "sig", K::existing, "a.sig", "",
                 "sig"},
        NameCase{"AnotherExtensionIsNotReplaced", "notes.txt", false, "sig", K::refused, "",
                 "Selection limited to files with \".sig\" extension", "sig"},
        NameCase{"AnotherExtensionKeptWithoutRestriction", "notes.txt", false, "", K::existing,
                 "notes.txt", "", "sig"},
        NameCase{"DirectoryGetsNoExtension", "sub", false, "sig", K::enter, "sub", "", "sig"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSelectLogic, TheRestrictionHoldsForEverySeparatorOfTheSystem) {
    std::vector<std::string> leaving = {"sub/x.sig", "/x.sig"};
#ifdef _WIN32
    // "C:x.sig" has no separator, yet it leaves the directory: it counts from the current
    // directory of that drive.
    leaving.insert(leaving.end(), {"sub\\x.sig", "\\x.sig", "C:x.sig", "C:\\x.sig"});
#endif
    for (const std::string& name : leaving) {
        const NameDecision d = decide_name(dir(), name, true, "sig");
        EXPECT_EQ(d.kind, NameDecision::Kind::refused) << name;
        EXPECT_EQ(d.text, "Selection limited to the current directory !") << name;
    }
}

TEST(FileSelectRoots, ARootKeepsItsSlashAndHasNoParent) {
    std::string out;
    const std::string root = fs::current_path().root_path().generic_string(); // "/" or "C:/"
    ASSERT_TRUE(absolute_directory(root, out));
    EXPECT_EQ(out, root);
    DirectoryListing l;
    ASSERT_TRUE(list_directory(root, "*", true, l));
    EXPECT_EQ(l.directory, root);
    // ".." comes first where it is listed, so looking at the front is enough.
    EXPECT_TRUE(l.subdirs.empty() || l.subdirs.front() != "..");
}

TEST_F(FileSelectLogic, AbsolutePathLongerThanTheBufferIsRefused) {
    // A short name in a deep directory: the absolute path would not fit.
    const fs::path deep = root_ / std::string(60, 'd');
    fs::create_directories(deep);
    // The name has only 20 characters and passes the limit for names. With its slash it adds 21 to
    // a directory whose last part alone takes 61, so the path has more than 82.
    const NameDecision d = decide_name(deep.string(), "abcdefghijklmnop.sig", false, "sig");
    ASSERT_GT(deep.string().size() + 21, FILE_NAME_MAX);
    EXPECT_EQ(d.kind, NameDecision::Kind::refused);
    EXPECT_EQ(d.text, "Path name is longer than 79 characters !");
}

} // namespace
} // namespace ui
