/*
 * Drives the game manager through logon, silence, reconnect and table creation against a scripted
 * game server, with time passed by hand in frames of 0.25 s. Tests usually enter the room first,
 * then advance the clock or call a manager callback directly, and read the outcome from the
 * manager's getters, the server item's status and the shared event log. The reconnect state they
 * follow goes from 0 (nothing pending) to 1 (connection cut), to 2 on the next frame (connecting
 * again), and back to 0 once the new logon is through.
 */
#include "GameRoomFixture.h"

#include <gtest/gtest.h>

#include "room/IServerItem.h"

namespace {

// Both seat numbers lie inside the room that logonReplies configures, 6 tables of 4 chairs.
constexpr unsigned short kMyTable = 2;
constexpr unsigned short kMyChair = 1;

class GameManagerTest : public GameRoomFixture {
protected:
    // A keep-alive from the server.
    static ScriptedLogonPeer::Packet keepAlive() { return packet(0, 1); }
};

// Twelve rounds of one keep-alive and 20 frames make 60 s in total, four times the silence limit,
// while no single gap comes near 15 s. The state is checked after every round, so a reconnect in
// the middle can't go unnoticed.
TEST_F(GameManagerTest, KeepAlivesEveryFiveSecondsKeepTheConnectionThroughAMinute) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    for (int second = 0; second < 60; second += 5) {
        peer->push(keepAlive());
        advance(5);
        ASSERT_TRUE(server()->IsService()) << "after " << second + 5 << " s";
        EXPECT_EQ(manager->reconnectState(), 0);
    }
    EXPECT_LT(manager->silenceTime(), 15.0f);
}

TEST_F(GameManagerTest, FifteenSecondsOfSilenceReconnectAndTheLogonRestoresASeatedPlayersTable) {
    // Only the second logon reports the user as seated. The first leaves table and chair at
    // 0xFFFF, so the game that starts later can come only from the reconnect.
    auto seated = logonReplies({userEnter(kMyUserID, "me", kMyTable, kMyChair, US_SIT)});
    Connection first, second;
    first.exchanges.push_back(Exchange{MDM_GR_LOGON, SUB_GR_LOGON_USERID, std::nullopt,
                                       logonReplies({userEnter(kMyUserID, "me")})});
    // The peer keeps this connection open, so the cut checked below is the manager's doing.
    first.holdOpen = true;
    second.exchanges.push_back(Exchange{MDM_GR_LOGON, SUB_GR_LOGON_USERID, std::nullopt, seated});
    second.holdOpen = true;
    serve({first, second});
    manager->connectGameServer(listServer(peerPort()));
    ASSERT_TRUE(stepUntil([this] { return server()->IsService(); }));

    // Starts the silence count afresh, so the frames spent logging on don't count. The 60 frames
    // of 0.25 s that follow add up to exactly 15.0, as 0.25 has no rounding error in a float; one
    // more frame gives 15.25 and crosses the limit.
    manager->RestTick();
    advance(15.0f);
    EXPECT_EQ(manager->reconnectState(), 0) << "15.0 s is not more than 15 s";
    advance(0.25f);
    EXPECT_EQ(manager->reconnectState(), 1);
    EXPECT_FALSE(server()->IsService()) << "the connection is cut";
    advance(0.25f);
    EXPECT_EQ(manager->reconnectState(), 2) << "the next frame connects again";

    ASSERT_TRUE(stepUntil([this] { return events.has("manager: CreateGame 315"); }))
        << "the logon that follows starts the game";
    EXPECT_EQ(manager->reconnectState(), 0);
    EXPECT_TRUE(stepUntil([this] {
        for (const auto& r : peer->requestsSoFar()) {
            if (r.main == MDM_GF_FRAME && r.sub == SUB_GF_GAME_OPTION) {
                return true;
            }
        }
        return false;
    })) << "the table's game option goes out";
    EXPECT_TRUE(events.has("table: clearInfo"));
}

TEST_F(GameManagerTest, SixSecondsOfConnectingAreAbandonedAndRetriedTheNextFrame) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    // Cuts the connection and then sets the status to entering by hand, so no logon is under way
    // that could finish and end the wait early.
    server()->IntermitConnect(true);
    server()->SetServiceStatus(ServiceStatus_Entering);
    // The connecting time is shared and kept across connections: this one
    // is given up when the total reaches 6 s.
    const float already = GameManagerBase::connectingTime();
    float waited = 0;
    // The 7 s bound ends the loop even if the manager never gives up; the status check below then
    // fails instead of the test hanging.
    while (server()->GetServiceStatus() == ServiceStatus_Entering && waited < 7.0f) {
        advance(0.25f);
        waited += 0.25f;
    }
    EXPECT_EQ(server()->GetServiceStatus(), ServiceStatus_NetworkDown) << "6.0 s or more gives up";
    // The total may pass 6 s by up to one frame, hence 0.25 plus a little for rounding. With 0.25
    // s already on the clock, for example, 23 frames (5.75 s) are enough.
    EXPECT_NEAR(already + waited, 6.0f, 0.26f);
    EXPECT_EQ(manager->reconnectState(), 1);
    EXPECT_EQ(GameManagerBase::connectingTime(), 0.0f);
    advance(0.25f);
    EXPECT_EQ(manager->reconnectState(), 2);
    EXPECT_EQ(server()->GetServiceStatus(), ServiceStatus_Entering) << "a new connection started";
}

