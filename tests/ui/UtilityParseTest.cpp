/*
 * Checks how skin and scene text is turned into numbers, flags, shapes, colours and attribute
 * tables. Text that does not fit the wanted form gives a default instead of an error: 0, false, an
 * empty shape, or white with a log line for colours. Points, sizes and rectangles rest on
 * splitting the text at single spaces, which is why the split tests pin down how empty parts are
 * kept. The attribute tests go through the same parsers after a lookup by name.
 */
#include "ui/UtilityParse.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name becomes part of the test's name, where GoogleTest accepts just letters, digits and
// underscores.
struct IntCase {
    const char* name;
    const char* text;
    int value;
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

// Only white space may follow the number: "12\t" reads as 12, but "7px" and "12 a" give 0 and not
// the digits in front.
TEST_P(ParseIntTest, ReadsTheLeadingNumber) {
    EXPECT_EQ(utility::parseValue<int>(GetParam().text), GetParam().value);
}

// 99999999999 is above the int limit of 2147483647 and reads as 0 instead of a clipped or wrapped
// value. "Not Find" is the text that a missing user value gives, so a missing number also reads as
// 0.
INSTANTIATE_TEST_SUITE_P(Values, ParseIntTest,
                         ::testing::Values(IntCase{"Plain", "12", 12}, IntCase{"TrailingSpace", "12 ", 12},
                                           IntCase{"TrailingTab", "12\t", 12},
                                           IntCase{"TrailingLetters", "7px", 0},
                                           IntCase{"LettersAfterSpace", "12 a", 0}, IntCase{"Empty", "", 0},
                                           IntCase{"Negative", "-5", -5}, IntCase{"NoNumber", "abc", 0},
                                           IntCase{"OutOfRange", "99999999999", 0},
                                           IntCase{"NotFound", "Not Find", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ParseValueTest, FloatsUnsignedAndFlags) {
    EXPECT_FLOAT_EQ(utility::parseValue<float>("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(utility::parseValue<float>("1e2"), 100.0f);
    EXPECT_FLOAT_EQ(utility::parseValue<float>("-2.25 "), -2.25f);
    EXPECT_FLOAT_EQ(utility::parseValue<float>("0.5s"), 0.0f);
    // 4000000000 is above the signed limit but fits an unsigned int, so it must not pass through
    // int on the way.
    EXPECT_EQ(utility::parseValue<unsigned int>("4000000000"), 4000000000u);
    // A negative text gives 0 and does not wrap round to 4294967295.
    EXPECT_EQ(utility::parseValue<unsigned int>("-1"), 0u);
    for (const char* yes : {"True", "true", "1"}) {
        EXPECT_TRUE(utility::parseValue<bool>(yes)) << yes;
    }
    // Flags are compared as whole texts, so "1 " is false although a number may have a trailing
    // space.
    for (const char* no : {"TRUE", "yes", "0", "", "1 "}) {
        EXPECT_FALSE(utility::parseValue<bool>(no)) << no;
    }
}

struct SplitCase {
    const char* name;
    const char* text;
    const char* separator;
    std::vector<std::string> parts;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// A text with n separators gives n + 1 parts, so ":a:" gives three, two of them empty. Empty text
// is the exception and gives no parts rather than one empty part.
TEST_P(SplitTest, KeepsEmptyParts) {
    EXPECT_EQ(utility::split(GetParam().text, GetParam().separator), GetParam().parts);
}

// The separator is matched as a whole string, so ", " is one separator and not a set of two
// characters.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
                         ::testing::Values(SplitCase{"EmptyText", "", ":", {}},
                                           SplitCase{"NoSeparator", "Panel", ":", {"Panel"}},
                                           SplitCase{"TwoParts", "Panel:Title", ":", {"Panel", "Title"}},
                                           SplitCase{"EmptyMiddle", "a::b", ":", {"a", "", "b"}},
                                           SplitCase{"LeadingAndTrailing", ":a:", ":", {"", "a", ""}},
                                           SplitCase{"OnlySeparator", ":", ":", {"", ""}},
                                           SplitCase{"LongSeparator", "a, b, c", ", ", {"a", "b", "c"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ParseShapeTest, PointsAndSizesNeedExactlyTwoSingleSpacedParts) {
    EXPECT_EQ(utility::parsePoint("10 20"), eng::Vec2(10, 20));
    EXPECT_EQ(utility::parsePoint("-1.5 2e1"), eng::Vec2(-1.5f, 20));
    EXPECT_EQ(utility::parsePoint("10  20"), eng::Vec2()) << "two spaces make an empty middle part";
    // Without a space this is a single part, and the result is the zero point rather than a point
    // with x alone.
    EXPECT_EQ(utility::parsePoint("10,20"), eng::Vec2());
    EXPECT_EQ(utility::parsePoint("10 20 30"), eng::Vec2());
    EXPECT_EQ(utility::parsePoint(""), eng::Vec2());
    EXPECT_EQ(utility::parseSize("1280 720"), eng::Size(1280, 720));
    EXPECT_EQ(utility::parseSize("1280"), eng::Size());
    EXPECT_EQ(utility::parseRect("1 2 3 4"), eng::Rect(1, 2, 3, 4));
    // A rectangle needs four parts. With three, none of the numbers is used.
    EXPECT_EQ(utility::parseRect("1 2 3"), eng::Rect());
}

TEST(ParseShapeTest, ColoursFallBackToWhiteAndSaySo) {
    LogLines log;
    EXPECT_EQ(utility::parseColour("255 128 0"), (eng::Color3B{255, 128, 0}));
    EXPECT_EQ(utility::parseColour4("1 2 3 4"), (eng::Color4B{1, 2, 3, 4}));
    // This comes before the bad texts, which add lines to the same log. It shows that a colour in
    // the right form is read silently.
    EXPECT_TRUE(log.all().empty());

    EXPECT_EQ(utility::parseColour("255 128"), (eng::Color3B{255, 255, 255}));
    EXPECT_TRUE(log.hasLine("255 128 parseColour Error"));
    // Three parts would do for parseColour(), but the four-part form does not fill in the missing
    // alpha: the whole colour becomes white.
    EXPECT_EQ(utility::parseColour4("1 2 3"), (eng::Color4B{255, 255, 255, 255}));
    EXPECT_TRUE(log.hasLine("1 2 3 parseColour Error"));
}

TEST(AttributeDictTest, ValuesByNameWithEmptyForMissing) {
    // Names and values alternate, and the null pointer marks the end of the list.
    const char* pairs[] = {"Key", "Pos", "Value", "3 4", "Flag", "true", "Count", "12", nullptr};
    utility::AttributeDict dict;
    utility::createAttributeDict(dict, eng::SaxAttributes(pairs));
    EXPECT_EQ(utility::valueForKey("Key", dict), "Pos");
    EXPECT_EQ(utility::valueForKey("Missing", dict), "");
    EXPECT_EQ(utility::valueForPoint("Value", dict), eng::Vec2(3, 4));
    EXPECT_EQ(utility::valueForSize("Value", dict), eng::Size(3, 4));
    EXPECT_TRUE(utility::valueForBool("Flag", dict));
    EXPECT_EQ(utility::valueForInt("Count", dict), 12);
    // A missing name gives an empty text, which the number parser reads as 0, so a caller cannot
    // tell it from a stored "0".
    EXPECT_EQ(utility::valueForInt("Missing", dict), 0);
    EXPECT_FLOAT_EQ(utility::valueForFloat("Count", dict), 12.0f);
    // "3 4" serves as a point and a size above, but two parts are too few for a rectangle.
    EXPECT_EQ(utility::valueForRect("Value", dict), eng::Rect());
}

TEST(AttributeDictTest, RepeatedNameKeepsTheFirstValue) {
    const char* first[] = {"Key", "a", nullptr};
    const char* second[] = {"Key", "b", nullptr};
    utility::AttributeDict dict;
    utility::createAttributeDict(dict, eng::SaxAttributes(first));
    // The second call adds to the same table without clearing it, and a name already there keeps
    // its old value. When tables are filled in turn, the one read first wins.
    utility::createAttributeDict(dict, eng::SaxAttributes(second));
    EXPECT_EQ(utility::valueForKey("Key", dict), "a");
}

}  // namespace
