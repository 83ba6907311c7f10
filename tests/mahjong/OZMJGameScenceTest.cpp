/*
 * Drives the mahjong table through its two message entries, OnEventGameMessage and
 * OnEventSceneMessage, and checks what it then shows, stores and writes to disk. A hand is opened
 * with a start time, a magic tile and a deal, in that order, and later messages act on that state.
 * Refusals are checked by comparing a fingerprint of the table before and after a bad message and
 * by looking for a log line. The last test dumps a live table as text, rebuilds a fresh one from a
 * snapshot and compares both dumps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>

#include "TableFixture.h"
#include "engine/core/AutoreleasePool.h"
#include "mahjong/ActionFlags.h"
#include "mahjong/HandRecordFile.h"
#include "support/LogLines.h"

namespace {

// A deal for the local player at chair 0, banker 0, 83 tiles left.
CMD_S_GameStart deal() {
    CMD_S_GameStart start{};
    // Thirteen tiles and an empty fourteenth place marked 0, so the hand counts 13. The three 0x01
    // tiles are what the peng and gang tests build on.
    const uint8_t tiles[14] = {0x01, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11,
                               0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0};
    std::memcpy(start.cbCardData, tiles, sizeof(tiles));
    start.cbLeftCardCount = 83;
    return start;
}

// Seats users with the local player at chair 0, where views run against the chairs: view 1 is
// chair 3, view 2 is chair 2 and view 3 is chair 1.
class TableMessageTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        seatUsers(0);
    }
    // Start time, magic tile and deal: a hand in play.
    void startHand(uint32_t recordId = 0) {
        // The start time carries the record id, which later names the file; with the default 0 no
        // file is written. It comes first because the records for the magic tile and the deal go
        // into that file.
        send(SUB_S_GAME_START_TIME, CMD_S_GameStartTime{recordId});
        CMD_S_SetCaiShen magic{};
        magic.cbCaiShenCard = 0x35;
        send(SUB_S_SET_CAISHEN, magic);
        send(SUB_S_GAME_START, deal());
    }
};

// --- sizes

struct SizeCase {
    const char* name;
    int sub;  // a game sub-command, or 1000 + a scene status
    int size;
    const char* handler;
};

class TableMessageSizeTest : public TableMessageTest, public ::testing::WithParamInterface<SizeCase> {
protected:
    void deliver(int size) {
        std::vector<uint8_t> body(size_t(size), 0);
        if (GetParam().sub >= 1000) {
            table->OnEventSceneMessage(uint8_t(GetParam().sub - 1000), false, body.data(), size);
        } else {
            table->OnEventGameMessage(GetParam().sub, body.data(), size);
        }
    }
};

TEST_P(TableMessageSizeTest, TakesTheExactSizeAndRefusesAByteShortOrLong) {
    const SizeCase& c = GetParam();
    startHand();
    // Taken after the deal, so that a message wrongly applied would have a hand in play to
    // disturb.
    const std::string before = fingerprint();
    for (int size : {c.size - 1, c.size + 1}) {
        // A new log in each pass, so a line from the short body can't satisfy the check for the
        // long one.
        LogLines log;
        deliver(size);
        EXPECT_EQ(fingerprint(), before) << size << " bytes change nothing";
        EXPECT_TRUE(log.contains(std::string("OZMJGameScence::") + c.handler + ": refused " +
                                 std::to_string(size) + " bytes (expected " + std::to_string(c.size) + ")"))
            << size;
    }
    LogLines log;
    deliver(c.size);
    EXPECT_FALSE(log.contains("refused")) << "a body of zeros at the exact size is taken";
}

INSTANTIATE_TEST_SUITE_P(
    TableMessages, TableMessageSizeTest,
    ::testing::Values(
        SizeCase{"GameStart", 100, 71, "OnSubGameStart"}, SizeCase{"OutCard", 101, 3, "OnSubOutCard"},
        SizeCase{"SendCard", 102, 7, "OnSubSendCard"},
        SizeCase{"OperateNotify", 104, 4, "OnSubOperateNotify"},
        SizeCase{"OperateResult", 105, 6, "OnSubOperateResult"},
        SizeCase{"GameEnd", 106, 353, "OnSubGameEnd"}, SizeCase{"ChiHu", 108, 15, "OnSubUserChiHu"},
        SizeCase{"EndInfo", 116, 376, "OnSubGameEndInfo"},
        SizeCase{"EndInfoEx", 117, 600, "OnSubGameEndInfoEx"},
        SizeCase{"CaiShen", 120, 7, "OnSubSetCaiShenCard"}, SizeCase{"BuHua", 121, 35, "OnSubBuhua"},
        SizeCase{"StartTime", 130, 4, "OnSubGameStartTime"},
        SizeCase{"Bangangtou", 131, 1, "OnSubBangangtou"},
        SizeCase{"ChooseResult", 132, 4, "OnSubChooseResult"},
        SizeCase{"Feicangyin", 133, 12, "OnSubFeicangyin"},
        SizeCase{"PlaySnapshot", 1000 + GS_MJ_PLAY, 405, "OnPlayScence"},
        SizeCase{"GangTouSnapshot", 1000 + GS_MJ_GANGTOU, 10, "OnBangangtou"}),
    [](const ::testing::TestParamInfo<SizeCase>& row) { return std::string(row.param.name); });

TEST_F(TableMessageTest, TrusteeOfAnySizeAndUnknownSnapshotsChangeNothing) {
    startHand();
    const std::string before = fingerprint();
    for (int size : {0, 1, 7, 500}) {
        sendBytes(SUB_S_TRUSTEE, std::vector<uint8_t>(size_t(size), 0xFF));
    }
    std::vector<uint8_t> body(405, 0);
    // Status 102 comes with 405 bytes, the exact size of a play snapshot, so it is the status and
    // not the size that makes the table ignore it.
    table->OnEventSceneMessage(102, false, body.data(), 405);
    EXPECT_EQ(fingerprint(), before);
}

// --- values past the seats' arrays

struct RefusalCase {
    const char* name;
    int sub;                                     // as in SizeCase
    std::vector<std::pair<int, uint8_t>> bytes;  // offset, value over a body of zeros
    int size;
    const char* logged;
};

class TableRefusalTest : public TableMessageTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TableRefusalTest, ChangesNothingAndLogs) {
    const RefusalCase& c = GetParam();
    startHand();
    const std::string before = fingerprint();
    // The body has the message's exact size, so the size check passes and the refusal must come
    // from the value written into it.
    std::vector<uint8_t> body(size_t(c.size), 0);
    for (auto [at, value] : c.bytes) {
        body[size_t(at)] = value;
    }
    LogLines log;
    if (c.sub >= 1000) {
        table->OnEventSceneMessage(uint8_t(c.sub - 1000), false, body.data(), c.size);
    } else {
        table->OnEventGameMessage(c.sub, body.data(), c.size);
    }
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(log.contains(c.logged));
}

// Chairs are 16-bit and little-endian: 4 at offset 0 with 0 behind it is chair 4, and two bytes of
// 0xFF give 65535. Counts per seat are single bytes indexed by chair, so 258 + 1 is chair 1's
// weave count and 54 + 3 is chair 3's discard count. Chairs above 3, hands of 15 tiles, five
// weaves and 61 discards are refused.
INSTANTIATE_TEST_SUITE_P(
    TableMessages, TableRefusalTest,
    ::testing::Values(
        RefusalCase{"StartBankerChair4", 100, {{4, 4}}, 71, "OnSubGameStart: refused chair 4"},
        RefusalCase{
            "StartCurrentNone", 100, {{6, 0xFF}, {7, 0xFF}}, 71, "OnSubGameStart: refused chair 65535"},
        RefusalCase{"OutCardChair4", 101, {{0, 4}, {2, 0x11}}, 3, "OnSubOutCard: refused chair 4"},
        RefusalCase{"OutCardNone", 101, {{0, 0xFF}, {1, 0xFF}}, 3, "OnSubOutCard: refused chair 65535"},
        RefusalCase{"SendCardChair7", 102, {{0, 0x11}, {3, 7}}, 7, "OnSubSendCard: refused chair 7"},
        RefusalCase{"NotifyChair4", 104, {{0, 4}, {2, 0x08}}, 4, "OnSubOperateNotify: refused chair 4"},
        RefusalCase{"ResultProvider4", 105, {{2, 4}, {4, 0x08}}, 6, "OnSubOperateResult: refused chair 4"},
        RefusalCase{"ChiHuWinner5", 108, {{0, 5}}, 15, "OnSubUserChiHu: refused chair 5"},
        RefusalCase{"BuHuaChair4", 121, {{0, 4}}, 35, "OnSubBuhua: refused chair 4"},
        RefusalCase{"EndFifteenTiles", 106, {{2, 15}}, 353, "OnSubGameEnd: refused chair 2 with 15 tiles"},
        RefusalCase{
            "EndFiveWeaves", 106, {{258 + 1, 5}}, 353, "OnSubGameEnd: refused chair 1 with 0 tiles and 5"},
        RefusalCase{"SnapshotBanker4", 1000 + GS_MJ_PLAY, {{8, 4}}, 405, "OnPlayScence: refused chair 4"},
        RefusalCase{
            "SnapshotLastDiscard9", 1000 + GS_MJ_PLAY, {{51, 9}}, 405, "OnPlayScence: refused chair 9"},
        RefusalCase{"Snapshot61Discards", 1000 + GS_MJ_PLAY, {{54 + 3, 61}}, 405, "past a seat's limits"},
        RefusalCase{"SnapshotFiveWeaves", 1000 + GS_MJ_PLAY, {{316, 5}}, 405, "past a seat's limits"},
        RefusalCase{"Snapshot15Tiles", 1000 + GS_MJ_PLAY, {{298, 15}}, 405, "past a seat's limits"}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

// --- the table's edge cases

TEST_F(TableMessageTest, ADealShowsTheWallTheMagicTileTheBankerAndThirteenTiles) {
    startHand();
    EXPECT_EQ(table->getGameState(), OZMJGameScence::StatePlay);
    EXPECT_EQ(text("LastCardCout"), "83");
    EXPECT_TRUE(visible("GameOZMJPlane:CaiShenXianshi"));
    EXPECT_TRUE(visible("TimeNode"));
    EXPECT_TRUE(visible("TimeNode:TimePoint0"));
    EXPECT_TRUE(visible("Player0:Zhuang"));
    EXPECT_EQ(table->selfSeat()->handCount(), 13);
    EXPECT_EQ(table->seat(2)->handCount(), 13);
    EXPECT_EQ(table->selfSeat()->getMagicCard(), 0x35);
}

TEST_F(TableMessageTest, ADrawnTileWithTingOffersNoButtons) {
    startHand();
    // The flags offer Hu and Peng, yet the ting state must keep the buttons hidden; the tile still
    // joins the hand, 13 + 1 = 14, and leaves the wall, 83 - 1 = 82.
    send(SUB_S_SEND_CARD, CMD_S_SendCard{0x05, 0x05, uint8_t(ActionHu | ActionPeng), 0, 0, 1});
    EXPECT_FALSE(visible("SelfActionNode"));
    EXPECT_TRUE(table->selfSeat()->isTing());
    EXPECT_EQ(table->selfSeat()->handCount(), 14);
    EXPECT_EQ(text("LastCardCout"), "82");
}

TEST_F(TableMessageTest, HuAndPengAreLaidOutAtMinus200And80WithPassAt360) {
    startHand();
    // The notice names chair 1, while the buttons belong to the local player. The two offers and
    // pass sit 280 apart: -200, 80 and 360.
    send(SUB_S_OPERATE_NOTIFY, CMD_S_OperateNotify{1, uint8_t(ActionHu | ActionPeng), 0x01});
    EXPECT_TRUE(visible("SelfActionNode"));
    EXPECT_TRUE(visible("SelfActionNode:OZMJButton_HuAction"));
    EXPECT_TRUE(visible("SelfActionNode:OZMJButton_PengAction"));
    EXPECT_FALSE(visible("SelfActionNode:OZMJButton_GangAction"));
    EXPECT_FALSE(visible("SelfActionNode:OZMJButton_ChiAction"));
    auto x = [this](const char* name) {
        return WidgetFun::getChildWidget(table, std::string("SelfActionNode:") + name)->getPosition().x;
    };
    EXPECT_EQ(x("OZMJButton_HuAction"), -200);
    EXPECT_EQ(x("OZMJButton_PengAction"), 80);
    EXPECT_EQ(x("OZMJButton_GuoAction"), 360);
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(table, "NotifyCard"), "1");
}

TEST_F(TableMessageTest, AGangFromTheWallLeavesTheProviderPondAlone) {
    startHand();
    send(SUB_S_OUT_CARD, CMD_S_OutCard{0, 0x31});
    // This draw completes the three 0x01 tiles of the deal to four, and the gang then names chair
    // 0 as both operator and provider. No discard is claimed in that case; taking the newest tile
    // from the provider's pond regardless would remove 0x31.
    send(SUB_S_SEND_CARD, CMD_S_SendCard{0x01, 0, 0, 0, 0, 0});
    send(SUB_S_OPERATE_RESULT, CMD_S_OperateResult{0, 0, ActionGang, 0x01});
    EXPECT_EQ(table->selfSeat()->discards(), (std::vector<uint8_t>{0x31}));
    EXPECT_EQ(table->selfSeat()->weaveCount(), 1);
}

TEST_F(TableMessageTest, APengFromAnotherChairTakesItsNewestDiscard) {
    startHand();
    send(SUB_S_OUT_CARD, CMD_S_OutCard{1, 0x01});
    ASSERT_EQ(table->getPlayerByChairID(1)->discards().size(), 1u);
    // The second field is the provider, chair 1: its last discard moves into the weave and the
    // turn passes to chair 0.
    send(SUB_S_OPERATE_RESULT, CMD_S_OperateResult{0, 1, ActionPeng, 0x01});
    EXPECT_TRUE(table->getPlayerByChairID(1)->discards().empty());
    EXPECT_EQ(table->lastDiscardMarker(), nullptr) << "the emptied pond no longer holds the marker";
    EXPECT_EQ(table->selfSeat()->weaveCount(), 1);
    EXPECT_EQ(table->getCurrentUser(), 0);
}

TEST_F(TableMessageTest, ABuHuaAfterADrawOnAnotherSeatContinuesItsTurnLikeASendCard) {
    startHand();
    CMD_S_BuHua buHua{};
    // Chair 2 swaps flower 0x41 for 0x15. No send card message follows, so the table has to move
    // the turn and the timer itself.
    buHua.wChairID = 2;
    buHua.cbFlowerCount = 1;
    buHua.cbFlowerCard[0] = 0x41;
    buHua.cbReplaceCard[0] = 0x15;
    send(SUB_S_BUHUA, buHua);
    EXPECT_EQ(table->getCurrentUser(), 2);
    EXPECT_TRUE(visible("TimeNode:TimePoint2"));
    EXPECT_EQ(table->getPlayerByChairID(2)->getFlowerCount(), 1);
    EXPECT_EQ(text("LastCardCout"), "82") << "one new flower shrinks the wall by one";
    EXPECT_EQ(table->getPlayerByChairID(2)->handCount(), 13) << "the synthetic send card draws nothing";
}

TEST_F(TableMessageTest, SetCurrentPlayerIgnoresChairsAbove3) {
    startHand();
    const std::string before = fingerprint();
    table->setCurrentPlayer(4, ActionPeng, 0x01);
    EXPECT_EQ(fingerprint(), before);
}

struct ScoreCase {
    const char* name;
    int64_t total, partA, partB, hand;
};

class TableScoreTest : public TableMessageTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(TableScoreTest, AHandScoreIsTotalMinusBothPartsInItsLow32Bits) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(OZMJGameScence::handScore(c.total, c.partA, c.partB), c.hand);
    startHand();
    CMD_S_GameEnd end{};
    end.lGameScore[1] = c.total;
    end.lScorePartA[1] = c.partA;
    end.lScorePartB[1] = c.partB;
    send(SUB_S_GAME_END, end);
    EXPECT_EQ(table->getPlayerByChairID(1)->scoreHistory(), (std::vector<int64_t>{c.hand}));
}

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Lowest wraps: the minimum less 1 is 0x7FFFFFFFFFFFFFFF, whose low 32 bits are 0xFFFFFFFF, or -1.
// Highest becomes 0x8000000000000000 after adding 1, with low bits 0, and 2^32 + 7 keeps just the
// 7.
INSTANTIATE_TEST_SUITE_P(
    TableMessages, TableScoreTest,
    ::testing::Values(ScoreCase{"Plain", 30, 10, 5, 15}, ScoreCase{"Negative", -40, -10, 0, -30},
                      ScoreCase{"Lowest", kMin, 1, 0, -1}, ScoreCase{"Highest", kMax, -1, 0, 0},
                      ScoreCase{"Past32Bits", int64_t(1) << 32 | 7, 0, 0, 7}),
    [](const ::testing::TestParamInfo<ScoreCase>& row) { return std::string(row.param.name); });

TEST_F(TableMessageTest, TheResultPanelShowsThreeSecondsAfterTheGameEnd) {
    startHand();
    CMD_S_GameEnd end{};
    end.dwChiHuRight[0] = 1 | 0x4;
    // Chair 0's win was provided by chair 2, which is why cell 2 carries dianpao.
    end.wProvideUser[0] = 2;
    end.lGameScore[0] = 24;
    end.lGameScore[2] = -24;
    end.cbCardCount[0] = 2;
    end.cbCardData[0][0] = 0x11;
    end.cbCardData[0][1] = 0x11;
    send(SUB_S_GAME_END, end);
    EXPECT_EQ(table->getGameState(), OZMJGameScence::StateFree);
    // 2.9 seconds falls just short of the delay and 2.9 + 0.2 = 3.1 passes it, leaving room for
    // float rounding.
    step(2.9f);
    EXPECT_FALSE(visible("GameJieSuanNode"));
    step(0.2f);
    EXPECT_TRUE(visible("GameJieSuanNode"));
    EXPECT_TRUE(cellShows(0, "hu"));
    EXPECT_TRUE(cellShows(0, "zhuang"));
    EXPECT_TRUE(cellShows(0, "xiaojia"));
    EXPECT_TRUE(cellShows(2, "dianpao"));
    EXPECT_TRUE(cellShows(2, "xiaojian"));
    EXPECT_EQ(WidgetFun::getText(cell(1), "name"), "player3") << "view 1 is chair 3 for the local chair 0";
    // The summary runs through the views, so for local chair 0 the chairs come as 0, 3, 2, 1.
    EXPECT_EQ(table->getHandSummary(), "player0  24 ;player3  0 ;player2  -24 ;player1  0 ;");
    std::vector<std::string> pictures;
    OZMJGameScence::getStringHuRight(end.dwChiHuRight[0], pictures);
    EXPECT_EQ(pictures, (std::vector<std::string>{"dihu.png"}));
}

TEST_F(TableMessageTest, TheRecordFileHoldsTheHandInItsOrder) {
    startHand(4711);
    CMD_S_GameEndInfo info{};
    // A tile with user 0 makes entry 0 a used one with a valid chair, so reading the file back
    // does not refuse it.
    info.cbSendCardData[0] = 0x11;
    send(SUB_S_GAME_END_INFO, info);
    send(SUB_S_GAME_END_INFO_EX, CMD_S_GameEndInfoEx{});
    const std::string path = eng::FileUtils::instance().writablePath("4711");
    // The table itself makes the writes here; 1222 is 602 + 160 + 378 + 9 + 73, the same layout as
    // HandRecordFileTest checks.
    EXPECT_EQ(std::filesystem::file_size(path), 1222u);
    HandRecord::Contents contents;
    ASSERT_EQ(HandRecord::read("4711", contents), HandRecord::ReadResult::Ok);
    ASSERT_EQ(contents.players.size(), 4u);
    EXPECT_STREQ(contents.players[0].szNickName, "player0");
    EXPECT_EQ(contents.players[1].dwUserID, 2003u) << "view 1 sits at chair 3 for the local chair 0";
    EXPECT_EQ(contents.gameStart.cbLeftCardCount, 83);
    ASSERT_TRUE(contents.caiShen.has_value());
    EXPECT_EQ(contents.caiShen->cbCaiShenCard, 0x35);
}

TEST_F(TableMessageTest, RecordIdZeroWritesNoFile) {
    startHand(0);
    send(SUB_S_GAME_END_INFO, CMD_S_GameEndInfo{});
    EXPECT_FALSE(std::filesystem::exists(eng::FileUtils::instance().writablePath("0")));
}

TEST_F(TableMessageTest, TheGangTouSnapshotShowsTheChoiceWhileTheLocalChairHasNotChosen) {
    CMD_S_StatusGangTou gangTou{};
    gangTou.cbGangTou[1] = 2;
    gangTou.cbChosen[1] = 1;
    table->OnEventSceneMessage(GS_MJ_GANGTOU, false, &gangTou, sizeof(gangTou));
    EXPECT_TRUE(visible("FenshuChoose"));
    EXPECT_EQ(table->getGameState(), OZMJGameScence::StatePlay);
    // The free snapshot has no body, so a null pointer with size 0 is accepted.
    table->OnEventSceneMessage(GS_MJ_FREE, false, nullptr, 0);
    EXPECT_EQ(table->getGameState(), OZMJGameScence::StateFree);
}

}  // namespace

namespace {

// What a reconnection must rebuild: the wall, the banker, every pond and
// weave, the local hand, the other hands' sizes and the newest discard.
std::string rebuilt(OZMJGameScence& t) {
    std::ostringstream out;
    out << "banker " << t.getBankerUser() << " wall " << WidgetFun::getText(&t, "LastCardCout") << " state "
        << t.getGameState();
    for (int v = 0; v < 4; ++v) {
        OZMJPlayer* p = t.seat(v);
        out << "\nseat " << v << " magic " << p->getMagicCard() << " count " << p->handCount() << " weaves "
            << p->weaveCount() << " pond";
        for (uint8_t tile : p->discards()) {
            // A uint8_t would stream as a character, so the cast makes the tile print as a number.
            out << " " << int(tile);
        }
        // The snapshot holds tiles for the local hand alone, so for the other seats the dump stops
        // at the count, which both tables can know.
        if (v == 0) {
            out << " hand";
            for (int i = 0; i < p->handCount(); ++i) {
                out << " " << int(p->handCards()[i]);
            }
        }
    }
    return out.str();
}

TEST_F(TableMessageTest, APlaySnapshotRebuildsTheLiveTable) {
    startHand();
    // Two draws take the wall from 83 to 81. Chair 0 throws back the 0x05 it drew, and chair 3
    // leaves 0x22 as the newest discard.
    send(SUB_S_SEND_CARD, CMD_S_SendCard{0x05, 0, 0, 0, 0, 0});
    send(SUB_S_OUT_CARD, CMD_S_OutCard{0, 0x05});
    send(SUB_S_SEND_CARD, CMD_S_SendCard{0x11, 0, 0, 3, 0, 0});
    send(SUB_S_OUT_CARD, CMD_S_OutCard{3, 0x22});
    const std::string live = rebuilt(*table);

    CMD_S_StatusPlay play{};
    play.wBankerUser = 0;
    play.wCurrentUser = kInvalidChair;
    play.cbLeftCardCount = 81;
    // The newest discard travels apart from the ponds: cbDiscardCount[3] stays 0, and the table
    // must add 0x22 to chair 3's pond itself to match the live one.
    play.wOutCardUser = 3;
    play.cbOutCardData = 0x22;
    play.cbDiscardCount[0] = 1;
    play.cbDiscardCard[0][0] = 0x05;
    // The hand has to be copied while the live table still exists, since that table is destroyed
    // below.
    play.cbCardCount = uint8_t(table->selfSeat()->handCount());
    std::memcpy(play.cbCardData, table->selfSeat()->handCards(), size_t(play.cbCardCount));
    play.cbCaiShenCard = 0x35;

    // A fresh table, as after a restart, rebuilt from the snapshot alone.
    table->removeFromParent();
    // Letting go of the table involves its parent, the singleton and the pool; if the old object
    // survived, the comparison would prove nothing about the snapshot, hence the check on
    // Existing().
    OZMJGameScence::Reset();
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(OZMJGameScence::Existing(), nullptr) << "the live table is gone";
    users.clear();
    table = OZMJGameScence::Instance();
    scene->addChild(table);
    seatUsers(0);
    table->OnEventSceneMessage(GS_MJ_PLAY, false, &play, sizeof(play));
    EXPECT_EQ(rebuilt(*table), live);
    EXPECT_TRUE(visible("TimeNode"));
    EXPECT_TRUE(visible("LastCardNode"));
    EXPECT_TRUE(visible("Player0:Zhuang"));
}

}  // namespace
