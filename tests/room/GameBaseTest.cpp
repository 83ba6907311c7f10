/*
 * Exercises the table's life around its players: dispatching game messages, turning seated users
 * into players, updating their account data, clearing them and leaving the scene. Most tests first
 * enter the room with scripted users and wait for the manager to create the game. They then have
 * the peer send user enters again, because the table makes its players from those. Results are
 * read from the table itself or from the shared event list.
 */
#include "GameRoomFixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/services/SettingsStore.h"

namespace {

constexpr unsigned short kMyTable = 2;

class GameBaseTest : public GameRoomFixture {
protected:
    // Me seated at kMyTable chair 0, the table then attached as the kernel.
    void seatMeWith(std::vector<loopback::Bytes> others) {
        // My own enter comes first in the logon replies, so the local user is seated before the
        // others are announced.
        std::vector<loopback::Bytes> users{userEnter(kMyUserID, "me", kMyTable, 0, US_SIT)};
        for (loopback::Bytes& other : others) {
            users.push_back(std::move(other));
        }
        managerEntersRoom(logonReplies(std::move(users)));
        // Entering the room is not enough; the table takes part only once the manager has created
        // the game.
        ASSERT_TRUE(stepUntil([this] { return events.has("manager: CreateGame 315"); }));
    }
    // What the server sends for the table once the game option arrived:
    // every user enter again; then steps until `players` players sit.
    void resendUsers(std::vector<loopback::Bytes> users, size_t players) {
        for (loopback::Bytes& user : users) {
            peer->push(packet(MDM_GR_USER, SUB_GR_USER_ENTER, std::move(user)));
        }
        // The wait ends at the wanted number or more. Settling afterwards lets a surplus player
        // turn up, so exact checks in the tests can catch it.
        waitFor([&] { return table->players().size() >= players; }, "the players did not all sit");
        settle();
    }
};

// Both handlers of 101 get the same body size and run in the order they were added, while the one
// for 102 stays silent. An unhandled sub-command returns true and adds no call.
TEST_F(GameBaseTest, TwoHandlersOfOneSubCommandRunInRegistrationOrder) {
    std::vector<std::string> calls;
    table->addNetCB(
        101, table, [&](void*, int size) { calls.push_back("a " + std::to_string(size)); }, "A");
    table->addNetCB(
        101, table, [&](void*, int size) { calls.push_back("b " + std::to_string(size)); }, "B");
    table->addNetCB(
        102, table, [&](void*, int) { calls.push_back("other"); }, "C");
    uint8_t body[3] = {};
    EXPECT_TRUE(table->OnEventGameMessage(101, body, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"a 3", "b 3"}));
    EXPECT_TRUE(log->contains("A"));
    EXPECT_TRUE(table->OnEventGameMessage(150, body, 3)) << "a sub-command without a handler is accepted";
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GameBaseTest, TheLocalUserJoiningThreeSeatedUsersMakesFourPlayersSelfFirst) {
    // The fourth user sits at table 4, not kMyTable, and must not become a player.
    seatMeWith({userEnter(2001, "a", kMyTable, 1, US_SIT), userEnter(2002, "b", kMyTable, 2, US_SIT),
                userEnter(2003, "c", kMyTable, 3, US_SIT), userEnter(2004, "elsewhere", 4, 0, US_SIT)});
    // Only my enter is sent again, yet four players result: the three users already seated at the
    // table are picked up when the local user joins.
    resendUsers({userEnter(kMyUserID, "me", kMyTable, 0, US_SIT)}, 4);
    ASSERT_NE(table->getSelfGamePlayer(), nullptr);
    EXPECT_EQ(table->playerIds(), (std::vector<unsigned>{kMyUserID, 2001, 2002, 2003}));
    EXPECT_EQ(table->getSelfChairID(), 0);
    EXPECT_TRUE(events.has("table: upSelfPlayerInfo"));
    EXPECT_EQ(table->getPlayerByChairID(2)->GetUserID(), 2002u);
    EXPECT_EQ(table->getPlayerByUserID(2003)->GetNickName(), "c");
}

