/*
 * Plays the logon conversation of CGPLoginMission against a scripted loopback peer. A logon or
 * registration request goes out at link, and the replies then fill the global user data, build the
 * server list and end with a finish packet that makes the client close. One recorder is the sink
 * of the user data, the server list and the mission, so its events show how the three interleave.
 * Most tests wait for an event with stepUntil() before finishScript(), because the replies are
 * handled while the test steps. Tables cover failure messages, extension items and malformed
 * replies.
 */
#include "plaza/CGPLoginMission.h"

#include "plaza/CServerListData.h"
#include "support/LoginRecorder.h"
#include "support/PayloadBytes.h"
#include "support/PlazaFixture.h"
#include "support/ScreenRecords.h"

#include <cstring>
#include <string>

namespace {

using Bytes = loopback::Bytes;

constexpr std::uint32_t kUserID = 1001;
// Travels as the password, while the open id below travels as the account name. The two texts
// differ, so a swap in the request or in the stored data is noticed.
const std::string kUnionID = "unionid-of-the-player-0001";
const std::string kOpenID = "openid-of-the-player-0001";
// "张三" in GB2312 and UTF-8.
const std::string kNickGb = "\xD5\xC5\xC8\xFD";
// Three bytes per character against two in GB2312, which is why a converted name can outgrow the
// room the original fitted into.
const std::string kNickUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";

CMD_GP_LogonAccounts logonRecord() {
    return screenLogonRecord(kOpenID, kUnionID);
}

CMD_GP_RegisterAccounts registerRecord(int wechatSex, const std::string& nickName) {
    return screenRegisterRecord(kOpenID, kUnionID, wechatSex, nickName);
}

// The fixed 150 bytes of a logon success.
PayloadBytes successPayload(const std::string& nickGb = kNickGb) {
    PayloadBytes p(150);
    // The repeated patterns at 10, 26 and 52 sit beside fields the tests do check. A read that is
    // off by one field would return one of them and not a plausible small number.
    p.u16(0, 7).u32(2, kUserID).u32(6, 2002).u32(10, 0xAAAAAAAA).u32(22, 33).u32(26, 0xBBBBBBBB).u32(30, 44);
    // The score is negative and too large for 32 bits, so both a lost sign and a truncated read
    // would be caught.
    p.u8(34, 5).i64(35, -12345678901LL).i64(43, 42).u8(51, 1).u8(52, 0xCC);
    p.text(53, kOpenID).text(85, nickGb);
    return p;
}

PayloadBytes kindRecord(std::uint16_t kindID) {
    // List packets are plain arrays of fixed records: 82 bytes for a kind, 108 for a server and 99
    // for a match. A payload whose length is not a multiple of its record size is refused.
    return PayloadBytes(82).u16(4, 1).u16(6, kindID).u32(10, 0);
}

PayloadBytes serverRecord(std::uint16_t kindID, std::uint16_t serverID) {
    return PayloadBytes(108).u16(0, kindID).u16(6, serverID).u16(8, 8).u16(10, 19000).text(44, "127.0.0.1");
}

PayloadBytes matchRecord(std::uint16_t serverID, std::uint32_t matchID) {
    return PayloadBytes(99).u16(0, serverID).u32(2, matchID);
}

class LoginMissionTest : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        CGlobalUserInfo::GetInstance()->setSink(&recorder);
        // The server list is a shared object that outlives a single test, so its sink has to be
        // pointed at this test's recorder each time.
        CServerListData::shared()->SetServerListDataSink(&recorder);
    }

    // Starts a mission on the peer's port with the recorder as its sink.
    CGPLoginMission& mission() {
        if (m_pMission == nullptr) {
            m_pMission = std::make_unique<CGPLoginMission>(kHost, peerPort());
            m_pMission->setMissionSink(&recorder);
        }
        return *m_pMission;
    }

    // Main command 1 with sub 2 is the logon request. Its payload is left open here; the first
    // test below inspects the bytes itself.
    static Exchange logonRequestThen(std::vector<ScriptedLogonPeer::Packet> replies) {
        return Exchange{1, 2, std::nullopt, std::move(replies)};
    }

    LoginRecorder recorder;

