/*
 * Builds single seats from a small inline skin and scene, feeds them tiles, actions and discards,
 * and checks the tile data together with the widgets drawn for it. A test calls seat() for a
 * player bound to a view and a chair, drives it, then reads the scene tree back: pondOf() for the
 * discards, weavePictures() for an open set, pictureOf() for the texture a node shows. The view
 * picks the layout, while operations name chairs, so the two are passed separately. The rule flags
 * belong to the class and not to one player, so they are set back to 0 before each test.
 */
#include "mahjong/OZMJPlayer.h"

#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "mahjong/ActionFlags.h"
#include "room/CClientUserItem.h"
#include "support/LogLines.h"
#include "support/WidgetFixture.h"
#include "ui/WidgetFun.h"

namespace {

// Templates of two views, with the tile pictures of the assets.
const char* kSkin = R"(<Skin>
  <WidgetNode Name="SeatNode"/>
  <WidgetImagic Name="OZMJ_HAND_0" TextureInfo="NewUI/NewUI/GameOZMJ/self/hand_00.png">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/self/hand_"/>
    <UserInfo Key="MingImagic" Value="NewUI/NewUI/GameOZMJ/self/ming_"/>
    <UserInfo Key="HuScale" Value="0.8"/>
  </WidgetImagic>
  <WidgetImagic Name="OZMJ_HAND_1" TextureInfo="NewUI/NewUI/GameOZMJ/right/hand_00.png">
    <UserInfo Key="MingImagic" Value="NewUI/NewUI/GameOZMJ/right/ming_"/>
    <UserInfo Key="HuScale" Value="1"/>
  </WidgetImagic>
  <WidgetImagic Name="OZMJ_OUT_0" TextureInfo="NewUI/NewUI/GameOZMJ/self/ming_00.png">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/self/ming_"/>
  </WidgetImagic>
  <WidgetImagic Name="OZMJ_OUT_1" TextureInfo="NewUI/NewUI/GameOZMJ/right/ming_00.png">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/right/ming_"/>
  </WidgetImagic>
  <WidgetNode Name="OZMJ_PENG_0">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/self/ming_"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card0"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card1"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card2"/>
  </WidgetNode>
  <WidgetNode Name="OZMJ_GANG_0">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/self/ming_"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card0"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card1"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card2"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_0" Name="Card3"/>
  </WidgetNode>
  <WidgetNode Name="OZMJ_GANG_1">
    <UserInfo Key="Imagic" Value="NewUI/NewUI/GameOZMJ/right/ming_"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_1" Name="Card0"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_1" Name="Card1"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_1" Name="Card2"/>
    <WidgetSkinChild SkinTempName="OZMJ_OUT_1" Name="Card3"/>
  </WidgetNode>
</Skin>)";

// One seat's part of the layout.
std::string seatScene(int view) {
    // The text is cut in two to let the view number in, so view 1 gives "Player1". The positions
    // are the same for both views and are what the tests count from: hand tiles start at (110, 70)
    // and step by 80, discards start at (442, 262), step by 44, and their second row lies 54
    // lower.
    return R"(<Scence>
  <Widget Name="Player)" +
           std::to_string(view) + R"(" SkinTempName="SeatNode">
    <Widget Name="CardNode1" SkinTempName="SeatNode"/>
    <Widget Name="CardNode2" SkinTempName="SeatNode"/>
    <Widget Name="BigOutNode" SkinTempName="OZMJ_OUT_0"/>
    <Widget Name="HandPosNode" SkinTempName="SeatNode">
      <Property Key="Pos" Value="110 70"/>
      <UserInfo Key="AddOder" Value="1"/>
      <UserInfo Key="HandAddPos" Value="80 0"/>
      <UserInfo Key="DiPaiJianGe" Value="-20 0"/>
      <UserInfo Key="NewInAddPos" Value="100 0"/>
    </Widget>
    <Widget Name="OutPosNode" SkinTempName="SeatNode">
      <Property Key="Pos" Value="442 262"/>
      <UserInfo Key="AddOder" Value="1"/>
      <UserInfo Key="OutAddPos" Value="44 0"/>
      <UserInfo Key="NextAddPos" Value="0 -54"/>
    </Widget>
  </Widget>
</Scence>)";
}

// Returns the bare file name, so an expectation does not depend on the view's directory. A null
// node, a node that is no sprite and a sprite without a texture give "none", which fails a
// comparison instead of crashing the test.
std::string pictureOf(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) {
        return "none";
    }
    const std::string& path = sprite->getTexture()->path();
    // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    size_t slash = path.rfind('/');
    return path.substr(slash + 1);
}