struct LogonSuccessCase {
    const char* name;
    // The byte count passed to the handler, and below it whether that count is expected to be
    // accepted.
    int size;
    bool resets;
};

class GameManagerLogonSuccessTest : public GameManagerTest,
                                    public ::testing::WithParamInterface<LogonSuccessCase> {};

TEST_P(GameManagerLogonSuccessTest, OnlyEightBytesResetTheTimers) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    // Lets some silence build up first; otherwise a silence of zero would not prove a reset.
    advance(2.0f);
    ASSERT_GT(manager->silenceTime(), 1.0f);
    // Nine bytes, so the largest case still reads inside the array. The first eight hold the
    // little-endian words 1 and 2, which differ from the 11 and 22 sent by the scripted logon:
    // word 1 reads 2 if the body was taken and stays 22 if not.
    uint8_t body[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    manager->OnGRLogonSuccess(body, GetParam().size);
    EXPECT_EQ(manager->silenceTime() == 0.0f, GetParam().resets);
    EXPECT_EQ(manager->logonWord(1), GetParam().resets ? 2u : 22u);
    EXPECT_TRUE(log->contains("GameManager::OnGRLogonSuccess"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameManagerLogonSuccessTest,
                         ::testing::Values(LogonSuccessCase{"Seven", 7, false},
                                           LogonSuccessCase{"Eight", 8, true},
                                           LogonSuccessCase{"Nine", 9, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameManagerTest, ForegroundReconnectsOnlyInService) {
    manager->applicationWillEnterForeground();
    EXPECT_EQ(manager->reconnectState(), 0) << "not connected: nothing";
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    manager->applicationWillEnterForeground();
    EXPECT_EQ(manager->reconnectState(), 1);
    EXPECT_FALSE(server()->IsService());
    advance(0.25f);
    EXPECT_EQ(manager->reconnectState(), 2);
}

TEST_F(GameManagerTest, SocketErrorClosesTheGameFrameThreeSecondsLaterUnlessALogonFinishes) {
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me", kMyTable, kMyChair, US_SIT)}));
    ASSERT_TRUE(stepUntil([this] { return events.has("manager: CreateGame 315"); }));
    manager->onEventTCPSocketError(1);
    // 2.75 s is the last frame before the 3 s delay is up; the next two frames reach 3.25 s.
    advance(2.75f);
    EXPECT_FALSE(events.has("table: CloseGameClient"));
    advance(0.5f);
    EXPECT_TRUE(events.has("table: CloseGameClient")) << "closeClinet after 3 s";

    // The log keeps the first close, so it is emptied before checking that no second one comes.
    events.lines.clear();
    manager->onEventTCPSocketError(1);
    advance(1.0f);
    manager->OnGRLogonFinish();
    // Now 4 s after the error, well past the moment when the close would have run.
    advance(3.0f);
    EXPECT_FALSE(events.has("table: CloseGameClient")) << "a finished logon removes the close";
}

TEST_F(GameManagerTest, AKindWithoutATableCutsTheConnection) {
    // CreateGame still logs its line but returns null, so the wait below works without a table.
    // The connection is made by hand because managerEntersRoom waits for the in-service state,
    // which the cut may end before it is seen.
    manager->hasTable = false;
    serveRoom(logonReplies({userEnter(kMyUserID, "me", kMyTable, kMyChair, US_SIT)}));
    manager->connectGameServer(listServer(peerPort()));
    ASSERT_TRUE(stepUntil([this] { return events.has("manager: CreateGame 315"); }));
    EXPECT_FALSE(server()->IsService());
    EXPECT_FALSE(events.has("table: clearInfo"));
}

TEST_F(GameManagerTest, ARefusedQuickSitDownShowsRoomFull) {
    manager->CB_GameLogonFinsh();  // not in service: the server item refuses
    EXPECT_TRUE(log->contains("GameManager: no notice layer for \"RoomFull\""));
}

TEST_F(GameManagerTest, HeartbeatsAndTheManagerReachTheServerItem) {
    EXPECT_EQ(GameManagerBase::getInstance(), manager);
    EXPECT_EQ(manager->serverItem(), IServerItem::get());
    managerEntersRoom(logonReplies({userEnter(kMyUserID, "me")}));
    // After 3 s of silence, a value below 0.1 can come only from a reset.
    advance(3.0f);
    peer->push(keepAlive());
    ASSERT_TRUE(stepUntil([this] { return manager->silenceTime() < 0.1f; }))
        << "HeartTick resets the silence";
}

}  // namespace