private:
    // Being declared after the recorder, the mission is destroyed first and cannot call a sink
    // that no longer exists.
    std::unique_ptr<CGPLoginMission> m_pMission;
};

TEST_F(LoginMissionTest, NormalLogonSendsTheRecordFillsUserDataAndListAndFinishes) {
    // An extension item of type 2 holding one byte, the member order 3. It is placed directly
    // behind the 150 fixed bytes of the success record.
    Bytes members = PayloadBytes().item(2, std::string(1, '\x03'));
    Bytes servers = serverRecord(315, 1);
    servers = PayloadBytes().append(servers).append(serverRecord(315, 2));
    // The match record is attached to a server that is already in the list, so packet 105 has to
    // come after 104. The finish packet is last because the client closes the connection on it.
    serve({Connection{{logonRequestThen({
        packet(1, 100, PayloadBytes().append(successPayload()).append(members)),
        packet(2, 101, kindRecord(315)),
        packet(2, 104, servers),
        packet(2, 105, matchRecord(2, 77)),
        packet(2, 200),
        packet(1, 102),
    })}}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return recorder.has("LoginSucess"); }));
    const auto& outcome = finishScript();

    ASSERT_EQ(outcome.requests.size(), 1u);
    const Bytes& sent = outcome.requests[0].payload;
    ASSERT_EQ(sent.size(), 173u);
    EXPECT_EQ(fieldAt(sent, 0, 4), 0x060D0003u);
    EXPECT_EQ(textAt(sent, 4, 33), "") << "machine id";
    EXPECT_EQ(textAt(sent, 37, 33), kUnionID);
    EXPECT_EQ(textAt(sent, 70, 32), kOpenID);
    EXPECT_EQ(fieldAt(sent, 102, 2), 3u);
    EXPECT_EQ(fieldAt(sent, 104, 2), 0u);
    // Everything between the two fields at 102 and 104 and the last byte has to be zero, so
    // leftover memory in the record would be caught here.
    for (std::size_t at = 106; at < 172; ++at) {
        ASSERT_EQ(sent[at], 0) << "byte " << at;
    }
    EXPECT_EQ(sent[172], 1);

    // The success packet causes the first two events, the end of the list the third, and the
    // finish packet the last two. The registration test has no list packets and accordingly no
    // "list finish".
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upPlayerInfo", "success", "list finish", "complete",
                                                         "LoginSucess"}));
    EXPECT_TRUE(outcome.closedByClient[0]) << "logon finish closes the connection";

    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    const tagGlobalUserData& user = *global->GetGlobalUserData();
    EXPECT_EQ(user.wFaceID, 7);
    EXPECT_EQ(user.dwUserID, kUserID);
    EXPECT_EQ(user.dwGameID, 2002u);
    EXPECT_EQ(user.dwExtraValue1, 33u);
    EXPECT_EQ(user.dwExtraValue2, 44u);
    EXPECT_EQ(user.cbStatus, 5);
    EXPECT_EQ(user.lUserScore, -12345678901LL);
    EXPECT_EQ(user.lUserInsure, 42);
    EXPECT_EQ(user.cbGender, 1);
    EXPECT_EQ(user.cbMemberOrder, 3);
    EXPECT_STREQ(global->getAccounts(), kOpenID.c_str());
    EXPECT_EQ(std::string(global->getNickName()), kNickUtf8);
    // The reply contains no password, so this value must come from the request that the mission
    // sent.
    EXPECT_STREQ(global->getPassword(), kUnionID.c_str()) << "the password of the logon is kept";

    CServerListData* list = CServerListData::shared();
    ASSERT_NE(list->SearchGameKind(315), nullptr);
    ASSERT_NE(list->SearchGameServer(1), nullptr);
    ASSERT_NE(list->SearchGameServer(2), nullptr);
    EXPECT_EQ(std::string(list->SearchGameServer(2)->m_GameServer.szServerAddr), "127.0.0.1");
    EXPECT_EQ(static_cast<std::uint32_t>(list->SearchGameServer(2)->m_GameMatch.dwMatchID), 77u);
    // Only server 2 was named in the match packet; server 1 keeps a match id of 0.
    EXPECT_EQ(static_cast<std::uint32_t>(list->SearchGameServer(1)->m_GameMatch.dwMatchID), 0u);
}