// Owns the users and the seats of a test. The players get raw pointers to both the users and the
// scene's widgets, so they have to be destroyed before either.
class TableSeatTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the templates.
        ASSERT_TRUE(loadSkinText(kSkin));
        // The flags are static, so a value set by an earlier test would still hold here.
        OZMJPlayer::setRuleFlags(0);
    }
    void TearDown() override {
        // The players go first, while the widgets they were built on still stand.
        seats.clear();
        WidgetFixture::TearDown();
    }

    // A seat of `view` whose user sits at `chair`.
    OZMJPlayer& seat(int view, uint16_t chair) {
        // Each call builds a scene of its own, so a test can ask for the same view twice, as with
        // seat(0, 0) and seat(0, 2) below.
        eng::Node* root = buildSceneText(seatScene(view));
        auto user = std::make_unique<CClientUserItem>();
        user->GetUserInfo()->wChairID = chair;
        users.push_back(std::move(user));
        // Held through unique_ptr so that the returned reference stays valid when a later call
        // makes the vector grow; tests go on using one seat after asking for another.
        seats.push_back(std::make_unique<OZMJPlayer>(
            view, WidgetFun::getChildWidget(root, "Player" + std::to_string(view))));
        seats.back()->setUserItem(users.back().get());
        return *seats.back();
    }
    // The discard widgets in child order, which the tests take as the order of play: index 0 is
    // the oldest discard.
    static std::vector<eng::Node*> pondOf(OZMJPlayer& p) {
        return WidgetFun::getChildWidget(p.getSeatNode(), "CardNode2")->getChildren();
    }
    // CardNode1 is the parent of the standing hand tiles as well as of the open sets. Hand tiles
    // carry kHandTag, so the first child without that tag is a set; null means that the seat has
    // none.
    static eng::Node* firstWeave(OZMJPlayer& p) {
        for (eng::Node* n : WidgetFun::getChildWidget(p.getSeatNode(), "CardNode1")->getChildren()) {
            if (n->getTag() != OZMJPlayer::kHandTag) {
                return n;
            }
        }
        return nullptr;
    }
    // `cards` is 3 for a chi or a peng and 4 for a gang. Without a set the result is "none" for
    // each card, so the comparison fails and shows it.
    static std::vector<std::string> weavePictures(OZMJPlayer& p, int cards) {
        std::vector<std::string> pictures;
        eng::Node* weave = firstWeave(p);
        for (int i = 0; i < cards; ++i) {
            pictures.push_back(weave ? pictureOf(WidgetFun::getChildWidget(weave, "Card" + std::to_string(i)))
                                     : "none");
        }
        return pictures;
    }

    // Declared before the seats: members are destroyed in reverse order, so the players would go
    // before their users even without the clear() in TearDown.
    std::vector<std::unique_ptr<CClientUserItem>> users;
    std::vector<std::unique_ptr<OZMJPlayer>> seats;
};

// Indexes count from 0. pond[9] ends the first row at x = 442 + 396 = 838, pond[10] opens the
// second at y = 262 - 54 = 208, and pond[20] is still in that row at x = 442 + 440 = 882, so
// twenty tiles do not open a third row.
TEST_F(TableSeatTest, TheTenthDiscardStartsTheSecondRowAndTheTwentiethContinuesIt) {
    OZMJPlayer& me = seat(0, 0);
    for (int i = 0; i < 21; ++i) {
        // Runs through 0x11 to 0x19, the nine faces of one colour, and starts again at i = 9.
        me.addHandOutCard(0x11 + i % 9);
    }
    std::vector<eng::Node*> pond = pondOf(me);
    ASSERT_EQ(pond.size(), 21u);
    EXPECT_EQ(pond[9]->getPosition(), (eng::Vec2{442 + 9 * 44, 262}));
    EXPECT_EQ(pond[10]->getPosition(), (eng::Vec2{442, 208})) << "the second row starts at NextAddPos";
    EXPECT_EQ(pond[20]->getPosition(), (eng::Vec2{442 + 10 * 44, 208}))
        << "and everything after continues it";
    EXPECT_EQ(pond[3]->getLocalZOrder(), 3);
    EXPECT_EQ(pictureOf(pond[0]), "ming_21.png") << "0x11 is colour 1, face 1: picture 2, 1";
}

