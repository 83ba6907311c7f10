/*
 * Checks how SortCardList reorders a hand in place: the tiles of the front group come first, in
 * the order they were met, and the rest follow in ascending order. A substitute tile is sorted as
 * if it had the front tile's value. The parameterised test feeds a table of hands through one
 * body, and a separate test covers the refused sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using tiles::List;

// One row of the table: front picks the group that leads, and substitute is the tile that sorts at
// front's value, with 0xFF for none. With front 0x15 and substitute 0x37, the tile 0x37 lands
// between 0x11 and 0x29.
struct SortCase {
    const char* name;
    List hand;
    uint8_t front;
    uint8_t substitute;
    List sorted;
};

class SortCardListTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortCardListTest, PutsTheFrontGroupFirstAndSortsTheRest) {
    const SortCase& c = GetParam();
    // The sort works in place and the row is const, so it gets a copy.
    List hand = c.hand;
    ASSERT_TRUE(
        CGameLogic().SortCardList(hand.data(), static_cast<uint8_t>(hand.size()), c.front, 2, c.substitute));
    EXPECT_EQ(hand, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Sorting, SortCardListTest,
    ::testing::Values(
        SortCase{"SubstituteTakesTheFrontTilesPlace",
                 {0x29, 0x37, 0x05, 0x15, 0x11},
                 0x15,
                 0x37,
                 {0x15, 0x05, 0x11, 0x37, 0x29}},
        SortCase{"NoSubstitute", {0x29, 0x37, 0x05, 0x15, 0x11}, 0x15, 0xFF, {0x15, 0x05, 0x11, 0x29, 0x37}},
        SortCase{"FirstFlowerGroupGoesFront", {0x29, 0x41, 0x05, 0x44}, 0x42, 0xFF, {0x41, 0x44, 0x05, 0x29}},
        SortCase{
            "SecondFlowerGroupGoesFront", {0x45, 0x01, 0x44, 0x48}, 0x47, 0xFF, {0x45, 0x48, 0x01, 0x44}},
        // The group keeps the order it was met in; only the rest is sorted.
        SortCase{"FrontGroupKeepsScanOrder",
                 {0x09, 0x44, 0x03, 0x41, 0x42},
                 0x43,
                 0xFF,
                 {0x44, 0x41, 0x42, 0x03, 0x09}},
        SortCase{"EveryCopyOfTheFrontTile",
                 {0x22, 0x15, 0x01, 0x15, 0x15},
                 0x15,
                 0xFF,
                 {0x15, 0x15, 0x15, 0x01, 0x22}},
        SortCase{"FrontMarkJoinsTheGroup", {0x29, 0x99, 0x05, 0x15}, 0x15, 0xFF, {0x99, 0x15, 0x05, 0x29}},
        SortCase{"FrontMarkWithoutFrontTile", {0x29, 0x99, 0x05}, 0x33, 0xFF, {0x99, 0x05, 0x29}},
        SortCase{"SubstitutesSortTogether",
                 {0x37, 0x21, 0x37, 0x12, 0x03},
                 0x15,
                 0x37,
                 {0x03, 0x12, 0x37, 0x37, 0x21}},
        SortCase{"SubstituteBehindSuitsWithFlowerFront",
                 {0x37, 0x36, 0x45, 0x21},
                 0x42,
                 0x37,
                 {0x21, 0x36, 0x37, 0x45}},
        SortCase{"OneTile", {0x21}, 0x15, 0x37, {0x21}},
        SortCase{"FullHand",
                 {0x29, 0x01, 0x37, 0x11, 0x05, 0x05, 0x21, 0x19, 0x31, 0x09, 0x15, 0x12, 0x28, 0x03},
                 0x05,
                 0x37,
                 {0x05, 0x05, 0x01, 0x03, 0x37, 0x09, 0x11, 0x12, 0x15, 0x19, 0x21, 0x28, 0x29, 0x31}}),
    tiles::CaseName());

TEST(SortCardList, RefusesAnEmptyOrOversizedHandWithoutTouchingIt) {
    CGameLogic logic;
    List hand(15, 0x09);
    // One larger tile at the start leaves the hand unsorted, so a sort that ran before the size
    // check would show. Fifteen is one more than the 14 tiles FullHand passes.
    hand[0] = 0x21;
    const List before = hand;
    EXPECT_FALSE(logic.SortCardList(hand.data(), 15, 0x15, 0, 0x37));
    EXPECT_FALSE(logic.SortCardList(hand.data(), 0, 0x15, 0, 0x37));
    EXPECT_EQ(hand, before);
}

}  // namespace
