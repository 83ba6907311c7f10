/*
 * Checks removal of tiles from both hand forms, the count table and the plain list, and the random
 * deal from the deck. Removing several tiles is all or nothing, and a list keeps its length: the
 * tiles left are packed to the front and freed slots become 0x00. The deal draws from the C
 * library's lrand48, whose state is shared by the whole process, so tests seed it just before
 * dealing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using tiles::List;
using tiles::Table;
using tiles::tableOf;

TEST(RemoveFromTable, TakesOneTileOnlyWhenHeld) {
    CGameLogic logic;
    Table table = tableOf({0x12, 0x12});
    EXPECT_TRUE(logic.RemoveCard(table.data(), 0x12));
    EXPECT_EQ(table, tableOf({0x12}));
    // Each refused removal must leave the count alone. Lowering an entry that is already 0 would
    // wrap it to 255.
    EXPECT_FALSE(logic.RemoveCard(table.data(), 0x13));
    EXPECT_FALSE(logic.RemoveCard(table.data(), 0x00)) << "a tile with no index";
    EXPECT_FALSE(logic.RemoveCard(table.data(), 0xFF)) << "a tile with no index";
    EXPECT_EQ(table, tableOf({0x12}));
}

TEST(RemoveFromTable, RemovesAllOrRestoresEverything) {
    CGameLogic logic;
    Table table = tableOf({0x01, 0x02, 0x03, 0x03});
    const uint8_t held[] = {0x03, 0x01, 0x03};
    EXPECT_TRUE(logic.RemoveCard(table.data(), held, 3));
    EXPECT_EQ(table, tableOf({0x02}));

    table = tableOf({0x01, 0x02, 0x03});
    const Table before = table;
    // The first two tiles can be taken, and only the second 0x03 is missing. The table must still
    // end up as it was, so the tiles already taken out have to be put back.
    const uint8_t oneTooMany[] = {0x01, 0x03, 0x03};
    EXPECT_FALSE(logic.RemoveCard(table.data(), oneTooMany, 3));
    EXPECT_EQ(table, before);
}

// The hand and the expected list have the same length, because the call shrinks the content and
// not the list.
struct RemoveCase {
    const char* name;
    List hand;
    List remove;
    bool removed;
    List after;  // the whole list, freed slots blanked
};

class RemoveValueCardTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveValueCardTest, RemovesFirstCopiesOrNothing) {
    const RemoveCase& c = GetParam();
    List hand = c.hand;
    EXPECT_EQ(CGameLogic().RemoveValueCard(hand.data(), static_cast<uint8_t>(hand.size()), c.remove.data(),
                                           static_cast<uint8_t>(c.remove.size())),
              c.removed);
    EXPECT_EQ(hand, c.after);
}

// Each removed tile uses up one copy, the first one found: taking 0x05 from 05 21 05 13 leaves 21
// 05 13 00. Success also packs slots that were empty before, so 00 05 00 21 without 0x21 becomes
// 05 00 00 00. A refusal moves nothing. Removing no tiles counts as success, and a list of fifteen
// is refused although 0x01 is in it, since 14 is the longest list accepted.
INSTANTIATE_TEST_SUITE_P(
    Removal, RemoveValueCardTest,
    ::testing::Values(
        RemoveCase{"KeepsOrderOfTheRest", {0x05, 0x21, 0x05, 0x13}, {0x05}, true, {0x21, 0x05, 0x13, 0x00}},
        RemoveCase{
            "SeveralTiles", {0x05, 0x21, 0x05, 0x13}, {0x13, 0x05, 0x05}, true, {0x21, 0x00, 0x00, 0x00}},
        RemoveCase{"AbsentTileLeavesListUnchanged", {0x05, 0x21, 0x13}, {0x22}, false, {0x05, 0x21, 0x13}},
        RemoveCase{
            "PartlyAbsentLeavesListUnchanged", {0x05, 0x21, 0x13}, {0x05, 0x22}, false, {0x05, 0x21, 0x13}},
        RemoveCase{"MoreCopiesThanHeld", {0x05, 0x21}, {0x05, 0x05}, false, {0x05, 0x21}},
        RemoveCase{"EmptySlotsArePacked", {0x00, 0x05, 0x00, 0x21}, {0x21}, true, {0x05, 0x00, 0x00, 0x00}},
        // A slot freed by this call is not an empty slot to remove again.
        RemoveCase{"FreedSlotIsNotFoundAgain", {0x05, 0x21}, {0x05, 0x00}, false, {0x05, 0x21}},
        RemoveCase{"NothingToRemove", {0x05, 0x21}, {}, true, {0x05, 0x21}},
        RemoveCase{"FullHand",
                   {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15},
                   {0x15},
                   true,
                   {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x00}},
        RemoveCase{
            "FifteenTilesAreRefused",
            {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16},
            {0x01},
            false,
            {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}}),
    tiles::CaseName());

TEST(RemoveValueCardOne, RemovesTheFirstCopyOnly) {
    CGameLogic logic;
    List hand = {0x31, 0x07, 0x31};
    EXPECT_TRUE(logic.RemoveValueCardOne(hand.data(), 3, 0x31));
    EXPECT_EQ(hand, (List{0x07, 0x31, 0x00}));
    // The count passed is now 2, because the earlier removal left two tiles and a blank slot.
    EXPECT_FALSE(logic.RemoveValueCardOne(hand.data(), 2, 0x32));
    EXPECT_EQ(hand, (List{0x07, 0x31, 0x00}));
}

// The return value is the number of tiles left, not the number removed: three of five copies go
// and 2 comes back. Callers pass it on as the new length, as the second call does, and an absent
// tile simply returns the length unchanged.
TEST(RemoveValueCardAll, RemovesEveryCopyAndReturnsTheNewCount) {
    CGameLogic logic;
    List hand = {0x31, 0x07, 0x31, 0x08, 0x31};
    EXPECT_EQ(logic.RemoveValueCardAll(hand.data(), 5, 0x31), 2);
    EXPECT_EQ(hand, (List{0x07, 0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(logic.RemoveValueCardAll(hand.data(), 2, 0x09), 2) << "absent tile";
    EXPECT_EQ(hand, (List{0x07, 0x08, 0x00, 0x00, 0x00}));
}

// The 14-tile limit of RemoveValueCard does not apply here. The two 0x29 move from positions 3 and
// 17 to 0 and 1, and the other 18 slots are blanked.
TEST(RemoveValueCardAll, WorksOnListsLongerThanAHand) {
    List discards(20, 0x11);
    discards[3] = discards[17] = 0x29;
    EXPECT_EQ(CGameLogic().RemoveValueCardAll(discards.data(), 20, 0x11), 2);
    EXPECT_EQ(discards[0], 0x29);
    EXPECT_EQ(discards[1], 0x29);
    EXPECT_EQ(std::count(discards.begin() + 2, discards.end(), 0x00), 18);
}

// Comparing sorted copies proves that each physical tile is dealt exactly once; counting the tiles
// alone would miss one dealt twice in place of another.
TEST(RandCardData, FullDealIsAPermutationOfTheDeck) {
    srand48(13);
    uint8_t dealt[OZMJ::kDeckCount] = {};
    ASSERT_TRUE(CGameLogic().RandCardData(dealt, OZMJ::kDeckCount));
    List sorted(dealt, dealt + OZMJ::kDeckCount);
    List deck(CGameLogic::m_cbCardDataArray, CGameLogic::m_cbCardDataArray + OZMJ::kDeckCount);
    std::sort(sorted.begin(), sorted.end());
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(sorted, deck);
}

// Seeding twice with 7 makes the deal draw the same number that the test read first. This fixes
// both the generator and the mapping, number modulo deck size, so swapping the generator or
// drawing an extra number before the first tile breaks the test.
TEST(RandCardData, DrawsFromTheC48BitGenerator) {
    srand48(7);
    long first = lrand48();
    srand48(7);
    uint8_t dealt[1] = {};
    ASSERT_TRUE(CGameLogic().RandCardData(dealt, 1));
    EXPECT_EQ(dealt[0], CGameLogic::m_cbCardDataArray[first % OZMJ::kDeckCount]);
}

// The deck starts with the circles in order, so a short deal that only shuffled its first 13
// entries would never leave that suit. Gathering 40 deals shows that the draw covers the full
// deck.
TEST(RandCardData, ShortDealsReachTheWholeDeck) {
    CGameLogic logic;
    srand48(2024);
    Table seen{};
    for (int deal = 0; deal < 40; ++deal) {
        uint8_t hand[13] = {};
        ASSERT_TRUE(logic.RandCardData(hand, 13));
        Table counts{};
        logic.SwitchToCardIndex(hand, 13, counts.data());
        for (int i = 0; i < OZMJ::kMaxIndex; ++i) {
            // More than four of a kind would mean that a tile was drawn again after it had been
            // dealt.
            EXPECT_LE(counts[i], 4) << "deal " << deal << " index " << i;
            // Reduced to 0 or 1, so that the counts of 1 below give the number of different tiles
            // seen.
            seen[i] = seen[i] || counts[i] != 0;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.begin() + 27, 1), 27) << "every suit tile in 40 deals of 13";
    EXPECT_EQ(std::count(seen.begin() + 27, seen.end(), 1), 0) << "no honours or flowers in the deck";
}

// One tile more than the deck holds is refused before anything is written, so the buffer stays
// zero.
TEST(RandCardData, RefusesMoreThanTheDeck) {
    uint8_t out[OZMJ::kDeckCount + 1] = {};
    EXPECT_FALSE(CGameLogic().RandCardData(out, OZMJ::kDeckCount + 1));
    EXPECT_EQ(std::count(out, out + sizeof(out), 0), static_cast<long>(sizeof(out)));
}

}  // namespace