// The hand holds four 0x21 and ten other tiles, so the gang leaves 14 - 4 = 10. The same hand and
// action are given to view 0 and view 1: the first turns its fourth tile up, 0x21 being picture
// 31, and the second shows four times picture 00.
TEST_F(TableSeatTest, AConcealedGangShowsFourBacksToOthersAndItsTileToItsOwner) {
    const uint8_t hand[14] = {0x21, 0x21, 0x21, 0x21, 0x01, 0x02, 0x03,
                              0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11};
    OZMJPlayer& me = seat(0, 0);
    me.setHandCard(hand, 14);
    // The fields are the acting chair, the providing chair, the action and the tile. Equal chairs
    // mean that nobody else gave the tile, which makes the gang a concealed one.
    me.setOperateResoult({0, 0, ActionGang, 0x21});
    EXPECT_EQ(me.weaveCount(), 1);
    EXPECT_EQ(me.handCount(), 10);
    EXPECT_EQ(weavePictures(me, 4),
              (std::vector<std::string>{"ming_00.png", "ming_00.png", "ming_00.png", "ming_31.png"}));

    OZMJPlayer& right = seat(1, 3);
    right.setHandCard(hand, 14);
    right.setOperateResoult({3, 3, ActionGang, 0x21});
    EXPECT_EQ(weavePictures(right, 4), (std::vector<std::string>(4, "ming_00.png")));
    EXPECT_EQ(right.handCount(), 10);
}

TEST_F(TableSeatTest, APengOfATileHeldThreeTimesRemovesExactlyTwo) {
    // Thirteen values in an array of fourteen: the last element is zero and stays out of the hand
    // because the count passed is 13.
    const uint8_t hand[14] = {0x05, 0x05, 0x05, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33, 0x34};
    OZMJPlayer& me = seat(0, 0);
    me.setHandCard(hand, 13);
    // The third 0x05 of the set comes from chair 1, so only two leave the hand: 13 - 2 = 11, with
    // one 0x05 remaining.
    me.setOperateResoult({0, 1, ActionPeng, 0x05});
    EXPECT_EQ(me.handCount(), 11);
    int fives = 0;
    for (int i = 0; i < me.handCount(); ++i) {
        fives += me.handCards()[i] == 0x05 ? 1 : 0;
    }
    EXPECT_EQ(fives, 1);
    // Chair 1 is at offset 3 from chair 0: the first tile faces it.
    EXPECT_EQ(weavePictures(me, 3), (std::vector<std::string>{"ming_00.png", "ming_15.png", "ming_15.png"}));
}

// With 0x15 as the magic tile, the white dragon takes its place in a sequence. A left chi on the
// dragon therefore uses up 0x16 and 0x17, leaving 13 - 2 = 11 tiles, and the set shows the
// dragon's picture 47 followed by 26 and 27.
TEST_F(TableSeatTest, AChiOfTheWhiteDragonStandsForTheMagicTile) {
    const uint8_t hand[14] = {0x16, 0x17, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x21, 0x22};
    OZMJPlayer& me = seat(0, 0);
    me.setMagicCard(0x15);
    me.setHandCard(hand, 13);
    me.setOperateResoult({0, 3, ActionChiLeft, OZMJ::kWhiteDragon});
    EXPECT_EQ(me.handCount(), 11);
    for (int i = 0; i < me.handCount(); ++i) {
        EXPECT_NE(me.handCards()[i], 0x16);
        EXPECT_NE(me.handCards()[i], 0x17);
    }
    EXPECT_EQ(weavePictures(me, 3), (std::vector<std::string>{"ming_47.png", "ming_26.png", "ming_27.png"}))
        << "0x15 drawn as the white dragon";
}

// A removal names its tile but works only on the last discard. 0x11 lies under 0x12, so asking for
// it changes neither the pond nor the marker; asking for 0x12 removes it and clears the marker.
TEST_F(TableSeatTest, OnlyTheNewestDiscardLeavesThePond) {
    OZMJPlayer& me = seat(0, 0);
    eng::Node* marker = nullptr;
    me.sendOutCard(0x11, marker);
    me.sendOutCard(0x12, marker);
    // Both calls wrote to the same variable, so it now points at the widget of 0x12 and no longer
    // at that of 0x11.
    eng::Node* newest = marker;
    me.removeHandOutCard(0x11, marker);
    EXPECT_EQ(me.discards().size(), 2u) << "0x11 is not the newest";
    EXPECT_EQ(marker, newest);
    me.removeHandOutCard(0x12, marker);
    EXPECT_EQ(me.discards(), (std::vector<uint8_t>{0x11}));
    EXPECT_EQ(marker, nullptr);
    // 0x11 is still in the pond, but it does not move up to become the last discard.
    EXPECT_EQ(me.lastDiscardWidget(), nullptr) << "an emptied newest discard is no longer the last one";
}

