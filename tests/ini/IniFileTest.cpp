/*
 * Pins down the grammar of the INI parser, its typed readers and the exact wording of its errors.
 * Text goes through parse, which gives either a file object or an error string; lookups and typed
 * reads then run on the parsed object. The malformed inputs are rows of a table, so one test body
 * serves them all.
 */
#include "ini/IniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsSectionsKeysAndValuesWithTheirOwnPunctuation) {
    std::string error;
    std::optional<inifile::IniFile> ini = inifile::IniFile::parse(
        "; a comment\r\n# another\n\n[one]\n  key = value with ; and # inside  \r\n"
        "[two_2]\nkey=x\nempty =\n[other]\nunknown = kept apart\n",
        "test.ini", error);
    ASSERT_TRUE(ini) << error;
    // Asserted first because a null pointer here would crash the whole run at the next line
    // instead of failing one test.
    ASSERT_NE(ini->find("one", "key"), nullptr);
    EXPECT_EQ(*ini->find("one", "key"), "value with ; and # inside");
    EXPECT_EQ(*ini->find("two_2", "key"), "x");
    // A key with nothing after '=' exists with an empty value, while an absent key gives a null
    // pointer.
    EXPECT_EQ(*ini->find("two_2", "empty"), "");
    EXPECT_EQ(ini->find("one", "absent"), nullptr);
    EXPECT_EQ(ini->find("absent", "key"), nullptr);
}

struct SyntaxError {
    const char* name;
    const char* text;
    const char* message;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failures
// instead of its raw bytes.
void PrintTo(const SyntaxError& row, std::ostream* out) {
    *out << row.name;
}

class IniSyntaxTest : public ::testing::TestWithParam<SyntaxError> {};

TEST_P(IniSyntaxTest, NamesTheFileAndTheLine) {
    std::string error;
    EXPECT_FALSE(inifile::IniFile::parse(GetParam().text, "dir/x.ini", error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniSyntaxTest,
    ::testing::Values(
        SyntaxError{"KeyOutsideSection", "a = 1\n", "dir/x.ini:1: key a outside any [section]"},
        SyntaxError{"NotAKeyLine", "[s]\n\njust words\n", "dir/x.ini:3: expected key = value or [section]"},
        SyntaxError{"BadSectionName", "[Upper]\n",
                    "dir/x.ini:1: expected [section] with a name of a-z, 0-9 and _"},
        SyntaxError{"UnclosedSection", "[s\n",
                    "dir/x.ini:1: expected [section] with a name of a-z, 0-9 and _"},
        SyntaxError{"NoKey", "[s]\n = 1\n", "dir/x.ini:2: expected a key of a-z, 0-9 and _ before '='"},
        SyntaxError{"Twice", "[s]\na = 1\n[t]\n[s]\na = 2\n", "dir/x.ini: s.a: set twice (again on line 5)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IniFile, TypedReadsAcceptTheirFormsOnly) {
    std::string error;
    std::optional<inifile::IniFile> ini =
        inifile::IniFile::parse("[s]\nport = 65535\nzero = 0\nn = 0xDEADbeef\nhex = 0A1B\n", "x.ini", error);
    ASSERT_TRUE(ini) << error;
    int port = 0;
    EXPECT_TRUE(ini->readPort("s", "port", port, error));
    EXPECT_EQ(port, 65535);
    // Zero is a well-formed number just below the range, as 65535 above is its upper end.
    EXPECT_FALSE(ini->readPort("s", "zero", port, error));
    EXPECT_EQ(error, "x.ini: s.zero: expected a decimal port from 1 to 65535");
    std::uint32_t n = 0;
    EXPECT_TRUE(ini->readU32("s", "n", n, error));
    EXPECT_EQ(n, 0xDEADBEEFu);
    std::string text;
    EXPECT_TRUE(ini->readUpperHex("s", "hex", 4, text, error));
    // The value 0A1B has four digits, and the requested length must match exactly.
    EXPECT_FALSE(ini->readUpperHex("s", "hex", 5, text, error));
    EXPECT_FALSE(ini->readText("s", "absent", text, error));
    EXPECT_EQ(error, "x.ini: s.absent: missing");
}

}  // namespace
