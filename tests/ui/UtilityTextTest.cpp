/*
 * Checks the text helpers: joining values, padding numbers, replacing text, converting GB2312
 * bytes to UTF-8 and writing formatted log lines. The functions are tested on their own, mostly
 * through tables of input and expected output. Two of them meet input they cannot handle by giving
 * it back unchanged: a replacement with nothing to find and a conversion of bytes that are not
 * GB2312.
 */
#include "ui/UtilityText.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToStringTest, JoinsValuesWithoutSeparators) {
    EXPECT_EQ(utility::toString(-3), "-3");
    EXPECT_EQ(utility::toString("Seat", 3), "Seat3");
    // A char is joined as the letter and not its code, and 2.5 comes out without the trailing
    // zeros that std::to_string would add.
    EXPECT_EQ(utility::toString(std::string("a"), 1, 'b', 2.5), "a1b2.5");
}

TEST(PaseIntTest, PadsToAtLeastTheWidth) {
    EXPECT_EQ(utility::paseInt(7, 2), "07");
    EXPECT_EQ(utility::paseInt(123, 2), "123");
    EXPECT_EQ(utility::paseInt(0, 3), "000");
    EXPECT_EQ(utility::paseInt(5, 0), "5");
    // The sign does not count towards the width: three digits are written after the minus.
    EXPECT_EQ(utility::paseInt(-7, 3), "-007");
}

// With all set to false the search ends after the first match, so "a#b#c" becomes "a-b#c".
struct ReplaceCase {
    const char* name;
    const char* text;
    const char* from;
    const char* to;
    bool all;
    const char* result;
};

class StringReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(StringReplaceTest, Replaces) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(utility::StringReplace(c.text, c.from, c.to, c.all), c.result);
}

// The search goes on behind the inserted text: each "a" of "aa" becomes "aa" once, giving "aaaa".
// Searching the inserted text again would find "a" without end. An empty search text matches
// everywhere, so it is treated as nothing to replace.
INSTANTIATE_TEST_SUITE_P(Cases, StringReplaceTest,
                         ::testing::Values(ReplaceCase{"FirstOnly", "a#b#c", "#", "-", false, "a-b#c"},
                                           ReplaceCase{"All", "a#b#c", "#", "-", true, "a-b-c"},
                                           ReplaceCase{"ToContainsFrom", "aa", "a", "aa", true, "aaaa"},
                                           ReplaceCase{"NotThere", "abc", "x", "y", true, "abc"},
                                           ReplaceCase{"EmptyFrom", "abc", "", "y", true, "abc"},
                                           ReplaceCase{"LongerFrom", "one two one", "one", "1", true,
                                                       "1 two 1"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ConvertCase {
    const char* name;
    std::string gb2312;
    std::string utf8;
};

class A_u8Test : public ::testing::TestWithParam<ConvertCase> {};

// The conversion is all or nothing: one bad or cut-off byte brings back the whole input, including
// the part that could have been converted.
TEST_P(A_u8Test, ConvertsOrReturnsTheInput) {
    EXPECT_EQ(utility::a_u8(GetParam().gb2312), GetParam().utf8);
}

// The digits "12" stand in a literal of their own because a hex escape takes in the hex digits
// that follow it, so "\xBA" and "12" written together would be one overlong escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, A_u8Test,
    ::testing::Values(ConvertCase{"Empty", "", ""}, ConvertCase{"Ascii", "Room 12", "Room 12"},
                      // 麻将
                      ConvertCase{"Chinese", "\xC2\xE9\xBD\xAB", "\xE9\xBA\xBB\xE5\xB0\x86"},
                      // 房间号：12
                      ConvertCase{"Mixed",
                                  "\xB7\xBF\xBC\xE4\xBA\xC5\xA3\xBA"
                                  "12",
                                  "\xE6\x88\xBF\xE9\x97\xB4\xE5\x8F\xB7\xEF\xBC\x9A"
                                  "12"},
                      // 0x80 and 0xFF are no GB2312 lead bytes: the input comes back whole
                      ConvertCase{"Unconvertible", "ab\x80\xFF", "ab\x80\xFF"},
                      // the first byte of 麻 without its second byte
                      ConvertCase{"CutOff", "\xC2\xE9\xBD", "\xC2\xE9\xBD"},
                      // already UTF-8 Chinese is not valid GB2312 here and stays as it is
                      ConvertCase{"AlreadyUtf8", "\xE6\x88\xBF\xE9\x97\xB4", "\xE6\x88\xBF\xE9\x97\xB4"}),
    [](const auto& row) { return std::string(row.param.name); });

// Each character grows from two bytes to three, so 10000 bytes become 15000. An output buffer
// sized like the input would be too small.
TEST(A_u8Test, LongTextFitsTheBuffer) {
    std::string gb;
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        gb += "\xC2\xE9";
        utf8 += "\xE9\xBA\xBB";
    }
    EXPECT_EQ(utility::a_u8(gb), utf8);
}

TEST(LogTest, WritesOneLineAndCutsLongMessages) {
    LogLines log;
    utility::log("seat %d of %s\n", 3, "table");
    // A fatal check, because the next line reads the first entry and must not do so on an empty
    // list.
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0], "seat 3 of table") << "the engine log ends the line itself";

    utility::log("%s", std::string(3000, 'x').c_str());
    ASSERT_EQ(log.all().size(), 2u);
    // Of the 3000 characters the first 1021 are kept, and the rest is dropped rather than written
    // as a further line.
    EXPECT_EQ(log.all()[1], std::string(1021, 'x'));
}

}  // namespace
