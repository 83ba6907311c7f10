/*
 * Follows a CServerItem through its whole connection: the logon record it sends, the configuration
 * and users it receives, and the ways the connection ends. The scripted peer plays the server, and
 * tests step the client until the awaited state or event is there before they compare. What
 * arrives is checked in several places at once, since one user message can change the user list,
 * the table frame, the online count in the server list and the lines heard by the item and kernel
 * sinks. The server list and the user's totals live in singletons outside the item.
 */
#include "ServerItemFixture.h"
#include "room/CServerItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = loopback::Bytes;

class ServerItemTest : public ServerItemFixture {};

// ---------------------------------------------------------------------------
// Connecting and the logon record

struct LogonFieldCase {
    const char* name;
    std::size_t offset;
    int width;  // 1-4: a little-endian integer; otherwise the text's field width
    // Compared for widths up to 4; wider rows compare the text instead, so each row leaves one of
    // the two idle.
    std::uint64_t number;
    std::string text;
};

class LogonRecordTest : public ServerItemFixture, public ::testing::WithParamInterface<LogonFieldCase> {};

TEST_P(LogonRecordTest, CarriesTheFieldAtItsOffset) {
    const LogonFieldCase& c = GetParam();
    enterRoom();
    const std::vector<ScriptedLogonPeer::Packet> requests = peer->requestsSoFar();
    ASSERT_FALSE(requests.empty());
    const Bytes& logon = requests[0].payload;
    // Checked before the fields so that each offset in the rows lies within the payload.
    ASSERT_EQ(logon.size(), 596u);
    if (c.width <= 4) {
        EXPECT_EQ(fieldAt(logon, c.offset, c.width), c.number);
    } else {
        EXPECT_EQ(textAt(logon, c.offset, static_cast<std::size_t>(c.width)), c.text);
        EXPECT_EQ(logon[c.offset + static_cast<std::size_t>(c.width) - 1], 0) << "the field stays terminated";
    }
}

// The rows cover the record without gaps: 16 + 33 = 49, 49 + 33 = 82, 82 + 512 = 594, and the two
// bytes of KindID end it at 596. Changing one width moves everything after it.
INSTANTIATE_TEST_SUITE_P(Fields, LogonRecordTest,
                         ::testing::Values(LogonFieldCase{"PlazaVersion", 0, 4, DF::kPlazaVersion, ""},
                                           LogonFieldCase{"ZeroFrameVersion", 4, 4, 0, ""},
                                           LogonFieldCase{"GameVersion", 8, 4, 0x06060003, ""},
                                           LogonFieldCase{"UserID", 12, 4, kMyUserID, ""},
                                           LogonFieldCase{"Password", 16, 33, 0, kPassword},
                                           LogonFieldCase{"ZeroMachineID", 49, 33, 0, ""},
                                           LogonFieldCase{"HeadUrl", 82, 512, 0, kHeadHttp},
                                           LogonFieldCase{"KindID", 594, 2, kKindID, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ServerItemTest, LogonReportsInOrderAndEndsInService) {
    enterRoom();
    // The whole list is compared, so an extra or repeated event fails too. My user enters before
    // the logon finishes, so it is there when OnGRLogonFinish is heard.
    EXPECT_EQ(events.starting("item: "),
              (std::vector<std::string>{"item: OnGRLogonSuccess 8", "item: OnGRConfigColumn",
                                        "item: OnGRConfigServer", "item: OnGRConfigProperty",
                                        "item: OnGRConfigUserRight", "item: OnGRConfigFinish",
                                        "item: OnGRUserEnter 1234", "item: OnGRLogonFinish"}));
    EXPECT_EQ(item->GetServiceStatus(), ServiceStatus_ServiceIng);
    EXPECT_EQ(item->GetUserAttribute().dwUserID, kMyUserID);
    EXPECT_EQ(item->GetUserAttribute().wTableID, 0xFFFF);
    EXPECT_EQ(item->GetServerAttribute().wServerID, kServerID);
    EXPECT_EQ(item->GetServerAttribute().wTableCount, kTables);
    EXPECT_EQ(item->GetTotalTableCount(), kTables);
    EXPECT_EQ(item->GetTableViewFrame().GetChairCount(), kChairs);
    EXPECT_TRUE(log->contains("CServerItem::onEventTCPSocketLink"));
}

TEST_F(ServerItemTest, ConnectingWhileConnectingPromptsAndSendsNothing) {
    // The peer has no replies to give, which holds the item in the entering state for the second
    // call.
    serveRoom({});
    CGameServerItem* server = listServer(peerPort());
    ASSERT_TRUE(item->ConnectServer(server, 0, 0));
    EXPECT_EQ(item->GetServiceStatus(), ServiceStatus_Entering);

    EXPECT_FALSE(item->ConnectServer(server, 0, 0));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"string: prompt System_Tips_1 1"}));
    const std::vector<ScriptedLogonPeer::Packet> requests = requestsAfter(1);
    // Gives a second logon time to arrive; without the wait, the count could be read too early and
    // pass by luck.
    settle();
    EXPECT_EQ(peer->requestCount(), 1u) << "one connection, one logon";
    EXPECT_EQ(requests[0].main, MDM_GR_LOGON);
}