TEST_F(GameBaseTest, ALookOnUserGetsNoPlayer) {
    seatMeWith({});
    resendUsers(
        {userEnter(kMyUserID, "me", kMyTable, 0, US_SIT), userEnter(2001, "watcher", kMyTable, 1, US_LOOKON)},
        1);
    // My own player already satisfies the count of 1, so wait until the server item knows the
    // watcher. Otherwise the check below could pass simply because the enter had not arrived.
    waitFor([this] { return server()->SearchUserByUserID(2001) != nullptr; }, "the watcher did not arrive");
    settle();
    EXPECT_EQ(table->playerIds(), (std::vector<unsigned>{kMyUserID}));
}

TEST_F(GameBaseTest, AccountInformationFillsTheRecordWithinItsFields) {
    seatMeWith({userEnter(2001, "a", kMyTable, 1, US_SIT)});
    resendUsers({userEnter(kMyUserID, "me", kMyTable, 0, US_SIT)}, 2);
    GamePlayer* other = table->getPlayerByUserID(2001);
    ASSERT_NE(other, nullptr);
    // Both strings are longer than their fields. The address is cut from 40 to 31 characters and
    // the head address from 300 to 255, which leaves room for the terminator.
    std::string longIp(40, '9');
    std::string longHead(300, 'h');
    table->onGPAccountInfoHttpIP(2001, longIp, longHead);
    const tagUserInfo* info = other->GetUserInfo();
    EXPECT_EQ(std::string(info->szLogonIP), longIp.substr(0, 31));
    EXPECT_EQ(std::string(info->szHeadHttp), longHead.substr(0, 255));
    EXPECT_EQ(other->GetHeadHttp(), longHead.substr(0, 255));
    table->onGPAccountInfoHttpIP(9999, "1.2.3.4", "x");  // nobody: nothing
}

TEST_F(GameBaseTest, BindingAUserKeepsItsHeadAddressUnlessItHasNone) {
    seatMeWith({});
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    // Store the address before the enter is sent again, since that enter is what binds the user to
    // a player.
    settings.setString(GamePlayer::headUrlKey(kMyUserID), "http://old/head.png");
    resendUsers({userEnter(kMyUserID, "me", kMyTable, 0, US_SIT)}, 1);
    EXPECT_EQ(settings.getString(GamePlayer::headUrlKey(kMyUserID)), "http://old/head.png")
        << "an enter without an address keeps the stored one";
}

TEST_F(GameBaseTest, ClearInfoMovesEveryPlayerToThePool) {
    seatMeWith({userEnter(2001, "a", kMyTable, 1, US_SIT), userEnter(2002, "b", kMyTable, 2, US_SIT)});
    resendUsers({userEnter(kMyUserID, "me", kMyTable, 0, US_SIT)}, 3);
    ASSERT_EQ(table->players().size(), 3u);
    table->clearInfo();
    EXPECT_TRUE(table->players().empty());
    // The three players are moved, not destroyed: the active list is empty while the pool holds
    // all of them.
    EXPECT_EQ(table->playerPool().size(), 3u);
    EXPECT_EQ(table->getSelfGamePlayer(), nullptr);
    // A pooled player no longer points at its user item, so it cannot reach a user who has left.
    EXPECT_EQ(table->playerPool().front()->getUserItem(), nullptr);
}

TEST_F(GameBaseTest, ExitAfterTheSummaryWaitsThreeSecondsAndASecondExitLeavesAtOnce) {
    RecordingScenes scenes(events);
    table->setDelayedExit(true);
    table->ExitGame();
    // The first exit uses up the flag, which is why the second one below does not wait.
    EXPECT_FALSE(table->isDelayedExit());
    // 2.75 s is still inside the three-second wait; the next 0.5 s brings it to 3.25 s and the
    // scene changes once.
    advance(2.75f);
    EXPECT_FALSE(events.has("scenes: GameBackScence"));
    advance(0.5f);
    EXPECT_EQ(events.count("scenes: GameBackScence"), 1);
    table->ExitGame();
    EXPECT_EQ(events.count("scenes: GameBackScence"), 2) << "without the flag the exit is at once";
}

TEST_F(GameBaseTest, TheExitButtonStandsUpAndLeavingReturnsHome) {
    RecordingScenes scenes(events);
    table->Button_ExitGameBase(nullptr, nullptr);  // the manager's server item stands up instead
    EXPECT_FALSE(events.has("scenes: GameBackScence"));
    // Unlike the button, this call leaves by itself: it returns to the previous scene and clears
    // the table's players.
    table->ExitGameEx();
    EXPECT_TRUE(events.has("scenes: GameBackScence"));
    EXPECT_TRUE(events.has("table: clearInfo"));
}

}  // namespace
