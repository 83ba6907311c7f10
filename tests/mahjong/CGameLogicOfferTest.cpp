/*
 * Checks which claims a hand allows: peng, gang and chi on an offered tile, the gangs a player can
 * declare from held tiles and earlier pengs, and the ranking that decides between competing
 * actions. Hands are passed as count tables, and the answers come back as action flags that the
 * ranking tests then order. A magic tile set on the logic object beforehand changes the answers,
 * so the tests that need one set it before asking.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/ActionFlags.h"
#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using tiles::List;
using tiles::Table;
using tiles::tableOf;
using tiles::weave;

// The hand does not include the offered card. Each of peng, gang and chi is the exact return value
// expected from its own estimate call, with 0 meaning no offer.
struct OfferCase {
    const char* name;
    Table hand;
    uint8_t card;
    uint8_t peng;
    uint8_t gang;
    uint8_t chi;
};

class OfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferTest, OffersWhatTheHandAllows) {
    const OfferCase& c = GetParam();
    CGameLogic logic;
    EXPECT_EQ(logic.EstimatePengCard(c.hand.data(), c.card), c.peng);
    EXPECT_EQ(logic.EstimateGangCard(c.hand.data(), c.card), c.gang);
    EXPECT_EQ(logic.EstimateEatCard(c.hand.data(), c.card), c.chi);
}

// Peng needs at least two held copies and gang exactly three, so a held quad still offers peng but
// no gang on a further copy. For 0x05 the three chi flags stand for 5-6-7 (left), 4-5-6 (centre)
// and 3-4-5 (right), and several may be set at once. Runs stay inside one suit: 0x09 and 0x11 are
// neighbours at indices 8 and 9, yet 0x09 with 0x11 and 0x12 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Offers, OfferTest,
    ::testing::Values(
        OfferCase{"SingleHeldGivesNothing", tableOf({0x15}), 0x15, 0, 0, 0},
        OfferCase{"PairGivesPeng", tableOf({0x15, 0x15}), 0x15, ActionPeng, 0, 0},
        OfferCase{"TripletGivesPengAndGang", tableOf({0x15, 0x15, 0x15}), 0x15, ActionPeng, ActionGang, 0},
        OfferCase{"QuadGivesNoGang", tableOf({0x15, 0x15, 0x15, 0x15}), 0x15, ActionPeng, 0, 0},
        OfferCase{"HonourPeng", tableOf({0x37, 0x37}), 0x37, ActionPeng, 0, 0},
        OfferCase{"AllThreeRuns", tableOf({0x03, 0x04, 0x06, 0x07}), 0x05, 0, 0,
                  ActionChiLeft | ActionChiCenter | ActionChiRight},
        OfferCase{"OnlyTheLowerRun", tableOf({0x13, 0x14, 0x17}), 0x15, 0, 0, ActionChiRight},
        OfferCase{"CentreNeedsBothSides", tableOf({0x24, 0x27}), 0x25, 0, 0, 0},
        OfferCase{"OneStartsRunsOnly", tableOf({0x02, 0x03, 0x09}), 0x01, 0, 0, ActionChiLeft},
        OfferCase{"EightNeverChiLeft", tableOf({0x06, 0x07, 0x09, 0x11, 0x12}), 0x08, 0, 0,
                  ActionChiCenter | ActionChiRight},
        OfferCase{"NineOnlyChiRight", tableOf({0x07, 0x08, 0x11, 0x12}), 0x09, 0, 0, ActionChiRight},
        // Index neighbours across a suit boundary are no run.
        OfferCase{"NoRunIntoNextSuit", tableOf({0x11, 0x12}), 0x09, 0, 0, 0},
        OfferCase{"NoRunFromPreviousSuit", tableOf({0x08, 0x09}), 0x11, 0, 0, 0},
        OfferCase{"HonoursNeverChi", tableOf({0x32, 0x33}), 0x31, 0, 0, 0},
        OfferCase{"FlowersNeverChi", tableOf({0x42, 0x43}), 0x41, 0, 0, 0},
        OfferCase{"InvalidTileGivesNothing", tableOf({0x08, 0x09}), 0x0A, 0, 0, 0},
        OfferCase{"EmptySlotGivesNothing", tableOf({0x01, 0x02}), 0x00, 0, 0, 0},
        OfferCase{"NoTileGivesNothing", tableOf({0x01, 0x02}), 0xFF, 0, 0, 0}),
    tiles::CaseName());

TEST(OffersWithMagic, TheMagicTileIsNeverOfferedNorUsedInARun) {
    CGameLogic logic;
    ASSERT_TRUE(logic.SetMagicIndex(logic.SwitchToCardIndex(0x04)));
    // Three copies of 0x04 would normally give both peng and gang, and 0x03 to 0x07 would give
    // 0x05 all three runs. That makes the magic setting the only reason for the refusals below.
    Table hand = tableOf({0x03, 0x04, 0x04, 0x04, 0x06, 0x07});
    EXPECT_EQ(logic.EstimatePengCard(hand.data(), 0x04), 0);
    EXPECT_EQ(logic.EstimateGangCard(hand.data(), 0x04), 0);
    EXPECT_EQ(logic.EstimateEatCard(hand.data(), 0x04), 0);
    // Runs through 0x04 are out; 5-6-7 stays.
    EXPECT_EQ(logic.EstimateEatCard(hand.data(), 0x05), ActionChiLeft);
}

// Both weave forms answer alike; the table uses the wire form.
template <class Weave>
class AnalyseGangTest : public ::testing::Test {
protected:
    // Value initialisation zeroes whatever other fields the weave form has, so a test depends only
    // on the kind and the centre tile.
    static Weave make(uint8_t kind, uint8_t center) {
        Weave item{};
        item.cbWeaveKind = kind;
        item.cbCenterCard = center;
        return item;
    }
    // Runs the analysis and returns the reported gang tiles as a list, so tests can compare
    // content and order at once. The action flag is handed out only when the caller passes a
    // pointer for it.
    static List gangs(const CGameLogic& logic, const Table& hand, const std::vector<Weave>& weaves,
                      uint8_t* action = nullptr) {
        OZMJ::tagGangCardResult result;
        // The result is filled with 0xEE first, so fields the analysis forgets to set show up: an
        // unset count would read 238 and fail the limit check below.
        std::memset(&result, 0xEE, sizeof(result));
        uint8_t found =
            logic.AnalyseGangCard(hand.data(), weaves.data(), static_cast<uint8_t>(weaves.size()), result);
        if (action != nullptr) {
            *action = found;
        }
        // This has to be EXPECT, because the fatal ASSERT macros can only be used in functions
        // returning void.
        EXPECT_LE(result.cbCardCount, 4);
        return List(result.cbCardData, result.cbCardData + result.cbCardCount);
    }
};

using WeaveForms = ::testing::Types<OZMJ::tagWeaveItem, CMD_WeaveItem>;
// Each test below is built once per weave form. Inside them the fixture's helpers need "this->",
// because the base class depends on the type parameter.
TYPED_TEST_SUITE(AnalyseGangTest, WeaveForms);

// Two sources of gangs meet here: four held copies of 0x21, and the peng of 0x33 whose fourth tile
// is in the hand. The peng of 0x19 is left out because no 0x19 is held.
TYPED_TEST(AnalyseGangTest, FindsAHeldQuadAndAPengWithItsFourthTile) {
    CGameLogic logic;
    Table hand = tableOf({0x21, 0x21, 0x21, 0x21, 0x05, 0x33, 0x34});
    std::vector<TypeParam> weaves = {this->make(ActionPeng, 0x19), this->make(ActionPeng, 0x33)};
    uint8_t action = 0;
    EXPECT_EQ(this->gangs(logic, hand, weaves, &action), (List{0x21, 0x33}));
    EXPECT_EQ(action, ActionGang);
}

// The table order decides, not the order in which the hand was listed: 0x02 has index 1 and comes
// before 0x31 with index 27. Pengs follow after the whole table, even though 0x17 has a lower
// index than 0x31.
TYPED_TEST(AnalyseGangTest, QuadsComeInIndexOrderBeforePengs) {
    CGameLogic logic;
    Table hand = tableOf({0x31, 0x31, 0x31, 0x31, 0x02, 0x02, 0x02, 0x02, 0x17});
    std::vector<TypeParam> weaves = {this->make(ActionPeng, 0x17)};
    EXPECT_EQ(this->gangs(logic, hand, weaves), (List{0x02, 0x31, 0x17}));
}

// Each weave's centre tile is held once, so only its kind keeps it from being extended. The action
// starts at 0xFF to show that the 0 really came from the call.
TYPED_TEST(AnalyseGangTest, OnlyPengWeavesAreExtended) {
    CGameLogic logic;
    Table hand = tableOf({0x13, 0x14, 0x25});
    std::vector<TypeParam> weaves = {this->make(ActionChiLeft, 0x13), this->make(ActionGang, 0x25),
                                     this->make(ActionChiCenter, 0x14)};
    uint8_t action = 0xFF;
    EXPECT_EQ(this->gangs(logic, hand, weaves, &action), List{});
    EXPECT_EQ(action, 0);
}

// Both quads are complete, but 0x09 is the magic tile, so only 0x11 may be declared.
TYPED_TEST(AnalyseGangTest, SkipsTheMagicQuad) {
    CGameLogic logic;
    ASSERT_TRUE(logic.SetMagicIndex(logic.SwitchToCardIndex(0x09)));
    Table hand = tableOf({0x09, 0x09, 0x09, 0x09, 0x11, 0x11, 0x11, 0x11});
    EXPECT_EQ(this->gangs(logic, hand, {}), (List{0x11}));
}

// Five quads and one extendable peng make six candidates, and the result is cut at four. Indices
// 0, 5, 9 and 20 become 0x01, 0x06, 0x11 and 0x23; index 30 and the peng of 0x37 are dropped.
TYPED_TEST(AnalyseGangTest, NeverHoldsMoreThanFourTiles) {
    CGameLogic logic;
    // Not a real hand: a count table as a bad message could leave it.
    Table hand{};
    for (uint8_t index : {0, 5, 9, 20, 30}) {
        hand[index] = 4;
    }
    hand[logic.SwitchToCardIndex(0x37)] = 1;
    std::vector<TypeParam> weaves = {this->make(ActionPeng, 0x37)};
    EXPECT_EQ(this->gangs(logic, hand, weaves), (List{0x01, 0x06, 0x11, 0x23}));
}

struct RankCase {
    const char* name;
    uint8_t action;
    uint8_t rank;
};

class ActionRankTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(ActionRankTest, RanksTheStrongestAction) {
    EXPECT_EQ(CGameLogic().GetUserActionRank(GetParam().action), GetParam().rank);
}

// The strongest flag alone sets the rank: hu 4, gang 3, peng 2, any chi 1. Ting does not count, so
// it ranks 0 alone and adds nothing to a gang. Flags are not summed, as 0x7F with its seven set
// bits still gives 4.
INSTANTIATE_TEST_SUITE_P(
    Ranks, ActionRankTest,
    ::testing::Values(RankCase{"Nothing", 0, 0}, RankCase{"TingAlone", ActionTing, 0},
                      RankCase{"ChiLeft", ActionChiLeft, 1}, RankCase{"ChiCenter", ActionChiCenter, 1},
                      RankCase{"ChiRight", ActionChiRight, 1}, RankCase{"Peng", ActionPeng, 2},
                      RankCase{"PengOverChi", ActionPeng | ActionChiLeft, 2}, RankCase{"Gang", ActionGang, 3},
                      RankCase{"GangOverPeng", ActionGang | ActionPeng | ActionTing, 3},
                      RankCase{"Hu", ActionHu, 4}, RankCase{"HuOverAll", 0x7F, 4}),
    tiles::CaseName());

// Setting a right does not raise the rank, so a caller cannot tell this win from no action by rank
// alone.
TEST(ActionRank, WinRightsRankZero) {
    OZMJ::CChiHuRight rights;
    rights |= 0x1;
    EXPECT_EQ(CGameLogic().GetChiHuActionRank(rights), 0);
}

}  // namespace