TEST_F(ServerItemTest, ServerZeroPromptsAndStaysUnconnected) {
    // The second argument is the server id, and 0 is refused before any connection is tried.
    EXPECT_FALSE(item->ConnectServer(listServer(1, 0), 0, 0));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"string: prompt System_Tips_2 1"}));
    EXPECT_EQ(item->GetServiceStatus(), ServiceStatus_Unknow);
    EXPECT_FALSE(item->ConnectServer(nullptr, 0, 0)) << "no entry is no server";
}

TEST_F(ServerItemTest, CreateCountsReferencesAndDestroyDeletesAtZero) {
    // The fixture's own item is not the shared one, so the count starts from nothing here.
    EXPECT_EQ(IServerItem::get(), nullptr);
    IServerItem* first = IServerItem::create();
    EXPECT_EQ(IServerItem::create(), first);
    EXPECT_EQ(IServerItem::get(), first);
    // Two creates need two destroys: the first only lowers the count, and the second deletes the
    // instance.
    IServerItem::destory();
    EXPECT_EQ(IServerItem::get(), first);
    IServerItem::destory();
    EXPECT_EQ(IServerItem::get(), nullptr);
    EXPECT_TRUE(log->contains("IServerItem::create ref:2"));
    EXPECT_TRUE(log->contains("IServerItem::destory ref:0"));
}

// ---------------------------------------------------------------------------
// Configuration

TEST_F(ServerItemTest, EachConfigurationRebuildsTheTableFrame) {
    enterRoom({userEnter(kMyUserID, "me"), userEnter(5, "five", 2, 1, US_SIT)});
    ASSERT_NE(item->GetTableViewFrame().GetClientUserItem(2, 1), nullptr);

    // Seat (2, 1) exists in the new frame of three tables by two chairs as well, so finding it
    // empty shows that the old seating was dropped and not just cut off.
    pushAndSync({packet(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, configServer(3, 2))});

    EXPECT_EQ(item->GetTableViewFrame().GetTableCount(), 3);
    EXPECT_EQ(item->GetTableViewFrame().GetChairCount(), 2);
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(2, 1), nullptr);
    EXPECT_EQ(events.count("item: OnGRConfigServer"), 2);
}

TEST_F(ServerItemTest, AShortConfigurationCloses) {
    enterRoom();
    // Both counts are present at offsets 0 and 2, but nine bytes are fewer than the record needs,
    // so they must not be used.
    pushAndExpectClose(packet(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, PayloadBytes(9).u16(0, 3).u16(2, 4)));
    EXPECT_TRUE(log->contains("CServerItem refused main 2 sub 101 size 9"));
}

TEST_F(ServerItemTest, MoreChairsThanATableHoldsDropTheConnection) {
    enterRoom();
    // The record has its proper form, and the chair count of 101 is what ends the connection. The
    // wait is for the item's own state, and my user must be gone with it.
    peer->push(packet(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, configServer(3, 101)));
    EXPECT_TRUE(stepUntil([this] { return item->GetServiceStatus() == ServiceStatus_NetworkDown; }));
    EXPECT_EQ(item->GetMeUserItem(), nullptr);
}

// ---------------------------------------------------------------------------
// Users