TEST_F(LoginMissionTest, LongNicknameIsConvertedAndCutOnACharacterBoundary) {
    std::string longGb;
    for (int i = 0; i < 20; ++i) {
        longGb += "\xD5\xC5";  // 张
    }
    // No finish packet is scripted, so the test waits for "success", the last event this reply is
    // sure to cause.
    serve({Connection{{logonRequestThen({packet(1, 100, successPayload(longGb))})}, 300}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return recorder.has("success"); }));
    finishScript();
    std::string expected;
    // Twenty characters would take 60 bytes in UTF-8. Ten take 30 and an eleventh would need 33,
    // so one of the 31 bytes is left unused in favour of a whole character.
    for (int i = 0; i < 10; ++i) {
        expected += "\xE5\xBC\xA0";
    }
    EXPECT_EQ(std::string(CGlobalUserInfo::GetInstance()->getNickName()), expected)
        << "31 bytes of room keep ten whole characters";
}

struct FailureCase {
    const char* name;
    std::uint32_t code;
    std::string message;   // as sent
    std::string expected;  // as the sink gets it
};

class LoginFailureTest : public LoginMissionTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailureTest, ReachesTheSinkWithCodeAndUtf8MessageAndLeavesTheConnectionOpen) {
    const FailureCase& c = GetParam();
    // A failure is a 4-byte code followed by the message text, which the mission converts from
    // GB2312 before passing it on.
    serve({Connection{{logonRequestThen({packet(1, 101, PayloadBytes().u32(0, c.code).cText(c.message))})},
                      300}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return !recorder.events.empty(); }));
    const auto& outcome = finishScript();
    ASSERT_FALSE(recorder.events.empty());
    // Just the first event is compared, because the end of the connection may add another one
    // behind it.
    EXPECT_EQ(recorder.events[0], "failure " + std::to_string(c.code) + " " + c.expected);
    EXPECT_FALSE(outcome.closedByClient[0]) << "the client leaves closing to the server";
}

// Bytes that are not valid GB2312 are handed over unchanged, so a message is not lost to a failed
// conversion. An empty message still produces a failure event with its code.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginFailureTest,
    ::testing::Values(FailureCase{"UnknownAccount", 3, "\xD5\xCA\xBA\xC5\xB2\xBB\xB4\xE6\xD4\xDA",
                                  "\xE5\xB8\x90\xE5\x8F\xB7\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8"},
                      FailureCase{"UnconvertibleTextPassedOnAsItCame", 4, "\xFF\xFE\xFF", "\xFF\xFE\xFF"},
                      FailureCase{"EmptyMessage", 1, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoginMissionTest, RegistrationSendsItsRecordAndLogsOnTheSameWay) {
    // Registration differs from a logon in its sub command 3 and its 238-byte record. The replies
    // are the same and take the same path to LoginSucess.
    serve({Connection{{Exchange{1, 3, std::nullopt, {packet(1, 100, successPayload()), packet(1, 102)}}}}});
    mission().registerServer(registerRecord(/*wechatSex=*/2, "Nick UTF-8"));
    ASSERT_TRUE(stepUntil([&] { return recorder.has("LoginSucess"); }));
    const auto& outcome = finishScript();
    ASSERT_EQ(outcome.requests.size(), 1u);
    const Bytes& sent = outcome.requests[0].payload;
    ASSERT_EQ(sent.size(), 238u);
    EXPECT_EQ(fieldAt(sent, 0, 4), 0x060D0003u);
    EXPECT_EQ(textAt(sent, 37, 33), kUnionID);
    EXPECT_EQ(fieldAt(sent, 103, 2), 0u);
    EXPECT_EQ(sent[105], 1) << "gender = WeChat sex - 1";
    EXPECT_EQ(textAt(sent, 106, 32), kOpenID);
    EXPECT_EQ(textAt(sent, 138, 32), "Nick UTF-8");
    EXPECT_EQ(sent[237], 3);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"upPlayerInfo", "success", "complete", "LoginSucess"}));
}

struct MemberOrderCase {
    const char* name;
    Bytes items;  // behind the fixed 150 bytes
    int memberOrder;
};