// Goes one step past four limits: 14 hand tiles, 4 weaves, 60 discards, and playing a tile that is
// not held. The counts are checked beside the log, because a refusal has to leave the seat as it
// was.
TEST_F(TableSeatTest, LimitsTheNetworkCannotPass) {
    OZMJPlayer& me = seat(0, 0);
    LogLines log;
    uint8_t fifteen[15] = {};
    // One tile too many refuses the whole hand; it is not cut down to 14, so the count stays 0.
    me.setHandCard(fifteen, 15);
    EXPECT_EQ(me.handCount(), 0);
    EXPECT_TRUE(log.contains("15 tiles refused"));

    // Seven pairs, and a peng uses up one pair. After four pengs 14 - 8 = 6 tiles are left with
    // the pair of 0x05 among them, so the fifth is refused for the number of weaves and not for
    // want of tiles.
    const uint8_t hand[14] = {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x04,
                              0x04, 0x05, 0x05, 0x06, 0x06, 0x07, 0x07};
    me.setHandCard(hand, 14);
    for (uint8_t t : {0x01, 0x02, 0x03, 0x04}) {
        me.setOperateResoult({0, 1, ActionPeng, t});
    }
    EXPECT_EQ(me.weaveCount(), 4);
    me.setOperateResoult({0, 1, ActionPeng, 0x05});
    EXPECT_EQ(me.weaveCount(), 4);
    EXPECT_TRUE(log.contains("a fifth weave refused"));

    OZMJPlayer& other = seat(1, 3);
    // The 61st call is the one refused; the sixty before it fill the pond.
    for (int i = 0; i < 61; ++i) {
        other.addHandOutCard(0x21);
    }
    EXPECT_EQ(other.discards().size(), 60u);
    EXPECT_TRUE(log.contains("the pond is full"));

    const uint8_t small[14] = {0x01, 0x02, 0x03};
    OZMJPlayer& third = seat(0, 2);
    third.setHandCard(small, 3);
    third.setActOutCard(0x09, true);
    EXPECT_EQ(third.handCount(), 3) << "a tile not held changes nothing";
    EXPECT_TRUE(log.contains("0x09 is not in the hand"));
}

// The second argument is true in both calls, so the -1 alone has to keep the sound and the removal
// from happening. The real tile 0x02 then leaves two in the hand and plays "2tong", face 2 of
// colour 0.
TEST_F(TableSeatTest, HidingTheEnlargedDiscardPlaysAndTakesNothing) {
    OZMJPlayer& me = seat(0, 0);
    const uint8_t hand[14] = {0x01, 0x02, 0x03};
    me.setHandCard(hand, 3);
    LogLines log;
    me.setActOutCard(-1, true);
    EXPECT_EQ(me.handCount(), 3);
    EXPECT_FALSE(log.contains("OZMJSoundFun:"));
    EXPECT_FALSE(WidgetFun::isWidgetVisble(me.getSeatNode(), "BigOutNode"));
    me.setActOutCard(0x02, true);
    EXPECT_EQ(me.handCount(), 2);
    EXPECT_TRUE(log.contains("OZMJSoundFun:orlenta/2tong.mp3"));
}

// The thirteen dealt tiles step by 80, which puts the last at x = 110 + 960 = 1070. The drawn tile
// follows at 1170, 100 further on instead of 80, and that is the visible gap.
TEST_F(TableSeatTest, TheHandIsLaidOutWithTheGapBeforeTheDrawnTile) {
    const uint8_t hand[14] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14};
    OZMJPlayer& me = seat(0, 0);
    me.setHandCard(hand, 13);
    me.addNewInCard(0x25);
    std::vector<eng::Node*> tiles = me.handSprites();
    ASSERT_EQ(tiles.size(), 14u);
    EXPECT_EQ(tiles[0]->getPosition(), (eng::Vec2{110, 70}));
    EXPECT_EQ(tiles[12]->getPosition(), (eng::Vec2{110 + 12 * 80, 70}));
    EXPECT_EQ(tiles[13]->getPosition(), (eng::Vec2{110 + 12 * 80 + 100, 70}))
        << "NewInAddPos before the drawn tile";
    EXPECT_EQ(me.getTouchCardVlaue(tiles[13]), 0x25);
    // A click lifts the tile by changing its y. seatDownCard() is not told which tile is up, so it
    // has to find and lower it by itself.
    me.ClickCard(tiles[2]);
    EXPECT_EQ(tiles[2]->getPositionY(), OZMJPlayer::kRaisedY);
    me.seatDownCard();
    EXPECT_EQ(tiles[2]->getPositionY(), OZMJPlayer::kRestY);
    EXPECT_EQ(pictureOf(tiles[13]), "hand_35.png");
}

}  // namespace