TEST_F(ServerItemTest, TheFirstUserEnteredBecomesMe) {
    enterRoom({userEnter(kMyUserID, "me"), userEnter(5, "five")});
    ASSERT_NE(item->GetMeUserItem(), nullptr);
    EXPECT_EQ(item->GetMeUserItem()->GetUserID(), kMyUserID);
    EXPECT_EQ(item->GetActiveUserCount(), 2u);
    // The index follows the order of entry: 0 is me, 1 is the second user, and an index past the
    // last user gives null.
    EXPECT_EQ(item->GetTableUserItem(1)->GetUserID(), 5u);
    EXPECT_EQ(item->GetTableUserItem(2), nullptr);
    EXPECT_EQ(item->SearchUserByNickName("five"), item->GetTableUserItem(1));
    // The online count in the shared server list is kept in step with the active users.
    EXPECT_EQ(CServerListData::shared()->SearchGameServer(kServerID)->m_GameServer.dwOnLineCount, 2u);
}

TEST_F(ServerItemTest, AnEnterForAnActiveIdOverwritesIt) {
    enterRoom({userEnter(kMyUserID, "me"), userEnter(5, "five")});
    // Held across the second enter to show that the same object is updated in place, so pointers
    // kept elsewhere stay good and see the new name.
    IClientUserItem* five = item->SearchUserByUserID(5);

    pushAndSync({packet(MDM_GR_USER, SUB_GR_USER_ENTER, userEnter(5, "renamed", 1, 2, US_SIT))});

    EXPECT_EQ(item->SearchUserByUserID(5), five);
    EXPECT_STREQ(five->GetNickName(), "renamed");
    EXPECT_EQ(item->GetActiveUserCount(), 2u);
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(1, 2), five)
        << "a seated user is shown on its seat";
}

TEST_F(ServerItemTest, ExtensionItemsFillTheTextsAndLongOnesAreSkipped) {
    // Items are read in order, and neither the overlong one nor the unknown type 99 ends the list:
    // the nickname comes from the last item, after both. The limit is sharp, as 33 bytes are
    // skipped while 32 are cut to 31.
    const Bytes enter = userHead(5)
                            .item(10, std::string(33, 'x'))  // one byte too long: skipped
                            .item(11, "group")
                            .item(12, std::string(32, 'u'))  // fills the field: cut to 31 and terminated
                            .item(99, "unknown type")
                            .item(13, "http://head/5.png")
                            .item(10, "five");
    enterRoom({userEnter(kMyUserID, "me"), enter});
    IClientUserItem* five = item->SearchUserByUserID(5);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->GetNickName(), "five");
    EXPECT_STREQ(five->GetGroupName(), "group");
    EXPECT_EQ(std::string(five->GetUnderWrite()), std::string(31, 'u'));
    EXPECT_STREQ(five->GetUserInfo()->szServerHeadHttp, "http://head/5.png");
}

TEST_F(ServerItemTest, AnItemRunningPastThePayloadEndsTheList) {
    PayloadBytes enter = userHead(5).item(11, "group");
    // The added nickname item claims 20 bytes, more than the payload still holds. Reading stops
    // there without a refusal: the user exists, keeps the group from the item before, and has an
    // empty nickname.
    enter.u16(enter.size(), 20).u16(enter.size() + 2, 10).text(enter.size() + 4, "short");
    enterRoom({userEnter(kMyUserID, "me"), enter});
    EXPECT_STREQ(item->SearchUserByUserID(5)->GetGroupName(), "group");
    EXPECT_STREQ(item->SearchUserByUserID(5)->GetNickName(), "");
}

TEST_F(ServerItemTest, AnEnterShorterThanItsHeadCloses) {
    enterRoom();
    // The id at offset 4 is readable even in the short payload, so the lookup for user 9 shows
    // that nothing was taken from it.
    pushAndExpectClose(packet(MDM_GR_USER, SUB_GR_USER_ENTER, PayloadBytes(77).u32(4, 9)));
    EXPECT_EQ(item->SearchUserByUserID(9), nullptr);
    EXPECT_TRUE(log->contains("CServerItem refused main 3 sub 100 size 77"));
}

TEST_F(ServerItemTest, MeSeatedStartsTheGame) {
    enterRoom();
    // Going from no table to a seat is what starts the game. The close log must be missing here,
    // because it marks the failed start in the next test.
    pushAndSync({userStatus(kMyUserID, 2, 3, US_SIT)});
    EXPECT_TRUE(events.has("item: StartGame"));
    EXPECT_FALSE(log->contains("flow->OnGFGameClose 1"));
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(2, 3), item->GetMeUserItem());
    EXPECT_EQ(item->GetMeChairID(), 3);
}

