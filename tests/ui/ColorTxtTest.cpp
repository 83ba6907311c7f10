/*
 * Checks text markup of the form "[text:r g b]", from parsing to labels on screen. parseMarkup()
 * yields runs, and setShowTxt() wraps them by width units and builds a label for each piece of a
 * line. The labels are children in order from the bottom line up, and left to right within a line,
 * which the helpers and indexes here rely on. The line limit must be set before the text, as the
 * layout is made when the text is set.
 */
#include "ui/ColorTxt.h"

#include "engine/nodes/LabelTTF.h"
#include "support/NodeFixture.h"

#include <string>
#include <vector>

namespace {

using eng::Color3B;

struct MarkupCase {
    const char* name;
    const char* text;
    std::vector<std::string> runs;
    std::vector<Color3B> colours;
};

class ColorTxtMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(ColorTxtMarkupTest, YieldsTheRunsInsideBrackets) {
    const MarkupCase& c = GetParam();
    std::vector<std::string> texts;
    std::vector<Color3B> colours;
    // Texts and colours are split into two lists, so that a failure shows which of the two is
    // wrong.
    for (const ColorTxt::Run& run : ColorTxt::parseMarkup(c.text)) {
        texts.push_back(run.text);
        colours.push_back(run.colour);
    }
    EXPECT_EQ(texts, c.runs);
    EXPECT_EQ(colours, c.colours);
}

// A segment runs from an open bracket to the next close, so "[a[b:1 2 3]" keeps the inner bracket
// in its text "a[b". A segment without a colon is dropped, while one with an unreadable colour is
// kept in white. In "[a:1 2 3][b:4 5 6" the second segment never closes and is lost. An empty text
// with a colour still makes a run.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorTxtMarkupTest,
    ::testing::Values(
        MarkupCase{"TwoRuns", "[Win:255 0 0][ 100:255 255 0]", {"Win", " 100"}, {{255, 0, 0}, {255, 255, 0}}},
        MarkupCase{"TextOutsideBracketsDropped", "x[ok:0 255 0]y", {"ok"}, {{0, 255, 0}}},
        MarkupCase{"OpenBracketWithoutCloseDropsTheRest", "[a:1 2 3][b:4 5 6", {"a"}, {{1, 2, 3}}},
        MarkupCase{"SegmentWithoutColourDropped", "[plain][c:7 8 9]", {"c"}, {{7, 8, 9}}},
        MarkupCase{"BadColourIsWhite", "[d:red]", {"d"}, {{255, 255, 255}}},
        MarkupCase{"BracketInsideASegment", "[a[b:1 2 3]", {"a[b"}, {{1, 2, 3}}},
        MarkupCase{"CloseBeforeOpen", "]x[y:1 1 1]", {"y"}, {{1, 1, 1}}},
        MarkupCase{"EmptyRunText", "[:9 9 9]", {""}, {{9, 9, 9}}}, MarkupCase{"Nothing", "", {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Runs laid out with real labels: lines from the top, left-aligned.
class ColorTxtTest : public NodeFixture {
protected:
    ColorTxt* addText(unsigned maxLength, const std::string& markedUp) {
        ColorTxt* text = ColorTxt::create();
        text->setMaxLineLength(maxLength);
        text->setShowTxt(markedUp);
        scene->addChild(text);
        return text;
    }

    static eng::LabelTTF* element(const ColorTxt* text, size_t index) {
        // The cast gives null for a child that is not a label.
        return dynamic_cast<eng::LabelTTF*>(text->getChildren().at(index));
    }

    // The element texts line by line from the top: elements of one line share their y.
    static std::vector<std::vector<std::string>> lines(const ColorTxt* text) {
        std::vector<std::vector<std::string>> out;
        float y = -1;
        for (size_t i = 0; i < text->getChildren().size(); ++i) {
            const eng::LabelTTF* label = element(text, i);
            // Comparing floats exactly works because the elements of one line are given the same
            // y. The first element always opens a line, whatever the start value of y.
            if (out.empty() || label->getPositionY() != y) {
                // Children come from the bottom line up, so a new line goes in at the front. For
                // "gh" at y 0 and then "abcdef" above it, the result is "abcdef", "gh".
                out.insert(out.begin(), std::vector<std::string>());
                y = label->getPositionY();
            }
            out.front().push_back(label->getString());
        }
        return out;
    }

    static float widthOf(const std::string& text) {
        // The font and size must match what ColorTxt uses for its labels, or the width checks
        // fail.
        return eng::LabelTTF::create(text, "Helvetica", 30)->getContentSize().width;
    }
};

using Lines = std::vector<std::vector<std::string>>;

struct WrapCase {
    const char* name;
    // Counted in width units, where a Chinese character takes two and a Latin letter one. 0 means
    // no limit.
    unsigned maxLength;
    const char* markedUp;
    Lines lines;
};

class ColorTxtWrapTest : public ColorTxtTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ColorTxtWrapTest, WrapsByWidthUnitsAndLineFeeds) {
    EXPECT_EQ(lines(addText(GetParam().maxLength, GetParam().markedUp)), GetParam().lines);
}

// In MixedWidths, a, 中 and b use 4 of 5 units, and 文 would make 6, so it wraps. In
// UnitsCarryAcrossRuns, abc leaves 3 of 6 units for def, and g wraps. In
// LineFeedCountsOneOnTheNewLine, the feed uses 1 of the 3 units, so c and d fill the line and e
// moves on. Without a limit, a line feed stays inside its label and does not split it.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ColorTxtWrapTest,
    ::testing::Values(WrapCase{"SixUnits", 6, "[abcdefgh:255 255 255]", {{"abcdef"}, {"gh"}}},
                      WrapCase{"ChineseCountTwo", 4, "[中文字:255 255 255]", {{"中文"}, {"字"}}},
                      WrapCase{"MixedWidths", 5, "[a中b文c:1 1 1]", {{"a中b"}, {"文c"}}},
                      WrapCase{"NoLimitKeepsTheLineFeed", 0, "[a\nb:1 1 1]", {{"a\nb"}}},
                      WrapCase{"NoLimitRunsShareALine", 0, "[ab:1 1 1][cd:2 2 2]", {{"ab", "cd"}}},
                      WrapCase{"UnitsCarryAcrossRuns", 6, "[abc:1 1 1][defg:2 2 2]", {{"abc", "def"}, {"g"}}},
                      WrapCase{"FullLineStartsANewOne", 3, "[abc:1 1 1][d:2 2 2]", {{"abc"}, {"d"}}},
                      WrapCase{
                          "LineFeedCountsOneOnTheNewLine", 3, "[ab\ncde:1 1 1]", {{"ab"}, {"cd"}, {"e"}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ColorTxtTest, LineFeedsWithNothingBeforeThemMakeEmptyElements) {
    // The limit of 10 is never reached, but it must not be 0, as line feeds split the text only
    // when there is a limit.
    ColorTxt* text = addText(10, "[\n\nz:1 1 1]");
    ASSERT_EQ(text->getChildrenCount(), 3);
    // Laid out from the last line up.
    EXPECT_EQ(element(text, 0)->getString(), "z");
    EXPECT_EQ(element(text, 1)->getString(), "");
    EXPECT_EQ(element(text, 2)->getString(), "");
}

TEST_F(ColorTxtTest, ContentSizeIsTheWidestLineAndAllLines) {
    ColorTxt* text = addText(6, "[abcdefgh:255 255 255]");
    ASSERT_EQ(text->getChildrenCount(), 2);
    const eng::LabelTTF* top = element(text, 1);
    const eng::LabelTTF* bottom = element(text, 0);
    EXPECT_EQ(top->getString(), "abcdef");
    // The width comes from the widest line, "abcdef", and not from the last one.
    EXPECT_FLOAT_EQ(text->getContentSize().width, widthOf("abcdef"));
    EXPECT_FLOAT_EQ(text->getContentSize().height,
                    top->getContentSize().height + bottom->getContentSize().height);
    EXPECT_EQ(bottom->getPosition(), eng::Vec2(0, 0)) << "the origin is the last line's bottom-left corner";
    // Each line stands on the heights of those below it, so the upper one starts where "gh" ends.
    EXPECT_EQ(top->getPosition(), eng::Vec2(0, bottom->getContentSize().height));
    EXPECT_EQ(top->getAnchorPoint(), eng::Vec2(0, 0));
}

TEST_F(ColorTxtTest, RunsOfALineFollowEachOtherInTheirColours) {
    ColorTxt* text = addText(0, "[Win:255 0 0][ 100:255 255 0]");
    ASSERT_EQ(text->getChildrenCount(), 2);
    EXPECT_EQ(element(text, 0)->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(element(text, 1)->getColor(), (Color3B{255, 255, 0}));
    // The second run starts exactly where the first ends, with no gap but the space in its own
    // text.
    EXPECT_FLOAT_EQ(element(text, 1)->getPositionX(), element(text, 0)->getContentSize().width);
    EXPECT_TRUE(text->isCascadeColorEnabled());
    EXPECT_TRUE(text->isCascadeOpacityEnabled());
}

TEST_F(ColorTxtTest, SecondTextReplacesTheFirstCompletely) {
    ColorTxt* text = addText(4, "[abcdef:1 1 1]");
    text->setShowTxt("[xy:2 2 2]");
    EXPECT_EQ(lines(text), (Lines{{"xy"}}));
    EXPECT_FLOAT_EQ(text->getContentSize().width, widthOf("xy"));
    text->setShowTxt("[abc:1 1 1]");
    // Units left over from "xy" would make 2 + 3 = 5, above the limit of 4, and push c to a second
    // line.
    EXPECT_EQ(lines(text), (Lines{{"abc"}})) << "the line units start again from 0";
}

TEST_F(ColorTxtTest, RemovingAllElementsEmptiesTheText) {
    ColorTxt* text = addText(0, "[abc:1 1 1]");
    text->removeAllElements();
    EXPECT_EQ(text->getChildrenCount(), 0);
    // Laying out again with no elements left must bring the size back to zero.
    text->reloadData();
    EXPECT_EQ(text->getContentSize(), eng::Size(0, 0));
}

TEST_F(ColorTxtTest, ScreenshotShowsEachRunInItsColour) {
    ColorTxt* text = addText(0, "[Red:255 0 0][Green:0 255 0]");
    // The position is the text's bottom-left corner, so the two black pixels checked at the end
    // lie 10 points left of it and 10 below.
    text->setPosition(20, 150);
    auto frame = screenshot("ColorTxt");
    ASSERT_NE(frame, nullptr);
    // Some pixel of each run's box carries the run's colour, and none carries the other's.
    auto count = [&](const eng::LabelTTF* run, auto match) {
        // Counts only within the run's own box in scene coordinates, so the neighbouring run does
        // not add to it.
        return countPixels(*frame, run->getWorldBoundingBox(), match);
    };
    // Smooth letter edges blend with the black background, so only strong pixels count. No pixel
    // can match both tests, as red would have to be above 180 and below 60.
    auto red = [](eng::Color4B c) { return c.r > 180 && c.g < 60 && c.b < 60; };
    auto green = [](eng::Color4B c) { return c.g > 180 && c.r < 60 && c.b < 60; };
    EXPECT_GT(count(element(text, 0), red), 20);
    EXPECT_EQ(count(element(text, 0), green), 0);
    EXPECT_GT(count(element(text, 1), green), 20);
    EXPECT_EQ(count(element(text, 1), red), 0);
    EXPECT_EQ(at(*frame, 10, 150), (eng::Color4B{0, 0, 0, 255})) << "left of the text";
    EXPECT_EQ(at(*frame, 20, 140), (eng::Color4B{0, 0, 0, 255})) << "below the text";
}

}  // namespace
