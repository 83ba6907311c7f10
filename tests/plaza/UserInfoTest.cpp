/*
 * Checks how UserInfo passes account events on to registered screens, to the home and notice
 * views, and to the settings store. Screens and views write into one shared list of strings, so a
 * test can compare what ran and in which order. Network tests first script the expected request
 * with serve(), then point UserInfo at that peer, trigger the call and end with finishScript().
 * The cache tests call the onUser handlers directly and read the stored keys back.
 */
#include "plaza/UserInfo.h"

#include "engine/services/SettingsStore.h"
#include "plaza/IGameServerConnector.h"
#include "plaza/IHomeRecordsView.h"
#include "plaza/ITopMessageView.h"
#include "plaza/PrivateRecordCache.h"
#include "support/PayloadBytes.h"
#include "support/PlazaFixture.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = loopback::Bytes;

// Shows up in the middle of the settings keys below: prefix, user id and index are joined without
// a separator, so "DuiZhanOne43210" is user 4321, index 0.
constexpr std::uint32_t kOwnID = 4321;

// A callback target that logs its name with the method called, which tells apart both the screens
// and the callbacks of one screen.
struct Screen {
    std::vector<std::string>* events;
    std::string name;
    void refresh() { events->push_back(name + " refresh"); }
    void other() { events->push_back(name + " other"); }
    void logon() { events->push_back(name + " logon"); }
};

// One object stands in for all three views, so calls to different interfaces land in the same list
// in their true order.
class Views : public IHomeRecordsView, public IGameServerConnector, public ITopMessageView {
public:
    explicit Views(std::vector<std::string>& events) : m_kEvents(events) {}
    void flushPaiPanList() override { m_kEvents.push_back("flushPaiPanList"); }
    void flushPaiJu(tagPrivatePaiJuRecordList* list) override {
        m_kEvents.push_back("flushPaiJu " + std::to_string(list->kList.size()));
    }
    bool connectGameServerByServerID(int serverID) override {
        m_kEvents.push_back("connect " + std::to_string(serverID));
        return true;
    }
    void ShowTopMsg(const std::string& text, float seconds) override {
        // The cast drops the fraction, so 3.0 seconds is logged as "3".
        m_kEvents.push_back("top " + text + " " + std::to_string(static_cast<int>(seconds)));
    }

private:
    std::vector<std::string>& m_kEvents;
};

class UserInfoTest : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        // The id must be set before any request or cache write, because both carry it.
        CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = kOwnID;
        storePath = ::testing::TempDir() + "user-info-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // Removes a leftover of an aborted run, whose stored values could satisfy or spoil the
        // checks.
        std::remove(storePath.c_str());
        store = std::make_unique<eng::SettingsStore>(storePath);
        info = std::make_unique<UserInfo>();
        info->setSettingsStore(store.get());
        info->setHomeRecordsView(&views);
        info->setGameServerConnector(&views);
    }
    void TearDown() override {
        // UserInfo was handed a raw pointer to the store, so it goes first; the file is removed
        // once the store has been destroyed.
        info.reset();
        store.reset();
        std::remove(storePath.c_str());
        PlazaFixture::TearDown();
    }

    // Declared before views, which keeps a reference to it.
    std::vector<std::string> events;
    Views views{events};
    std::string storePath;
    std::unique_ptr<eng::SettingsStore> store;
    std::unique_ptr<UserInfo> info;
};

TEST_F(UserInfoTest, RegistersEachTargetOnceAndCallsInRegistrationOrder) {
    Screen home{&events, "home"};
    Screen logon{&events, "logon"};
    info->addUpPlayerInfoCB(&home, &Screen::refresh);
    info->addUpPlayerInfoCB(&home, &Screen::other);  // the same target: kept out
    info->addUpPlayerInfoCB(&logon, &Screen::refresh);
    // Nothing calls UserInfo directly here: the score change reaches it as the listener of the
    // global user info.
    CGlobalUserInfo::GetInstance()->setUserScore(5);
    EXPECT_EQ(events, (std::vector<std::string>{"home refresh", "logon refresh"}));
}

// One target sits in two callback lists. A single delCallByPoint takes it out of the player-info
// list and leaves the login list alone, so a screen registered in both needs more than one call to
// be gone.
TEST_F(UserInfoTest, DelCallByPointRemovesTheEntryOfTheFirstListThatHasIt) {
    Screen home{&events, "home"};
    info->addUpPlayerInfoCB(&home, &Screen::refresh);
    info->addLoginSucessCB(&home, &Screen::logon);
    info->delCallByPoint(&home);
    info->upPlayerInfo();
    EXPECT_TRUE(events.empty());
    // LoginSucess also sends a query after its callbacks, so it needs an address; the test looks
    // at the callback alone.
    info->inGameServerInfo().setUrl("127.0.0.1", loopback::closedPort());
    info->LoginSucess();
    EXPECT_EQ(events, (std::vector<std::string>{"home logon"})) << "the second list keeps its entry";
}

