/*
 * Pins down the one-byte tile code and its conversions to and from table indices, along with the
 * tile set, the deck layout, the magic index and the tiles a weave is made of. The high nibble of
 * a code selects the colour and the low nibble the face, while count tables are addressed by a
 * dense index. Most checks are rows of parameterised suites, and a case that needs a magic tile
 * sets it on its own CGameLogic object before converting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mahjong/ActionFlags.h"
#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using OZMJ::kMaxIndex;
using tiles::List;
using tiles::Table;
using tiles::tableOf;

// One row serves both directions: CardIndexTest feeds card and expects index, CardDataTest feeds
// index and expects card.
struct IndexCase {
    const char* name;
    uint8_t card;
    uint8_t index;
};

class CardIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CardIndexTest, MapsTileToIndex) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(CGameLogic().SwitchToCardIndex(c.card), c.index);
}

// Each colour takes nine index slots, so the index is the high nibble times 9 plus the face minus
// 1: 0x29 gives 2*9+9-1 = 26. Honours have seven tiles but still occupy nine slots, which is why
// 0x38 and 0x39 map to 34 and 35 and the first flower starts at 4*9 = 36. kMaxIndex is the answer
// for a code without an index, so callers must compare against it before using the result as a
// subscript.
INSTANTIATE_TEST_SUITE_P(
    Encoding, CardIndexTest,
    ::testing::Values(IndexCase{"FirstCircle", 0x01, 0}, IndexCase{"NineCircles", 0x09, 8},
                      IndexCase{"FirstCharacter", 0x11, 9}, IndexCase{"NineBamboos", 0x29, 26},
                      IndexCase{"EastWind", 0x31, 27}, IndexCase{"WhiteDragon", 0x37, 33},
                      IndexCase{"HonourHoleEight", 0x38, 34}, IndexCase{"HonourHoleNine", 0x39, 35},
                      IndexCase{"FirstFlower", 0x41, 36}, IndexCase{"LastFlower", 0x48, 43},
                      // Values with no index must not alias a real tile or run past the table.
                      IndexCase{"EmptySlot", 0x00, kMaxIndex}, IndexCase{"FaceZero", 0x10, kMaxIndex},
                      IndexCase{"FaceTen", 0x1A, kMaxIndex}, IndexCase{"FlowerNine", 0x49, kMaxIndex},
                      IndexCase{"FrontMark", 0x99, kMaxIndex}, IndexCase{"NoTile", 0xFF, kMaxIndex},
                      IndexCase{"ColourFive", 0x51, kMaxIndex}),
    tiles::CaseName());

class CardDataTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CardDataTest, MapsIndexToTile) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(CGameLogic().SwitchToCardData(c.index), c.card);
}

// The conversion back does not filter the honour holes: index 35 yields 0x39 although that is no
// tile. An index past the table, just past it (44) or far past it (200), yields the empty slot
// code 0x00.
INSTANTIATE_TEST_SUITE_P(Encoding, CardDataTest,
                         ::testing::Values(IndexCase{"FirstCircle", 0x01, 0},
                                           IndexCase{"FirstBamboo", 0x21, 18},
                                           IndexCase{"WhiteDragon", 0x37, 33},
                                           IndexCase{"HoleIsNoValidTile", 0x39, 35},
                                           IndexCase{"LastFlower", 0x48, 43}, IndexCase{"NoIndex", 0x00, 44},
                                           IndexCase{"FarPastTable", 0x00, 200}),
                         tiles::CaseName());

struct ValidCase {
    const char* name;
    uint8_t card;
    bool valid;
};

class ValidCardTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidCardTest, KnowsTheTileSet) {
    EXPECT_EQ(CGameLogic().IsValidCard(GetParam().card), GetParam().valid);
}

// Being valid is stricter than having an index. 0x38 has index 34 in the suite above, yet it is
// rejected here, so an index below kMaxIndex does not prove that a code is a tile.
INSTANTIATE_TEST_SUITE_P(
    Encoding, ValidCardTest,
    ::testing::Values(ValidCase{"Circle1", 0x01, true}, ValidCase{"Character9", 0x19, true},
                      ValidCase{"Bamboo9", 0x29, true}, ValidCase{"Bamboo10", 0x2A, false},
                      ValidCase{"WhiteDragon", 0x37, true}, ValidCase{"Honour8", 0x38, false},
                      ValidCase{"Flower8", 0x48, true}, ValidCase{"Flower9", 0x49, false},
                      ValidCase{"Empty", 0x00, false}, ValidCase{"FaceZero", 0x20, false},
                      ValidCase{"FrontMark", 0x99, false}, ValidCase{"NoTile", 0xFF, false}),
    tiles::CaseName());

// The colour is the high nibble plus one: 0x05 has nibble 0 and gives 1, 0x37 gives 3+1 = 4. The
// value is the low nibble unchanged.
TEST(CardParts, ColourIsOneBasedAndValueIsTheFace) {
    CGameLogic logic;
    EXPECT_EQ(logic.GetCardColor(0x05), 1);
    EXPECT_EQ(logic.GetCardColor(0x37), 4);
    EXPECT_EQ(logic.GetCardColor(0x41), 5);
    EXPECT_EQ(logic.GetCardValue(0x25), 5);
    EXPECT_EQ(logic.GetCardValue(0x37), 7);
}

TEST(Deck, HoldsFourOfEverySuitTileInDealingOrder) {
    const uint8_t* deck = CGameLogic::m_cbCardDataArray;
    Table counts{};
    CGameLogic logic;
    // This overload tallies a list into a count table and returns how many tiles it counted. A
    // result equal to the deck size shows that no deck entry lacks an index.
    EXPECT_EQ(logic.SwitchToCardIndex(deck, OZMJ::kDeckCount, counts.data()), OZMJ::kDeckCount);
    for (uint8_t index = 0; index < kMaxIndex; ++index) {
        // Indices 0 to 26 are the three suits, so the deck is 27*4 = 108 tiles with no honours or
        // flowers.
        EXPECT_EQ(counts[index], index < 27 ? 4 : 0) << "index " << int(index);
    }
    // Each suit is 1-9 repeated four times before the next suit starts.
    for (int i = 0; i < OZMJ::kDeckCount; ++i) {
        // Position 40 works out as 40/36 = 1 for the suit nibble and 40%9+1 = 5 for the face,
        // giving 0x15.
        EXPECT_EQ(deck[i], ((i / 36) << 4) | (i % 9 + 1)) << "position " << i;
    }
}

TEST(CountTable, CountsOnlyTilesThatHaveAnIndex) {
    CGameLogic logic;
    // Only 0x11, 0x11 and 0x37 have an index; the empty slot, 0x99, 0xFF and face ten of the
    // characters are skipped without stopping the count, so the result is 3 and not 7.
    const uint8_t hand[] = {0x11, 0x00, 0x11, 0x99, 0x37, 0xFF, 0x1A};
    Table table;
    table.fill(7);  // zeroed first, whatever it held
    EXPECT_EQ(logic.SwitchToCardIndex(hand, sizeof(hand), table.data()), 3);
    EXPECT_EQ(table, tableOf({0x11, 0x11, 0x37}));
    EXPECT_EQ(logic.GetCardCount(table.data()), 3);
}

// The sum here is 200*44 = 8800, far beyond what the one-byte table entries can hold, so the total
// has to be built and returned in a wider type.
TEST(CountTable, CountOfAFullTableDoesNotWrap) {
    Table table;
    table.fill(200);
    EXPECT_EQ(CGameLogic().GetCardCount(table.data()), 200 * kMaxIndex);
}

// A count table keeps no hand order, so writing it back yields ascending indices with repeated
// tiles side by side. The third argument is the room in the output, and the return value is the
// number of tiles written.
TEST(CountTable, WritesTilesBackInIndexOrder) {
    CGameLogic logic;
    Table table = tableOf({0x41, 0x29, 0x01, 0x37, 0x01, 0x15});
    uint8_t out[OZMJ::kMaxHandCount] = {};
    ASSERT_EQ(logic.SwitchToCardData(table.data(), out, sizeof(out)), 6);
    EXPECT_EQ(List(out, out + 6), (List{0x01, 0x01, 0x15, 0x29, 0x37, 0x41}));
}

// The magic tile is pulled ahead of index order: 0x25 has index 22, yet both copies come before
// 0x01 with index 0. The other tiles keep their index order.
TEST(CountTable, WritesTheMagicTilesFirst) {
    CGameLogic logic;
    ASSERT_TRUE(logic.SetMagicIndex(logic.SwitchToCardIndex(0x25)));
    Table table = tableOf({0x01, 0x25, 0x37, 0x25});
    uint8_t out[OZMJ::kMaxHandCount] = {};
    ASSERT_EQ(logic.SwitchToCardData(table.data(), out, sizeof(out)), 4);
    EXPECT_EQ(List(out, out + 4), (List{0x25, 0x25, 0x01, 0x37}));
}

// The output is filled completely or not at all. Three tiles with room for two return 0 and leave
// the 0xAA filler untouched, so a caller cannot mistake a truncated hand for a whole one; room for
// exactly three is enough.
TEST(CountTable, RefusesATableLargerThanTheOutput) {
    CGameLogic logic;
    Table table = tableOf({0x01, 0x02, 0x03});
    uint8_t out[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_EQ(logic.SwitchToCardData(table.data(), out, 2), 0);
    EXPECT_EQ(List(out, out + 3), (List{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(logic.SwitchToCardData(table.data(), out, 3), 3);
}

TEST(GameLogicInstance, ConstructionRegistersAndDestructionClears) {
    {
        // The inner scope ends the object's life before the last check, so the test sees the
        // singleton both while it points at this very object and after the destructor has cleared
        // it.
        CGameLogic logic;
        EXPECT_EQ(GxSingleton<CGameLogic>::Instance(), &logic);
    }
    EXPECT_EQ(GxSingleton<CGameLogic>::Existing(), nullptr);
}

// kMaxIndex doubles as the "no magic tile" value, so it is accepted as an argument and switches
// the magic tile off again. A refused index such as 45 leaves the earlier setting in place.
TEST(MagicIndex, StartsUnsetAndAcceptsOnlyTableIndices) {
    CGameLogic logic;
    EXPECT_EQ(logic.GetMagicIndex(), kMaxIndex);
    EXPECT_FALSE(logic.IsMagicCard(0x01));
    EXPECT_FALSE(logic.SetMagicIndex(45));
    EXPECT_EQ(logic.GetMagicIndex(), kMaxIndex);
    ASSERT_TRUE(logic.SetMagicIndex(0));
    EXPECT_TRUE(logic.IsMagicCard(0x01));
    // With magic index 0 set, the empty slot code 0x00 must still not match: the comparison
    // concerns the tile's index, and 0x00 has none.
    EXPECT_FALSE(logic.IsMagicCard(0x00));
    ASSERT_TRUE(logic.SetMagicIndex(kMaxIndex));
    EXPECT_FALSE(logic.IsMagicCard(0x01));
}

struct WeaveCase {
    const char* name;
    uint8_t kind;
    uint8_t center;
    List cards;
};

class WeaveCardTest : public ::testing::TestWithParam<WeaveCase> {};

TEST_P(WeaveCardTest, ListsTheWeaveCentreFirst) {
    const WeaveCase& c = GetParam();
    // Four bytes are needed because a gang writes four tiles. A kind that is no weave returns 0,
    // which turns into the empty list below.
    uint8_t buffer[4] = {};
    uint8_t count = CGameLogic().GetWeaveCard(c.kind, c.center, buffer);
    EXPECT_EQ(List(buffer, buffer + count), c.cards);
}

// The centre tile is written first even when it is not the lowest: ChiCenter on 0x13 gives 0x13,
// 0x12, 0x14. The chi name tells where the centre sits in its run, so ChiRight on 0x25 counts down
// to 0x23. The kind has to be exactly one weave flag; a combination such as ChiLeft with Peng
// yields no tiles.
INSTANTIATE_TEST_SUITE_P(
    Weaves, WeaveCardTest,
    ::testing::Values(WeaveCase{"ChiLeft", ActionChiLeft, 0x13, {0x13, 0x14, 0x15}},
                      WeaveCase{"ChiCenter", ActionChiCenter, 0x13, {0x13, 0x12, 0x14}},
                      WeaveCase{"ChiRight", ActionChiRight, 0x25, {0x25, 0x24, 0x23}},
                      WeaveCase{"Peng", ActionPeng, 0x37, {0x37, 0x37, 0x37}},
                      WeaveCase{"Gang", ActionGang, 0x09, {0x09, 0x09, 0x09, 0x09}},
                      WeaveCase{"TingIsNoWeave", ActionTing, 0x09, {}},
                      WeaveCase{"HuIsNoWeave", ActionHu, 0x09, {}},
                      WeaveCase{"CombinedFlagsAreNoWeave", ActionChiLeft | ActionPeng, 0x09, {}}),
    tiles::CaseName());

}  // namespace