TEST_F(ServerItemTest, AStartGameThatFailsClosesTheGameFrame) {
    // Set before the status arrives, because the sink is asked during that message. A false result
    // must undo the start by closing the game client through the kernel.
    itemSink.startGameResult = false;
    enterRoom();
    item->SetClientKernelSink(&kernel);
    pushAndSync({userStatus(kMyUserID, 2, 3, US_SIT)});
    EXPECT_TRUE(log->contains("flow->OnGFGameClose 1"));
    EXPECT_TRUE(events.has("kernel: CloseGameClient"));
}

TEST_F(ServerItemTest, OthersAtMyTableReachTheKernel) {
    enterRoom(
        {userEnter(kMyUserID, "me", 2, 0, US_SIT), userEnter(5, "five"), userEnter(6, "six", 4, 0, US_SIT)});
    item->SetClientKernelSink(&kernel);
    events.lines.clear();

    // User 5 comes to my table and is reported as entering. User 6 only changes chairs at table 4,
    // which the kernel doesn't hear. User 5 then changes status on the same seat, which is
    // reported as a status and not as a second enter.
    pushAndSync({userStatus(5, 2, 1, US_SIT), userStatus(6, 4, 1, US_SIT), userStatus(5, 2, 1, US_READY)});

    EXPECT_EQ(events.starting("kernel: "),
              (std::vector<std::string>{"kernel: OnEventUserEnter 5 0", "kernel: OnEventUserStatus 5 0"}))
        << "user 6 moves at another table";
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(4, 0), nullptr) << "the old seat is cleared";
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(4, 1), item->SearchUserByUserID(6));
}

TEST_F(ServerItemTest, MeLeavingItsTableClosesTheGameClient) {
    enterRoom();
    pushAndSync({userStatus(kMyUserID, 2, 3, US_SIT)});
    item->SetClientKernelSink(&kernel);

    // Table 0xFFFF means standing up. Leaving (2, 3) has to close the client, empty the seat in
    // the frame and leave no reservation behind.
    pushAndSync({userStatus(kMyUserID, 0xFFFF, 0xFFFF, US_FREE)});

    EXPECT_TRUE(events.has("kernel: CloseGameClient"));
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(2, 3), nullptr);
    EXPECT_EQ(item->GetReqTableID(), 0xFFFF);
}

TEST_F(ServerItemTest, StatusZeroDeletesClearsTheSeatAndCountsOnline) {
    enterRoom({userEnter(kMyUserID, "me"), userEnter(5, "five", 1, 2, US_SIT)});
    IClientUserItem* five = item->SearchUserByUserID(5);
    item->SetClientKernelSink(&kernel);

    // Status zero removes the user, although the message still names the seat (1, 2). The online
    // count falls from 2 to 1.
    pushAndSync({userStatus(5, 1, 2, US_NULL)});

    EXPECT_EQ(item->SearchUserByUserID(5), nullptr);
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(1, 2), nullptr);
    EXPECT_TRUE(events.has("item: OnGRUserDelete 5"));
    // The kernel hears of the leave although this test doesn't seat me at table 1, unlike the
    // status changes, which it gets for my table only.
    EXPECT_TRUE(events.has("kernel: OnEventUserLeave 5 0"));
    EXPECT_EQ(CServerListData::shared()->SearchGameServer(kServerID)->m_GameServer.dwOnLineCount, 1u);
    // The removed user's object must outlive the removal with its id set to zero, so code still
    // holding the pointer can tell that the user is gone.
    EXPECT_EQ(five->GetUserID(), 0u) << "the old pointer still reads";
}

TEST_F(ServerItemTest, AStatusForAnUnknownUserIsIgnored) {
    enterRoom();
    events.lines.clear();
    // No user 777 has entered. The message is well formed, so it is dropped quietly: no event, and
    // the connection stays.
    pushAndSync({userStatus(777, 1, 1, US_SIT)});
    EXPECT_FALSE(closed());
    EXPECT_TRUE(events.starting("item: ").empty());
}

TEST_F(ServerItemTest, ShortUserMessagesClose) {
    enterRoom();
    // The id is that of an existing user, so the size of eight bytes is the only ground for
    // refusal.
    pushAndExpectClose(packet(MDM_GR_USER, SUB_GR_USER_STATUS, PayloadBytes(8).u32(0, kMyUserID)));
    EXPECT_TRUE(log->contains("CServerItem refused main 3 sub 102 size 8"));
}