// A screen that, when called, takes another screen's entry out (as a
// screen going away deregisters) and registers a newcomer.
struct Deregistering {
    UserInfo* info;
    std::vector<std::string>* events;
    const void* leaving;
    Screen* newcomer;
    void refresh() {
        events->push_back("first refresh");
        info->delCallByPoint(leaving);
        info->addUpPlayerInfoCB(newcomer, &Screen::refresh);
    }
};

TEST_F(UserInfoTest, CallbackRemovedByAnEarlierOneDoesNotRunAndOneAddedWaitsForTheNextCall) {
    Screen leaving{&events, "leaving"};
    Screen newcomer{&events, "newcomer"};
    Deregistering first{info.get(), &events, &leaving, &newcomer};
    // Must be registered ahead of the leaving screen, otherwise that one would have run before it
    // is removed.
    info->addUpPlayerInfoCB(&first, &Deregistering::refresh);
    info->addUpPlayerInfoCB(&leaving, &Screen::refresh);
    info->upPlayerInfo();
    EXPECT_EQ(events, (std::vector<std::string>{"first refresh"}))
        << "the removed screen may already be gone; the newcomer first runs on the next call";
}

TEST_F(UserInfoTest, DestroyedUserInfoIsNoLongerTheGlobalListener) {
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getSink(), info.get());
    // Destroyed early on purpose; the reset in TearDown then finds an empty pointer and does
    // nothing.
    info.reset();
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getSink(), nullptr);
    CGlobalUserInfo::GetInstance()->setUserScore(1);  // must not reach freed memory
}

// One reply to the in-game query, whether the client is expected to close the connection on it,
// and the events it should cause.
struct InGameCase {
    const char* name;
    Bytes reply;
    bool closes;
    std::vector<std::string> events;  // after the logon callback
};

class UserInfoInGameTest : public UserInfoTest, public ::testing::WithParamInterface<InGameCase> {};

