// The key name table.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "uir/key_names.h"

namespace {

using namespace uir;

struct KeyCase {
    int index;
    const char* name;
    uint16_t code;
};
class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, EntryHasItsNameAndCode) {
    const KeyName* k = key_name(GetParam().index);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, GetParam().name);
    EXPECT_EQ(k->key_code, GetParam().code);
}

// The cases pin both ends of each run, so an entry lost or added inside a run shows up. Codes rise
// by one within a run: "^A" is 0x0201 at index 42, so "^Q", 16 further on, is 0x0211 at 58.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNames,
    ::testing::Values(KeyCase{0, "none", 0}, KeyCase{1, "Esc", 0x001B}, KeyCase{2, "F1", 0x083B},
                      KeyCase{11, "F10", 0x0844}, KeyCase{12, "Sh-F1", 0x0C54},
                      KeyCase{21, "Sh-F10", 0x0C5D}, KeyCase{22, "Alt-F1", 0x0968},
                      KeyCase{31, "Alt-F10", 0x0971}, KeyCase{32, "^F1", 0x0A5E},
                      KeyCase{41, "^F10", 0x0A67}, KeyCase{42, "^A", 0x0201},
                      KeyCase{58, "^Q", 0x0211}, KeyCase{67, "^Z", 0x021A},
                      KeyCase{68, "PgUp", 0x0849}, KeyCase{69, "PgDn", 0x0851},
                      KeyCase{70, "Ins", 0x0852}, KeyCase{71, "Del", 0x0853}));

// Sets drop duplicates, so a size of 72 proves that no name or code repeats. Names go in as
// std::string to compare their text rather than their addresses. Valid indices run from 0 to 71,
// and both neighbours must give null.
TEST(KeyNameTable, HasSeventyTwoDistinctEntriesAndNothingOutside) {
    std::set<std::string> names;
    std::set<uint16_t> codes;
    for (const KeyName& k : KEY_NAMES) {
        names.insert(k.name);
        codes.insert(k.key_code);
    }
    EXPECT_EQ(names.size(), 72u);
    EXPECT_EQ(codes.size(), 72u);
    EXPECT_EQ(key_name(72), nullptr);
    EXPECT_EQ(key_name(-1), nullptr);
}

} // namespace