class LoginMemberOrderTest : public LoginMissionTest,
                             public ::testing::WithParamInterface<MemberOrderCase> {};

TEST_P(LoginMemberOrderTest, ExtensionItemsSetTheMemberOrderOnlyWhenWhole) {
    const MemberOrderCase& c = GetParam();
    // No item in the table carries a 9, so finding it afterwards means the member order was left
    // alone.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->cbMemberOrder = 9;
    serve({Connection{
        {logonRequestThen({packet(1, 100, PayloadBytes().append(successPayload()).append(c.items))})}, 300}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return recorder.has("success"); }));
    finishScript();
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getMemberOrder(), c.memberOrder);
}

// An item is a 2-byte length, a 2-byte type and the data. In ItemRunningPastThePayload the header
// promises 5 bytes and one follows, so nothing is taken. "abc" is stepped over by its length of 3
// to reach the 4 behind it. Type 0 stops the walk before the member item that follows. A member
// item may hold up to 17 bytes, of which the first gives the order; 18 are rejected.
INSTANTIATE_TEST_SUITE_P(
    Items, LoginMemberOrderTest,
    ::testing::Values(
        MemberOrderCase{"ExactlyTheFixedPart", {}, 9},
        MemberOrderCase{"MemberItem", PayloadBytes().item(2, "\x02"), 2},
        MemberOrderCase{"OtherItemSkippedFirst", PayloadBytes().item(7, "abc").item(2, "\x04"), 4},
        MemberOrderCase{"ItemRunningPastThePayload", PayloadBytes().u16(0, 5).u16(2, 2).u8(4, 3), 9},
        MemberOrderCase{"TypeZeroEndsTheList", PayloadBytes().item(0, "x").item(2, "\x01"), 9},
        MemberOrderCase{"MemberItemTooLong", PayloadBytes().item(2, std::string(18, '\x01')), 9},
        MemberOrderCase{"LongestMemberItem", PayloadBytes().item(2, std::string(17, '\x01')), 1},
        MemberOrderCase{"HalfAnItemHeader", PayloadBytes().u16(0, 1), 9}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusedCase {
    const char* name;
    std::uint16_t main;
    std::uint16_t sub;
    Bytes payload;
};

class LoginRefusedReplyTest : public LoginMissionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LoginRefusedReplyTest, ClosesTheConnectionWithoutStoringAnything) {
    const RefusedCase& c = GetParam();
    // A valid finish packet is queued behind the refused reply. If the client went on reading, it
    // would report "complete" and fail the test.
    serve({Connection{{logonRequestThen({packet(c.main, c.sub, c.payload), packet(1, 102)})}}});
    mission().loginAccount(logonRecord());
    const auto& outcome = finishScript();
    EXPECT_TRUE(outcome.closedByClient[0]);
    // Lets remaining work run before the negative checks, which would otherwise pass simply
    // because nothing had happened yet.
    settle();
    EXPECT_FALSE(recorder.has("complete")) << "the finish behind the refused reply must not be read";
    EXPECT_EQ(recorder.inserted, 0);
}

// The list sizes miss a multiple of their record by one byte: 81 and 83 around 82, 107 below 108,
// 217 above two servers, 98 below 99. Sign-up records are 10 bytes, so 11 is refused. The fixed
// replies are one byte short, 149 of 150 and 3 of 4.
INSTANTIATE_TEST_SUITE_P(Replies, LoginRefusedReplyTest,
                         ::testing::Values(RefusedCase{"KindsNotWhole", 2, 101, Bytes(81)},
                                           RefusedCase{"KindsOneByteOver", 2, 101, Bytes(83)},
                                           RefusedCase{"ServersNotWhole", 2, 104, Bytes(107)},
                                           RefusedCase{"ServersOnMainThreeNotWhole", 3, 104, Bytes(216 + 1)},
                                           RefusedCase{"MatchesNotWhole", 2, 105, Bytes(98)},
                                           RefusedCase{"SignUpOddSize", 1, 106, Bytes(11)},
                                           RefusedCase{"ShortSuccess", 1, 100, Bytes(149)},
                                           RefusedCase{"ShortFailure", 1, 101, Bytes(3)},
                                           RefusedCase{"UnknownLogonSub", 1, 999, {}},
                                           RefusedCase{"UnknownListSub", 2, 999, {}},
                                           RefusedCase{"UnknownMain", 5, 1, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoginMissionTest, MatchListSkipsUnknownServersAndSignUpMarksMatchingOnes) {
    Bytes servers = PayloadBytes().append(serverRecord(315, 1)).append(serverRecord(315, 2));
    // The unknown server 9 comes first, so the test also shows that skipping it does not end the
    // loop: servers 2 and 1 behind it still get their match ids.
    Bytes matches =
        PayloadBytes().append(matchRecord(9, 90)).append(matchRecord(2, 20)).append(matchRecord(1, 10));
    // Two records of 10 bytes, each a server id and a match id. The first names server 2 with
    // match 20, as in the list. The second names server 1 with match 11, but that server has match
    // 10, so it is not marked.
    Bytes signUps = PayloadBytes(20).u16(0, 2).u32(2, 20).u16(10, 1).u32(12, 11);
    serve({Connection{{logonRequestThen(
        {packet(2, 104, servers), packet(2, 105, matches), packet(1, 106, signUps), packet(1, 102)})}}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return recorder.has("complete"); }));
    finishScript();
    CServerListData* list = CServerListData::shared();
    EXPECT_EQ(static_cast<std::uint32_t>(list->SearchGameServer(1)->m_GameMatch.dwMatchID), 10u);
    EXPECT_EQ(static_cast<std::uint32_t>(list->SearchGameServer(2)->m_GameMatch.dwMatchID), 20u);
    // A match record does not create the server it names.
    EXPECT_EQ(list->SearchGameServer(9), nullptr);
    EXPECT_TRUE(list->SearchGameServer(2)->m_bSignUp);
    EXPECT_FALSE(list->SearchGameServer(1)->m_bSignUp) << "another match id";
}

TEST_F(LoginMissionTest, NoticeRepliesReachTheSinkAndKeepTheConnection) {
    // The first packet leads to "wxinfo". As the update is the very next event, the packets
    // handled between the two leave no trace in the recorder.
    serve({Connection{
        {logonRequestThen({packet(1, 108, Bytes{0x5A, 1, 2}), packet(1, 200), packet(1, 103), packet(1, 107),
                           packet(2, 100, Bytes(38)), packet(2, 300), packet(2, 301), packet(2, 302)})},
        300}});
    mission().loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return recorder.has("update 0 null"); }));
    const auto& outcome = finishScript();
    // The peer's close at the script's end may follow as an error.
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "wxinfo");
    EXPECT_EQ(recorder.events[1], "update 0 null");
    EXPECT_EQ(recorder.wxFirstByte, 0x5A) << "the payload is passed on as it came";
    EXPECT_EQ(recorder.wxSize, 3) << "exactly the bytes that came";
    EXPECT_FALSE(outcome.closedByClient[0]);
}

TEST_F(LoginMissionTest, UpdateServerInfoIsRefusedForAKindAskedBefore) {
    serve({Connection{{}, 300}});
    // The mission remembers the kinds it was asked for, so a second 315 returns false at once
    // while 316 is accepted. The peer's script contains no exchange, as this call connects without
    // sending a request.
    EXPECT_TRUE(mission().updateServerInfo(315));
    EXPECT_FALSE(mission().updateServerInfo(315));
    EXPECT_TRUE(mission().updateServerInfo(316));
    const auto& outcome = finishScript();
    EXPECT_TRUE(outcome.requests.empty());
    EXPECT_TRUE(outcome.extraBytes.empty()) << "the kind sends nothing at link";
}

TEST_F(LoginMissionTest, ConnectionFailureReachesTheSink) {
    CGPLoginMission failing(kHost, loopback::closedPort());
    failing.setMissionSink(&recorder);
    failing.loginAccount(logonRecord());
    ASSERT_TRUE(stepUntil([&] { return !recorder.events.empty(); }));
    // The text behind the prefix depends on the system, so it is not compared. rfind with position
    // 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(recorder.events[0].rfind("error ", 0), 0u) << recorder.events[0];
}

}  // namespace