TEST_F(ServerItemTest, MyScoreMovesTheGlobalTotalsByTheDifference) {
    // Set before entering, and different from the user's own figures, so that adding a difference
    // can be told apart from copying the new value.
    CGlobalUserInfo::GetInstance()->GetUserInsureInfo()->lUserScore = 1000;
    CGlobalUserInfo::GetInstance()->GetUserInsureInfo()->lUserInsure = 10;
    enterRoom({userHead(kMyUserID).i64(26, 300).i64(42, 4)});

    // The score goes from 300 to 450, so the total becomes 1000 + 150 = 1150. The insured amount
    // goes from 4 to 1, so that total becomes 10 - 3 = 7.
    pushAndSync(
        {packet(MDM_GR_USER, SUB_GR_USER_SCORE, PayloadBytes(56).u32(0, kMyUserID).i64(4, 450).i64(20, 1))});

    EXPECT_EQ(item->GetMeUserItem()->GetUserScore(), 450);
    tagUserInsureInfo* totals = CGlobalUserInfo::GetInstance()->GetUserInsureInfo();
    EXPECT_EQ(totals->lUserScore, 1150);
    EXPECT_EQ(totals->lUserInsure, 7);
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserScore(), 1150);
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserInsure(), 7);
}

// ---------------------------------------------------------------------------
// Dropping the connection

TEST_F(ServerItemTest, AfterIntermitConnectTheNextUserEnteringBecomesMe) {
    enterRoom({userEnter(kMyUserID, "me"), userEnter(5, "five")});
    // Used later only to compare addresses; it is not read through after the drop.
    IClientUserItem* oldMe = item->GetMeUserItem();

    EXPECT_TRUE(item->IntermitConnect(true));
    EXPECT_FALSE(item->IntermitConnect(true)) << "nothing left to drop";
    EXPECT_EQ(item->GetServiceStatus(), ServiceStatus_NetworkDown);
    EXPECT_EQ(item->GetMeUserItem(), nullptr);
    EXPECT_EQ(item->GetActiveUserCount(), 0u);
    EXPECT_TRUE(log->contains("CServerItem::IntermitConnect2"));
    // The first peer must be done before another one is served for the second connection.
    ASSERT_TRUE(stepUntil([this] { return peer->finished(); }));

    // User 5 now enters first and becomes me, although the logon is still made with my id: the
    // order of entry decides, not the id.
    serveRoom(logonReplies({userEnter(5, "five"), userEnter(kMyUserID, "me")}));
    ASSERT_TRUE(item->ConnectServer(listServer(peerPort()), 0, 0));
    ASSERT_TRUE(stepUntil([this] { return item->IsService(); }));
    ASSERT_NE(item->GetMeUserItem(), nullptr);
    EXPECT_EQ(item->GetMeUserItem()->GetUserID(), 5u) << "the first user entered after connecting";
    EXPECT_NE(item->GetMeUserItem(), oldMe);
}

TEST_F(ServerItemTest, AKeepAliveReachesHeartTick) {
    enterRoom();
    peer->push(packet(0, 1));
    EXPECT_TRUE(stepUntil([this] { return events.has("item: HeartTick"); }));
}

TEST_F(ServerItemTest, LogonFailureShowsTheTextAndDrops) {
    // Seven letters follow the four-byte code without a terminator, so the text has to end with
    // the payload.
    serveRoom({packet(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, PayloadBytes(4).u32(0, 3).text(4, "no room"))});
    ASSERT_TRUE(item->ConnectServer(listServer(peerPort()), 0, 0));
    ASSERT_TRUE(stepUntil([this] { return item->GetServiceStatus() == ServiceStatus_NetworkDown; }));
    EXPECT_TRUE(events.has("string: system no room")) << "the text is read within the payload";
}

TEST_F(ServerItemTest, UpdateNotifyDropsAndTellsTheItemSink) {
    // Sent without a payload, which must not be refused as too short: the sink is told 0 and an
    // empty text instead.
    serveRoom({packet(MDM_GR_LOGON, SUB_GR_UPDATE_NOTIFY)});
    ASSERT_TRUE(item->ConnectServer(listServer(peerPort()), 0, 0));
    ASSERT_TRUE(stepUntil([this] { return events.has("item: OnGRUpdateNotify 0 ''"); }));
    EXPECT_EQ(item->GetServiceStatus(), ServiceStatus_NetworkDown);
}

}  // namespace
