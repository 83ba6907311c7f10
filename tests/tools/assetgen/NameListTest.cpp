/*
 * Checks how a pattern with braces is expanded into a list of names, and that unbalanced braces
 * are refused. Each row is expanded into an empty list and compared with its expected names in
 * order, so a change of order fails as well as a missing name.
 */
#include "support/NameList.h"

#include <gtest/gtest.h>

namespace {

struct BraceCase {
    const char* name;
    const char* pattern;
    std::vector<std::string> expected;
};

class BraceExpansionTest : public ::testing::TestWithParam<BraceCase> {};

TEST_P(BraceExpansionTest, ExpandsLikeTheShell) {
    const BraceCase& c = GetParam();
    std::vector<std::string> out;
    std::string error;
    ASSERT_TRUE(expandBraces(c.pattern, out, error)) << error;
    EXPECT_EQ(out, c.expected);
}

// Groups combine with the leftmost changing slowest. In Nested, 00 comes first, then {1,2}{1..2}
// gives 11, 12, 21 and 22, each after the m.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BraceExpansionTest,
    ::testing::Values(BraceCase{"Plain", "raw/csmj.mp3", {"raw/csmj.mp3"}},
                      BraceCase{"Alternatives", "a/{x,y}.png", {"a/x.png", "a/y.png"}},
                      BraceCase{"EmptyAlternative", "{,g_}hu", {"hu", "g_hu"}},
                      BraceCase{"Range", "d{1..3}", {"d1", "d2", "d3"}},
                      BraceCase{"Nested", "m{00,{1,2}{1..2}}", {"m00", "m11", "m12", "m21", "m22"}},
                      BraceCase{"TwoGroups", "{a,b}{1..2}", {"a1", "a2", "b1", "b2"}}),
    [](const ::testing::TestParamInfo<BraceCase>& row) { return std::string(row.param.name); });

TEST(BraceExpansionTest, RejectsUnbalancedBraces) {
    std::vector<std::string> out;
    std::string error;
    // An open brace without its close and a close without its open must both return false.
    EXPECT_FALSE(expandBraces("a{b,c", out, error));
    EXPECT_FALSE(expandBraces("a}b", out, error));
}

}  // namespace
