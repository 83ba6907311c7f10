// Winning shapes with the magic tile wild and white dragons standing for its face.
#include <gtest/gtest.h>

#include "devserver/mahjong/HandShape.h"

using namespace devserver::mahjong;

namespace {

// One row of input and the three results it must give. The held tiles plus three for each meld
// come to 14, so a row with 3 melds holds 14 - 9 = 5 tiles.
struct ShapeCase {
    const char* name;
    std::vector<Tile> held;
    int melded;
    Tile magic;
    // When true, 0x37 stands for the face of the magic tile; when false it is an ordinary honour.
    bool whiteSubstitute;
    bool wins;
    bool sevenPairs;
    bool allTriplets;
};

// Counts start at zero and go up once per listed tile, so three 0x31 become a 3 and the order of
// the list has no effect.
CountTable countsOf(const std::vector<Tile>& tiles) {
    CountTable counts{};
    for (Tile t : tiles) {
        counts[indexOf(t)]++;
    }
    return counts;
}

class HandShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(HandShapeTest, Analyses) {
    const ShapeCase& c = GetParam();
    // The melds go in as a number only; the tiles in them are not part of the counts.
    WinShape shape = HandShape::analyse(countsOf(c.held), c.melded, {c.magic, c.whiteSubstitute});
    EXPECT_EQ(shape.wins, c.wins);
    // Compared for losing rows too, so a hand that does not win must also report false for both
    // special shapes.
    EXPECT_EQ(shape.sevenPairs, c.sevenPairs);
    EXPECT_EQ(shape.allTriplets, c.allTriplets);
}

// The magic 0x11 acts as 0x07 before 0x08 and 0x09, since no run goes past 9. The seven pairs are
// six real ones plus 0x06 with the magic 0x22. With magic 0x03, the white dragon 0x37 completes
// 0x01 and 0x02, and the same tiles lose once whiteSubstitute is false. The eight tiles beside two
// melds are four pairs, which give neither two sets and a pair nor seven pairs. In the last row
// 0x31, 0x32 and 0x33 have consecutive codes but, as honours, form no run.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HandShapeTest,
    ::testing::Values(
        ShapeCase{"RunsAndPair",
                  {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x05, 0x05},
                  0,
                  0,
                  true,
                  true,
                  false,
                  false},
        ShapeCase{"OneTileShort",
                  {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x05, 0x06},
                  0,
                  0,
                  true,
                  false,
                  false,
                  false},
        ShapeCase{"MagicCompletesARunAtTheTopOfTheSuit",
                  {0x08, 0x09, 0x11, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x05, 0x05},
                  0,
                  0x11,
                  true,
                  true,
                  false,
                  false},
        ShapeCase{"TwoMagicsMakeThePair",
                  {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x19, 0x19},
                  0,
                  0x19,
                  true,
                  true,
                  false,
                  false},
        ShapeCase{"SevenPairsWithAMagicForTheOddTile",
                  {0x01, 0x01, 0x03, 0x03, 0x14, 0x14, 0x27, 0x27, 0x31, 0x31, 0x35, 0x35, 0x06, 0x22},
                  0,
                  0x22,
                  true,
                  true,
                  true,
                  false},
        ShapeCase{"NoSevenPairsOnceMelded",
                  {0x01, 0x01, 0x03, 0x03, 0x14, 0x14, 0x27, 0x27},
                  2,
                  0,
                  true,
                  false,
                  false,
                  false},
        ShapeCase{"TripletsOnlyAfterMelds", {0x01, 0x01, 0x01, 0x33, 0x33}, 3, 0, true, true, false, true},
        ShapeCase{"WhiteDragonTakesTheMagicFace",
                  {0x01, 0x02, 0x37, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x05, 0x05},
                  0,
                  0x03,
                  true,
                  true,
                  false,
                  false},
        ShapeCase{"WhiteDragonIsItselfWhenTheRuleSaysSo",
                  {0x01, 0x02, 0x37, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x31, 0x05, 0x05},
                  0,
                  0x03,
                  false,
                  false,
                  false,
                  false},
        ShapeCase{"AFlowerNeverWins",
                  {0x01, 0x02, 0x03, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x31, 0x31, 0x41, 0x05, 0x05},
                  0,
                  0,
                  true,
                  false,
                  false,
                  false},
        ShapeCase{"HonoursMakeNoRuns",
                  {0x31, 0x32, 0x33, 0x14, 0x15, 0x16, 0x27, 0x28, 0x29, 0x01, 0x01, 0x01, 0x05, 0x05},
                  0,
                  0,
                  true,
                  false,
                  false,
                  false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
