/*
 * Checks the tests for winning shapes. IsPengPeng, IsDaiYao and IsJiangDui read a hand already
 * split into an eye and weaves, which the analysed helper builds; IsQingYiSe, IsQiXiaoDui and
 * IsHuaZhu work on the raw count table plus the exposed weaves. The current tile is passed
 * separately and is not part of the held table. Magic tiles are covered by separate tests that set
 * the magic index first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mahjong/ActionFlags.h"
#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using OZMJ::tagAnalyseItem;
using OZMJ::tagWeaveItem;
using tiles::Table;
using tiles::tableOf;
using tiles::weave;

struct Meld {
    uint8_t kind;
    uint8_t center;
};

// An analysed hand: the eye and four weaves, each weave's tiles filled in as
// the analysis would (the run or the triplet).
tagAnalyseItem analysed(uint8_t eye, std::initializer_list<Meld> melds) {
    // Needed only for GetWeaveCard, which expands a kind and centre into tiles.
    CGameLogic logic;
    tagAnalyseItem item{};
    item.cbCardEye = eye;
    int i = 0;
    for (const Meld& meld : melds) {
        item.cbWeaveKind[i] = meld.kind;
        item.cbCenterCard[i] = meld.center;
        // Each weave fills its own row, and kind, centre and tiles share the subscript i. Nothing
        // checks i against the size of the item, so a list must not have more melds than the item
        // has rows.
        logic.GetWeaveCard(meld.kind, meld.center, item.cbCardData[i]);
        ++i;
    }
    return item;
}

struct AnalysedCase {
    const char* name;
    tagAnalyseItem item;
    bool pengPeng;
    bool daiYao;
    bool jiangDui;
};

class AnalysedShapeTest : public ::testing::TestWithParam<AnalysedCase> {};

TEST_P(AnalysedShapeTest, RecognisesTheShape) {
    const AnalysedCase& c = GetParam();
    CGameLogic logic;
    EXPECT_EQ(logic.IsPengPeng(&c.item), c.pengPeng);
    EXPECT_EQ(logic.IsDaiYao(&c.item), c.daiYao);
    EXPECT_EQ(logic.IsJiangDui(&c.item), c.jiangDui);
}

// PengPeng holds when no weave is a chi; a gang counts like a peng. DaiYao needs a 1 or 9 in the
// eye and in every weave, looking at all tiles of a run: ChiLeft on 0x17 is 7-8-9 and passes,
// ChiCenter on 0x15 is 4-5-6 and fails. JiangDui needs all pengs or gangs with faces 2, 5 or 8,
// and the eye too, so an eye of 0x03 spoils it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, AnalysedShapeTest,
    ::testing::Values(
        AnalysedCase{
            "AllPengsOfTerminals",
            analysed(0x19, {{ActionPeng, 0x01}, {ActionPeng, 0x09}, {ActionGang, 0x21}, {ActionPeng, 0x29}}),
            true, true, false},
        AnalysedCase{
            "TwoFiveEightPengs",
            analysed(0x05, {{ActionPeng, 0x02}, {ActionGang, 0x18}, {ActionPeng, 0x25}, {ActionPeng, 0x12}}),
            true, false, true},
        // A chi carries its terminal anywhere in the run, not only at the centre.
        AnalysedCase{"ChiWithTerminalAtTheEnd",
                     analysed(0x01, {{ActionChiRight, 0x03},
                                     {ActionChiLeft, 0x17},
                                     {ActionChiCenter, 0x28},
                                     {ActionPeng, 0x11}}),
                     false, true, false},
        AnalysedCase{"ChiWithoutTerminal",
                     analysed(0x01, {{ActionChiRight, 0x03},
                                     {ActionChiCenter, 0x15},
                                     {ActionPeng, 0x09},
                                     {ActionPeng, 0x11}}),
                     false, false, false},
        AnalysedCase{
            "PengWithoutTerminal",
            analysed(0x09, {{ActionPeng, 0x01}, {ActionPeng, 0x09}, {ActionPeng, 0x12}, {ActionPeng, 0x29}}),
            true, false, false},
        AnalysedCase{
            "EyeWithoutTerminal",
            analysed(0x25, {{ActionPeng, 0x01}, {ActionPeng, 0x09}, {ActionPeng, 0x11}, {ActionPeng, 0x29}}),
            true, false, false},
        AnalysedCase{
            "JiangNeedsTheEyeToo",
            analysed(0x03, {{ActionPeng, 0x02}, {ActionPeng, 0x18}, {ActionPeng, 0x25}, {ActionPeng, 0x12}}),
            true, false, false},
        AnalysedCase{
            "JiangNeedsAllPengs",
            analysed(0x05,
                     {{ActionChiCenter, 0x02}, {ActionPeng, 0x18}, {ActionPeng, 0x25}, {ActionPeng, 0x12}}),
            false, false, false}),
    tiles::CaseName());

// A null item means "no shape" and must not be read, so callers get false instead of a crash.
TEST(AnalysedShape, NullItemIsNoShape) {
    CGameLogic logic;
    EXPECT_FALSE(logic.IsPengPeng(nullptr));
    EXPECT_FALSE(logic.IsDaiYao(nullptr));
    EXPECT_FALSE(logic.IsJiangDui(nullptr));
}

// Shared by three suites. An empty table means no held tiles, and an empty weave list goes in with
// a count of 0, so its data pointer must not be read.
struct HandCase {
    const char* name;
    Table held;
    std::vector<tagWeaveItem> weaves;
    uint8_t current;
    bool result;
};

class QingYiSeTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(QingYiSeTest, NeedsOneColour) {
    const HandCase& c = GetParam();
    EXPECT_EQ(CGameLogic().IsQingYiSe(c.held.data(), c.weaves.data(), static_cast<uint8_t>(c.weaves.size()),
                                      c.current),
              c.result);
}

// Held tiles, weaves and the current tile must all agree, and each of the three can break the
// colour alone. With nothing held, the first weave sets it: 0x25 sets bamboo, the gang of 0x29 and
// the current 0x27 fit, while a gang of 0x09 does not. With no weaves either, the current tile has
// nothing to contradict.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QingYiSeTest,
    ::testing::Values(
        HandCase{
            "AllCharacters", tableOf({0x11, 0x12, 0x13, 0x19, 0x19}), {weave(ActionPeng, 0x15)}, 0x19, true},
        HandCase{"HeldTileOfAnotherColour", tableOf({0x11, 0x12, 0x13, 0x21}), {}, 0x11, false},
        HandCase{"CurrentTileOfAnotherColour", tableOf({0x11, 0x12, 0x13}), {}, 0x01, false},
        HandCase{"WeaveOfAnotherColour", tableOf({0x11, 0x12}), {weave(ActionPeng, 0x05)}, 0x13, false},
        HandCase{"EmptyHandTakesTheFirstWeave",
                 {},
                 {weave(ActionPeng, 0x25), weave(ActionGang, 0x29)},
                 0x27,
                 true},
        HandCase{
            "EmptyHandWeavesDiffer", {}, {weave(ActionPeng, 0x25), weave(ActionGang, 0x09)}, 0x27, false},
        HandCase{"NothingButTheCurrentTile", {}, {}, 0x27, true}),
    tiles::CaseName());

// The magic tile 0x37 is an honour and would spoil the bamboo hand if it counted. It is ignored
// both in the hand and as the current tile, while an ordinary 0x14 still breaks the colour.
TEST(QingYiSeMagic, MagicTilesNeitherSetNorBreakTheColour) {
    CGameLogic logic;
    ASSERT_TRUE(logic.SetMagicIndex(logic.SwitchToCardIndex(0x37)));
    Table held = tableOf({0x37, 0x21, 0x22, 0x23});
    EXPECT_TRUE(logic.IsQingYiSe(held.data(), nullptr, 0, 0x37)) << "the current tile is magic";
    EXPECT_TRUE(logic.IsQingYiSe(held.data(), nullptr, 0, 0x24));
    EXPECT_FALSE(logic.IsQingYiSe(held.data(), nullptr, 0, 0x14));
}

class QiXiaoDuiTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(QiXiaoDuiTest, NeedsSevenPairs) {
    const HandCase& c = GetParam();
    EXPECT_EQ(CGameLogic().IsQiXiaoDui(c.held.data(), c.weaves.data(), static_cast<uint8_t>(c.weaves.size()),
                                       c.current),
              c.result);
}

// Thirteen held tiles and the current one make the fourteen. Four copies of 0x01 count as two
// pairs, so with 0x13, 0x21, 0x29, 0x31 and the completed 0x37 there are 2+4+1 = 7. Drawing 0x01
// instead leaves odd counts of 0x01 and 0x37. An exposed weave rules the shape out, whatever is
// held.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QiXiaoDuiTest,
    ::testing::Values(
        HandCase{"CurrentTileCompletesSeventhPair",
                 tableOf({0x01, 0x01, 0x05, 0x05, 0x13, 0x13, 0x21, 0x21, 0x29, 0x29, 0x31, 0x31, 0x37}),
                 {},
                 0x37,
                 true},
        HandCase{"QuadCountsAsTwoPairs",
                 tableOf({0x01, 0x01, 0x01, 0x01, 0x13, 0x13, 0x21, 0x21, 0x29, 0x29, 0x31, 0x31, 0x37}),
                 {},
                 0x37,
                 true},
        HandCase{"CurrentTileMakesATriplet",
                 tableOf({0x01, 0x01, 0x05, 0x05, 0x13, 0x13, 0x21, 0x21, 0x29, 0x29, 0x31, 0x31, 0x37}),
                 {},
                 0x01,
                 false},
        HandCase{"AnyWeaveFails",
                 tableOf({0x01, 0x01, 0x05, 0x05, 0x13, 0x13, 0x21, 0x21, 0x29, 0x29}),
                 {weave(ActionPeng, 0x31)},
                 0x37,
                 false}),
    tiles::CaseName());

TEST(QiXiaoDuiMagic, MagicTilesFillTheOddCounts) {
    CGameLogic logic;
    ASSERT_TRUE(logic.SetMagicIndex(logic.SwitchToCardIndex(0x25)));
    // Two singles (0x09, 0x37) and two magic tiles: both pair up.
    Table held = tableOf({0x01, 0x01, 0x05, 0x05, 0x13, 0x13, 0x21, 0x21, 0x31, 0x31, 0x09, 0x25, 0x25});
    // The current 0x37 is counted first and becomes the second single. Five pairs are ready, and
    // each magic tile completes one single, which makes seven.
    EXPECT_TRUE(logic.IsQiXiaoDui(held.data(), nullptr, 0, 0x37));
    // Four singles are too many for two magic tiles.
    held = tableOf({0x01, 0x01, 0x05, 0x05, 0x13, 0x13, 0x21, 0x21, 0x31, 0x08, 0x09, 0x25, 0x25});
    // Here 0x31, 0x08, 0x09 and the current 0x37 are single. Two magic tiles can complete only two
    // of them, so two stay unpaired.
    EXPECT_FALSE(logic.IsQiXiaoDui(held.data(), nullptr, 0, 0x37));
}

class HuaZhuTest : public ::testing::TestWithParam<HandCase> {};

// This call takes no current tile, so the field is just a placeholder in these rows.
TEST_P(HuaZhuTest, SeesAllThreeSuits) {
    const HandCase& c = GetParam();
    EXPECT_EQ(CGameLogic().IsHuaZhu(c.held.data(), c.weaves.data(), static_cast<uint8_t>(c.weaves.size())),
              c.result);
}

// The result is true once all three suits appear, counting held tiles and weaves together: 0x01
// and 0x19 in the hand with a peng of 0x22 are enough. Honours and flowers have colours of their
// own but do not stand in for a missing suit.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HuaZhuTest,
    ::testing::Values(HandCase{"AllSuitsHeld", tableOf({0x01, 0x19, 0x25}), {}, 0, true},
                      HandCase{
                          "ThirdSuitInAWeave", tableOf({0x01, 0x19}), {weave(ActionPeng, 0x22)}, 0, true},
                      HandCase{"TwoSuits", tableOf({0x01, 0x19, 0x15}), {weave(ActionPeng, 0x12)}, 0, false},
                      HandCase{"HonoursAndFlowersDoNotCount",
                               tableOf({0x01, 0x19, 0x31, 0x41}),
                               {weave(ActionPeng, 0x37)},
                               0,
                               false}),
    tiles::CaseName());

}  // namespace