TEST_P(UserInfoInGameTest, LogonCallbacksRunFirstThenTheQueryDecidesTheReconnect) {
    const InGameCase& c = GetParam();
    // The script expects the user's own id as the request payload, answers with the case's reply
    // and then gives the client 200 ms to close.
    serve({Connection{{Exchange{3, 305, PayloadBytes().u32(0, kOwnID), {packet(3, 305, c.reply)}}}, 200}});
    info->setUrl(kHost, peerPort());
    Screen home{&events, "home"};
    info->addLoginSucessCB(&home, &Screen::logon);
    CGlobalUserInfo::GetInstance()->LoginSucess();
    // Checked before the script is finished: the callback runs inside LoginSucess itself, not when
    // the reply comes in.
    ASSERT_EQ(events, (std::vector<std::string>{"home logon"}));
    const auto& outcome = finishScript();
    settle(5);
    EXPECT_EQ(outcome.closedByClient[0], c.closes);
    std::vector<std::string> expected{"home logon"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(events, expected);
}

// A usable reply is exactly eight bytes, the user id at offset 0 and the server id at offset 4.
// Seven and nine bytes are ignored and leave the connection open. Server 0 closes it without a
// reconnect, and server 12 leads to "connect 12". The names become part of the test names, where
// GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, UserInfoInGameTest,
    ::testing::Values(InGameCase{"SevenBytesIgnored", Bytes(7, 1), false, {}},
                      InGameCase{"NineBytesIgnored", Bytes(9, 1), false, {}},
                      InGameCase{"ServerZeroDoesNothing", PayloadBytes().u32(0, kOwnID).u32(4, 0), true, {}},
                      InGameCase{
                          "SeatedOnAServer", PayloadBytes().u32(0, kOwnID).u32(4, 12), true, {"connect 12"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Written with TEST_F, so it runs once outside the reply cases and must not call GetParam().
TEST_F(UserInfoInGameTest, AccountQueryWithoutDelayGoesOutAtOnce) {
    serve({Connection{{Exchange{3, 304, PayloadBytes().u32(0, kOwnID), {}}}, 50}});
    info->setUrl(kHost, peerPort());
    info->reqAccountInfo(0.0f);
    EXPECT_EQ(info->individualMission().kind(), CGPIndividualMission::KIND_QUERY_ACCOUNT_INFO);
    finishScript();
}

TEST_F(UserInfoInGameTest, AccountQueryWithADelayWaitsForItsFrames) {
    serve({Connection{{Exchange{3, 304, PayloadBytes().u32(0, kOwnID), {}}}, 50}});
    info->setUrl(kHost, peerPort());
    info->reqAccountInfo(0.5f);
    // The delay is counted in frame time: 0.25 + 0.2 = 0.45 is short of 0.5, and the last 0.05
    // reaches it.
    step(0.25f);
    step(0.2f);
    EXPECT_EQ(info->individualMission().kind(), CGPIndividualMission::KIND_NONE) << "0.45 s have passed";
    step(0.05f);
    EXPECT_EQ(info->individualMission().kind(), CGPIndividualMission::KIND_QUERY_ACCOUNT_INFO);
    finishScript();
}

TEST_F(UserInfoTest, RecordListIsCachedUnderItsKeysBeforeTheRefresh) {
    tagPrivatePaiPanRecordList list;
    // The first id needs more than 32 bits and the last is negative, to show what the integer
    // store keeps of each: 0x16553F100 becomes 0x6553F100, while -5 survives unchanged.
    list.kList = {{0x1'6553F100LL, 11}, {1700000500, 12}, {-5, 13}};
    info->onUserPaipanList(&list);
    EXPECT_EQ(events, (std::vector<std::string>{"flushPaiPanList"}));
    // The defaults differ from the expected values, so a key that was not written fails the check.
    EXPECT_EQ(store->getInt("DuiZhanList4321", -1), 3);
    EXPECT_EQ(store->getInt("DuiZhanOne43210", -1), 0x6553F100) << "the low 32 bits of the record id";
    EXPECT_EQ(store->getInt("DuiZhanOne43211", -1), 1700000500);
    EXPECT_EQ(store->getInt("DuiZhanOne43212", 0), -5);
    EXPECT_EQ(store->getInt("CreateUserIDOne43212", -1), 13);
}

TEST_F(UserInfoTest, EmptyRecordListStoresACountOfZero) {
    // An older count of 7 must be overwritten; if the empty list were skipped, the old records
    // would still seem to be there.
    store->setInt("DuiZhanList4321", 7);
    tagPrivatePaiPanRecordList list;
    info->onUserPaipanList(&list);
    EXPECT_EQ(store->getInt("DuiZhanList4321", -1), 0);
}

TEST_F(UserInfoTest, RoomRecordsAreCachedAsTheirStreamAndEmptyOnesMarkTheEntry) {
    tagPrivatePaiPanRecordOneList rooms;
    rooms.kList.resize(1);
    rooms.kList[0].kNickName[0] = "n0";
    rooms.kList[0].iRecordID = 1700000000;
    rooms.kList[0].dwRoomNum = 654321;
    // The key takes its number from this argument, 17, and not from the iRecordID inside the
    // records.
    info->onUserPaipanOne(&rooms, 17);
    datastream expected;
    rooms.StreamValue(expected, true);
    const eng::SettingsStore::Bytes kept = store->getBytes("PaiPanOne432117");
    EXPECT_EQ(kept, eng::SettingsStore::Bytes(expected.data(), expected.data() + expected.size()));
    // Without this, two empty buffers would pass the comparison above.
    EXPECT_FALSE(store->getBytes("PaiPanOne432117").empty());

    tagPrivatePaiPanRecordOneList empty;
    info->onUserPaipanOne(&empty, 18);
    // No stream is stored for an empty list; the value 1 under the entry's key marks it instead.
    EXPECT_EQ(store->getInt("DuiZhanOne432118", 0), 1);
    EXPECT_TRUE(store->getBytes("PaiPanOne432118").empty());
    EXPECT_EQ(events, (std::vector<std::string>{"flushPaiPanList", "flushPaiPanList"}));

    tagPrivatePaiPanRecordOneList loaded;
    // Reads the stream back through the cache class, so writer and reader are shown to agree on
    // key and layout.
    ASSERT_TRUE(PrivateRecordCache(*store).loadRoom(kOwnID, 17, loaded));
    ASSERT_EQ(loaded.kList.size(), 1u);
    EXPECT_EQ(loaded.kList[0], rooms.kList[0]);
}

TEST_F(UserInfoTest, GameDetailGoesToTheHomeScreen) {
    tagPrivatePaiJuRecordList list;
    list.kList.resize(2);
    info->onUserPaiju(&list);
    EXPECT_EQ(events, (std::vector<std::string>{"flushPaiJu 2"}));
}

TEST_F(UserInfoTest, MessagesGoToTheNoticeLayerMadeOnFirstUse) {
    int made = 0;
    // Passed as a factory, which the first message calls to get its view; made counts those calls.
    info->setTopMessageView([&]() -> ITopMessageView* {
        ++made;
        return &views;
    });
    info->onUserMSG("transfer done");
    EXPECT_EQ(events, (std::vector<std::string>{"top transfer done 3"}));
    EXPECT_EQ(made, 1);
}

TEST_F(UserInfoTest, RequestsGoThroughTheIndividualMission) {
    serve({Connection{
        {Exchange{3, 1204, PayloadBytes().u32(0, 0x89ABCDEF).u32(4, 0x01234567).u32(8, 99), {}}}, 50}});
    info->setUrl(kHost, peerPort());
    // The record ids go out as 32-bit fields, so the high parts 0x7 and 0x1 are cut off and
    // 0x89ABCDEF and 0x01234567 remain.
    info->getGamePaiJuRecordList(0x7'89ABCDEFLL, 0x1'01234567LL, 99);
    finishScript();
}

}  // namespace
