/*
 * Runs CGPIndividualMission against a scripted loopback server and checks both directions: the
 * bytes a request puts on the wire, and what a reply does to the global user data and the sink.
 * The fixture seeds the CGlobalUserInfo singleton and registers one recorder with both the
 * singleton and the mission, so recorder.events shows the notifications of both in a single order.
 * A test scripts the peer with serve(), triggers a request on mission() and reads the result after
 * finishScript(). Request layouts and too-short replies are driven by tables, the remaining
 * replies by single tests.
 */
#include "plaza/CGPIndividualMission.h"

#include "net/datastream.h"
#include "support/IndividualRecorder.h"
#include "support/PayloadBytes.h"
#include "support/PlazaFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using Bytes = loopback::Bytes;

// Doubles as the sender id inside requests and as the id that makes a reply count as being about
// the own user. Tests use 77 or 55 when they need somebody else.
constexpr std::uint32_t kOwnID = 1001;
const std::string kPassword = "unionid-as-password";

Bytes streamBytes(const datastream& stream) {
    return Bytes(stream.data(), stream.data() + stream.size());
}

// The fixed part every modify request starts with.
PayloadBytes modifyFixed(std::uint8_t gender) {
    // One gender byte, four bytes of user id and a password field filling the rest: 1 + 4 + 33 =
    // 38. Items chained onto the result therefore start at byte 38.
    return PayloadBytes(38).u8(0, gender).u32(1, kOwnID).text(5, kPassword);
}

class IndividualMissionTest : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
        global->GetGlobalUserData()->dwUserID = kOwnID;
        global->GetGlobalUserData()->cbGender = 1;
        global->setPassword(kPassword);
        // Set last, so that nothing the seeding above triggers can end up in recorder.events,
        // which several tests compare as a whole.
        global->setSink(&recorder);
    }

    CGPIndividualMission& mission() {
        // Built on first use, because peerPort() should be read after the test has called serve().
        // Later calls return the same object, so the state a request leaves behind is still there
        // when its reply arrives.
        if (m_pMission == nullptr) {
            m_pMission = std::make_unique<CGPIndividualMission>(kHost, peerPort());
            m_pMission->setMissionSink(&recorder);
        }
        return *m_pMission;
    }

    // Runs one request against a server that answers with `reply`, and
    // returns whether the client closed the connection.
    bool answer(const std::function<void(CGPIndividualMission&)>& request, std::uint16_t sub,
                ScriptedLogonPeer::Packet reply) {
        // std::nullopt leaves the request payload open, since the tests using this helper look at
        // the reply; the request layouts are compared in IndividualRequestTest.
        serve({Connection{{Exchange{3, sub, std::nullopt, {std::move(reply)}}}}});
        request(mission());
        const auto& outcome = finishScript();
        settle(5);
        // The emptiness check guards the index: if the peer recorded no connection, the result is
        // false instead of a read past the end.
        return !outcome.closedByClient.empty() && outcome.closedByClient[0];
    }

    IndividualRecorder recorder;

private:
    // Declared after the recorder and so destroyed before it. The mission holds a raw pointer to
    // the recorder, which must stay valid until the mission is gone.
    std::unique_ptr<CGPIndividualMission> m_pMission;
};

// One row of the request table: the call to make, the sub command it must use under main command
// 3, and the exact payload expected. The name becomes the test's suffix, so it has to be unique
// and a valid identifier.
struct RequestCase {
    const char* name;
    std::function<void(CGPIndividualMission&)> request;
    std::uint16_t sub;
    Bytes payload;
};

class IndividualRequestTest : public IndividualMissionTest,
                              public ::testing::WithParamInterface<RequestCase> {};

TEST_P(IndividualRequestTest, SendsTheRequestOfItsKindAtLink) {
    const RequestCase& c = GetParam();
    serve({Connection{{Exchange{3, c.sub, c.payload, {}}}, 50}});
    c.request(mission());
    const auto& outcome = finishScript();
    // ASSERT rather than EXPECT, because the next line indexes the first request and must not run
    // when there is none.
    ASSERT_EQ(outcome.requests.size(), 1u);
    EXPECT_EQ(outcome.requests[0].payload.size(), c.payload.size());
    EXPECT_TRUE(outcome.extraBytes.empty()) << "one request per kind";
}

CMD_GP_UserTransferScore transferRecord() {
    CMD_GP_UserTransferScore transfer{};
    // The four values all differ, so two fields swapped on the wire would show up in the payload
    // comparison of the Transfer case.
    transfer.dwUserID = kOwnID;
    transfer.dwTargetUserID = 123456;
    transfer.cbTransferKind = 99;
    transfer.lTransferScore = 5;
    return transfer;
}

tagModifyIndividual wholeModifyRecord() {
    tagModifyIndividual record;
    // Zeroing makes the texts that are not set below empty. The expected payload of the
    // WholeRecordInItemOrder case has no items for them, which shows that empty fields are left
    // out of a request.
    std::memset(&record, 0, sizeof record);
    record.cbGender = 2;
    // The expected item still holds exactly 32 letters, so the sender has to limit the length by
    // the array and cannot rely on finding a zero byte.
    std::memset(record.szNickName, 'N', sizeof record.szNickName);  // fills its width, no terminator
    std::strcpy(record.szUnderWrite, "under");
    std::strcpy(record.szTextType9, "nine");
    std::strcpy(record.szUserChannel, "chan");
    return record;
}

// An argument of -1 to queryAccountInfo is replaced by the own user id. The phone, head and
// channel requests carry gender 0, whereas modifyName carries the stored 1. Items follow in
// ascending number, here 1, 3, 9 and 12. The first argument of getPaiPanRecordOne does not appear
// on the wire: the payload is just the two values 1700000000 and 42. The transfer record is packed
// without gaps, 4 + 4 + 1 + 8 = 17 bytes, and the spreader request is 4 + 33 + 32 = 69.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IndividualRequestTest,
    ::testing::Values(
        RequestCase{"PersonalData", [](CGPIndividualMission& m) { m.query(55, false); }, 302,
                    PayloadBytes().u32(0, 55)},
        RequestCase{"OwnAccountInfo", [](CGPIndividualMission& m) { m.queryAccountInfo(-1); }, 304,
                    PayloadBytes().u32(0, kOwnID)},
        RequestCase{"OtherAccountInfo", [](CGPIndividualMission& m) { m.queryAccountInfo(77); }, 304,
                    PayloadBytes().u32(0, 77)},
        RequestCase{"PhoneNumberOnly", [](CGPIndividualMission& m) { m.modifyPhoneNumber("13800138000"); },
                    303, modifyFixed(0).item(7, "13800138000")},
        RequestCase{"HeadHttp", [](CGPIndividualMission& m) { m.modifyHeadHttp("http://h/132"); }, 303,
                    modifyFixed(0).item(10, "http://h/132")},
        RequestCase{"Channel", [](CGPIndividualMission& m) { m.modifyUserChannel("c1"); }, 303,
                    modifyFixed(0).item(12, "c1")},
        RequestCase{"NameKeepsTheGender", [](CGPIndividualMission& m) { m.modifyName("nick"); }, 303,
                    modifyFixed(1).item(1, "nick")},
        RequestCase{"GenderOnly", [](CGPIndividualMission& m) { m.modifyGender(1); }, 303, modifyFixed(1)},
        RequestCase{
            "WholeRecordInItemOrder", [](CGPIndividualMission& m) { m.modify(wholeModifyRecord()); }, 303,
            modifyFixed(2).item(1, std::string(32, 'N')).item(3, "under").item(9, "nine").item(12, "chan")},
        RequestCase{"Spreader", [](CGPIndividualMission& m) { m.modifySpreader("agent7"); }, 105,
                    PayloadBytes(69).u32(0, kOwnID).text(4, kPassword).text(37, "agent7")},
        RequestCase{"RecordList", [](CGPIndividualMission& m) { m.getPaiPanRecordList(kOwnID); }, 1202,
                    PayloadBytes().u32(0, kOwnID).u32(4, 1)},
        RequestCase{"RoomRecord", [](CGPIndividualMission& m) { m.getPaiPanRecordOne(3, 1700000000, 42); },
                    1203, PayloadBytes().u32(0, 1700000000).u32(4, 42)},
        RequestCase{"GameDetail",
                    [](CGPIndividualMission& m) { m.getPaiJu_Record(1700000000, 1700000100, 42); }, 1204,
                    PayloadBytes().u32(0, 1700000000).u32(4, 1700000100).u32(8, 42)},
        RequestCase{"Transfer", [](CGPIndividualMission& m) { m.fangkaZhuanZhang(transferRecord()); }, 402,
                    PayloadBytes(17).u32(0, kOwnID).u32(4, 123456).u8(8, 99).i64(9, 5)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(IndividualMissionTest, PhoneNumberRequestIsTheFixedPartAndOneItem) {
    serve({Connection{{Exchange{3, 303, std::nullopt, {}}}, 50}});
    mission().modifyPhoneNumber("13912345678");
    const auto& outcome = finishScript();
    ASSERT_EQ(outcome.requests.size(), 1u);
    // The fixed part, a 4-byte item header and the 11 digits add up to 53. The digits travel
    // without a terminating zero, which would make it 54.
    EXPECT_EQ(outcome.requests[0].payload.size(), 38u + 4u + 11u);
}

TEST_F(IndividualMissionTest, PersonalDataOfTheOwnUserSkipsOversizedItemsAndKeepsTheRest) {
    // The first item is one that must be dropped, so the test proves that the reader steps over it
    // by its length and still finds items 10 and 12. Item 5 is of a type the mission ignores.
    Bytes reply = PayloadBytes()
                      .u32(0, kOwnID)
                      .item(11, std::string(33, '9'))  // too long for an IP text
                      .item(10, "http://head/132")
                      .item(5, "ignored")
                      .item(12, "channel-a");
    const bool closed =
        answer([](CGPIndividualMission& m) { m.query(kOwnID, true); }, 302, packet(3, 301, reply));
    EXPECT_TRUE(closed);
    // The first bracket is the IP text, empty because the 33-byte item was skipped. The channel is
    // not part of this event and shows up in the global data instead, and the kind is reported
    // last.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"upPlayerInfo", "httpip 1001 [] [http://head/132]", "info 1"}));
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    EXPECT_STREQ(global->getUserIP(), "");
    EXPECT_STREQ(global->getHeadHttp(), "http://head/132");
    EXPECT_STREQ(global->getUserChannel(), "channel-a");
}

// Both texts reach the sink with id 77, but without an upPlayerInfo event, and the stored IP and
// head address stay empty. The id in the reply decides this, compared with the stored own id.
TEST_F(IndividualMissionTest, PersonalDataOfAnotherUserLeavesTheGlobalDataAlone) {
    Bytes reply = PayloadBytes().u32(0, 77).item(11, "10.1.2.3").item(10, "http://other");
    answer([](CGPIndividualMission& m) { m.query(77, false); }, 302, packet(3, 301, reply));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"httpip 77 [10.1.2.3] [http://other]", "info 1"}));
    EXPECT_STREQ(CGlobalUserInfo::GetInstance()->getUserIP(), "");
    EXPECT_STREQ(CGlobalUserInfo::GetInstance()->getHeadHttp(), "");
}

// With the user id alone there is neither an IP nor a head text to report, so the httpip event is
// left out and the kind is still announced.
TEST_F(IndividualMissionTest, PersonalDataWithoutItemsOnlyReportsTheKind) {
    answer([](CGPIndividualMission& m) { m.query(77, false); }, 302,
           packet(3, 301, PayloadBytes().u32(0, 77)));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"info 1"}));
}

PayloadBytes accountInfo(std::uint32_t userID) {
    // The fixed record is 212 bytes long, its last field being the gender byte at 211. The values
    // differ from each other so that a read from a wrong offset fails the comparison. The nickname
    // at 99 is GB2312 text, as the server sends it.
    return PayloadBytes(212)
        .u16(0, 3)
        .u32(2, userID)
        .u32(6, 5005)
        .u32(22, 11)
        .u32(30, 22)
        .text(67, "account-x")
        .text(99, "\xD5\xC5\xC8\xFD")
        .text(163, "192.168.1.9")
        .i64(195, 800)
        .i64(203, 37)
        .u8(211, 1);
}

TEST_F(IndividualMissionTest, OwnAccountInformationIsStoredThenPassedOn) {
    answer([](CGPIndividualMission& m) { m.queryAccountInfo(-1); }, 304, packet(3, 304, accountInfo(kOwnID)));
    // The order matters to a sink that reads the global data while handling the account event: by
    // then the new values have been stored.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upPlayerInfo", "account 1001"}));
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    const tagGlobalUserData& user = *global->GetGlobalUserData();
    EXPECT_EQ(user.wFaceID, 3);
    EXPECT_EQ(user.dwGameID, 5005u);
    EXPECT_EQ(user.dwExtraValue1, 11u);
    EXPECT_EQ(user.dwExtraValue2, 22u);
    EXPECT_STREQ(global->getAccounts(), "account-x");
    // Six bytes of UTF-8 for the four GB2312 bytes in the reply, so the text is converted before
    // it is stored.
    EXPECT_EQ(std::string(global->getNickName()), "\xE5\xBC\xA0\xE4\xB8\x89");
    EXPECT_STREQ(global->getUserIP(), "192.168.1.9");
    EXPECT_EQ(global->getUserScore(), 800);
    EXPECT_EQ(global->getUserInsure(), 37);
    EXPECT_EQ(global->getGender(), 1);
}

TEST_F(IndividualMissionTest, AnotherUsersAccountInformationIsOnlyPassedOn) {
    answer([](CGPIndividualMission& m) { m.queryAccountInfo(77); }, 304, packet(3, 304, accountInfo(77)));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"account 77"}));
    // The reply carried 37 at offset 203. The 0 shows that a record with a foreign id does not
    // touch the own user's values.
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserInsure(), 0);
}

TEST_F(IndividualMissionTest, TransferDoneStoresBothCopiesAndShowsTheMessage) {
    // A 4-byte code, the score 900 at 4 and the second amount 12 at 12 make up the 20 fixed bytes;
    // the message begins right behind them in GB2312.
    Bytes reply =
        PayloadBytes(20).u32(0, 0).i64(4, 900).i64(12, 12).cText("\xD7\xAA\xD4\xF9\xB3\xC9\xB9\xA6");
    answer([](CGPIndividualMission& m) { m.fangkaZhuanZhang(transferRecord()); }, 402, packet(3, 405, reply));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "upPlayerInfo", "msg \xE8\xBD\xAC\xE8\xB5\xA0\xE6\x88\x90\xE5\x8A\x9F"}));
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    EXPECT_EQ(global->getUserScore(), 900);
    EXPECT_EQ(global->getUserInsure(), 12);
    // The amounts live in two places, the user data and the insure info. Both have to be updated
    // together, or readers of one would see old values.
    EXPECT_EQ(global->GetUserInsureInfo()->lUserScore, 900);
    EXPECT_EQ(global->GetUserInsureInfo()->lUserInsure, 12);
}

TEST_F(IndividualMissionTest, TransferRefusedShowsTheConvertedMessage) {
    // A refusal is shorter than a success: the message follows the 4-byte code directly, with no
    // amounts between. Hence nothing is stored and no upPlayerInfo precedes the message.
    Bytes reply = PayloadBytes().u32(0, 1).cText("\xB7\xBF\xBF\xA8\xB2\xBB\xD7\xE3");
    answer([](CGPIndividualMission& m) { m.fangkaZhuanZhang(transferRecord()); }, 402, packet(3, 406, reply));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"msg \xE6\x88\xBF\xE5\x8D\xA1\xE4\xB8\x8D\xE8\xB6\xB3"}));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserInsure(), 0);
}

TEST_F(IndividualMissionTest, SpreaderResultStoresTheScoreOnlyWhenAccepted) {
    answer([](CGPIndividualMission& m) { m.modifySpreader("a"); }, 105,
           packet(3, 520, PayloadBytes().u32(0, 0).i64(4, 66).cText("ok")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upPlayerInfo", "success 4 ok"}));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserScore(), 66);
}

TEST_F(IndividualMissionTest, RefusedSpreaderResultKeepsTheScore) {
    answer([](CGPIndividualMission& m) { m.modifySpreader("a"); }, 105,
           packet(3, 520, PayloadBytes().u32(0, 1).i64(4, 66).cText("no")));
    // A nonzero code still arrives through the success callback, carrying the server's text. What
    // tells it from an accepted one is the missing upPlayerInfo and the score of 66 that is not
    // stored.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"success 4 no"}));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserScore(), 0);
}

TEST_F(IndividualMissionTest, OperationDoneCopiesTheModifiedFieldsIntoTheUserData) {
    tagModifyIndividual record = wholeModifyRecord();
    // Clears the 32 letters first, since the strcpy below overwrites just five bytes and would
    // leave the others behind its terminator.
    std::memset(record.szNickName, 0, sizeof record.szNickName);
    std::strcpy(record.szNickName, "\xD5\xC5\xC8\xFD");
    std::strcpy(record.szMobilePhone, "13800138000");
    std::strcpy(record.szHeadHttp, "http://new-head");
    std::strcpy(record.szTextType2, "two");
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    // Neither the request nor the reply carries an IP text, so this value has to survive the
    // copying.
    std::strcpy(global->GetGlobalUserData()->szUserIP, "kept");
    // The reply holds nothing but a code and a message. The values checked below can therefore
    // come only from the request, which the mission must keep until the answer arrives.
    answer([&](CGPIndividualMission& m) { m.modify(record); }, 303,
           packet(3, 900, PayloadBytes().u32(0, 0).cText("done")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upPlayerInfo", "success 3 done"}));
    EXPECT_EQ(global->getGender(), 2);
    EXPECT_EQ(std::string(global->getNickName()), "\xE5\xBC\xA0\xE4\xB8\x89");
    EXPECT_STREQ(global->getPhoneNumber(), "13800138000");
    EXPECT_STREQ(global->getHeadHttp(), "http://new-head");
    EXPECT_STREQ(global->getUserChannel(), "chan");
    EXPECT_STREQ(global->GetIndividualUserData()->szUnderWrite, "under");
    EXPECT_STREQ(global->GetIndividualUserData()->szTextType2, "two");
    EXPECT_STREQ(global->getUserIP(), "kept");
}

TEST_F(IndividualMissionTest, OperationDoneForAPhoneNumberKeepsTheOtherFields) {
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    global->setNickName("before");
    // Drops what setNickName may have reported to the recorder, so that the events belong to the
    // request alone.
    recorder.events.clear();
    answer([](CGPIndividualMission& m) { m.modifyPhoneNumber("139"); }, 303,
           packet(3, 900, PayloadBytes().u32(0, 0).cText("ok")));
    EXPECT_STREQ(global->getPhoneNumber(), "139");
    EXPECT_STREQ(global->getNickName(), "before") << "an empty field changes nothing";
    // SetUp stored 1 and a phone request carries 0 in its gender byte, so the copy turns 1 into 0,
    // unlike the empty nickname, which is skipped.
    EXPECT_EQ(global->getGender(), 0) << "the gender is copied always";
}

TEST_F(IndividualMissionTest, OperationDoneForASpreaderSetsTheSecondValue) {
    // The same reply 900 is handled according to the request that is pending. After a spreader
    // request it sets dwExtraValue2 to 1, although the reply contains no such value.
    answer([](CGPIndividualMission& m) { m.modifySpreader("a"); }, 105,
           packet(3, 900, PayloadBytes().u32(0, 0).cText("ok")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upPlayerInfo", "success 4 ok"}));
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwExtraValue2, 1u);
}

TEST_F(IndividualMissionTest, OperationFailureReachesTheSink) {
    // The requested "x" must not reach the global data, since the fields of a pending request are
    // copied on success and dropped on failure.
    answer([](CGPIndividualMission& m) { m.modifyHeadHttp("x"); }, 303,
           packet(3, 901, PayloadBytes().u32(0, 1).cText("refused")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"failure 3 refused"}));
    EXPECT_STREQ(CGlobalUserInfo::GetInstance()->getHeadHttp(), "");
}

TEST_F(IndividualMissionTest, RecordAnswersAreReadFromTheirStreams) {
    datastream list;
    // A count comes first, then for each entry a 64-bit record id and a 32-bit creator id. The
    // casts are needed to write the ids as 64-bit values, because the bare literals are of type
    // int.
    list.push(2u)
        .push(static_cast<long long>(1700000000))
        .push(42u)
        .push(static_cast<long long>(1700000500))
        .push(43u);
    answer([](CGPIndividualMission& m) { m.getPaiPanRecordList(kOwnID); }, 1202,
           packet(3, 1202, streamBytes(list)));
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"paipan list 2"}));
    EXPECT_EQ(static_cast<std::int64_t>(recorder.paiPanList.kList[1].iRecordID), 1700000500);
    EXPECT_EQ(static_cast<std::uint32_t>(recorder.paiPanList.kList[1].dwCreateUserID), 43u);
}

TEST_F(IndividualMissionTest, RoomRecordAnswerComesWithTheRequestedIndex) {
    datastream room;
    // The stream holds the count, four names, the record id, the creator, the room number, an id
    // and a score text per chair, the times and the date. Reading is purely sequential, so this
    // order has to match the reader exactly.
    room.push(1u);
    for (const char* name : {"a", "b", "c", "d"}) {
        room.pushValue(std::string(name));
    }
    room.push(static_cast<long long>(1700000000)).push(42u).push(123456u);
    // Chair 2 gets id 102, which the check on dwUserID[2] relies on.
    for (unsigned chair = 0; chair < 4; ++chair) {
        room.push(100 + chair).pushValue(std::string("1|-1"));
    }
    room.pushValue(std::string("1700000001|1700000100"));
    // Laid out like a SYSTEMTIME: year, month, day of week, day, hour, minute, second,
    // milliseconds. The day 23 is the fourth value; reading the third would give the weekday 3.
    const std::uint16_t date[8] = {2026, 12, 3, 23, 8, 30, 15, 0};
    room.pushValue(date, sizeof date);
    answer([](CGPIndividualMission& m) { m.getPaiPanRecordOne(7, 1700000000, 42); }, 1203,
           packet(3, 1203, streamBytes(room)));
    // The 7 was passed to the request but never sent, so the mission must have remembered it to
    // pass it on with the answer.
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"paipan one 1 at 7"}));
    const tagPrivatePaiPanRecordOne& record = recorder.paiPanOne.kList[0];
    EXPECT_EQ(record.kNickName[3], "d");
    EXPECT_EQ(record.dwRoomNum, 123456u);
    EXPECT_EQ(record.dwUserID[2], 102u);
    EXPECT_EQ(record.kGameTimes, "1700000001|1700000100");
    EXPECT_EQ(static_cast<int>(record.kDate.wDay), 23);
}

TEST_F(IndividualMissionTest, GameDetailAnswerIsReadFromItsStream) {
    datastream detail;
    detail.push(1u).push(987u).push(0u).push(0u);
    // The empty second hand still takes its place in the stream. If it were skipped, "17||18"
    // would land at index 1 instead of 2.
    for (const char* hand : {"1|2|3", "", "17||18", "33"}) {
        detail.pushValue(std::string(hand));
    }
    detail.pushValue(std::string("1|0|0|0|2")).pushValue(std::string("0_1_2")).pushValue(std::string("3_4"));
    answer([](CGPIndividualMission& m) { m.getPaiJu_Record(1, 2, 3); }, 1204,
           packet(3, 1204, streamBytes(detail)));
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"paiju 1"}));
    EXPECT_EQ(recorder.paiJu.kList[0].dwReplayKey, 987u);
    EXPECT_EQ(recorder.paiJu.kList[0].kHand[2], "17||18");
    EXPECT_EQ(recorder.paiJu.kList[0].kGameListB, "3_4");
}

struct ShortAnswerCase {
    const char* name;
    std::uint16_t sub;
    std::size_t size;
};

class IndividualShortAnswerTest : public IndividualMissionTest,
                                  public ::testing::WithParamInterface<ShortAnswerCase> {};

// Every row answers the same personal data query, whatever its sub command, so handling depends on
// the reply's own number. A dropped answer must still end in a closed connection, or it would stay
// open without a further reply.
TEST_P(IndividualShortAnswerTest, IsIgnoredAndTheConnectionClosedAllTheSame) {
    const ShortAnswerCase& c = GetParam();
    const bool closed = answer([](CGPIndividualMission& m) { m.query(kOwnID, true); }, 302,
                               packet(3, c.sub, Bytes(c.size, 0)));
    EXPECT_TRUE(closed);
    // GoogleTest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(recorder.events.empty()) << recorder.events.front();
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserID(), kOwnID);
}

// The sizes lie one byte below what each reply needs: 3 of 4, 211 of 212, 19 of 20 and 11 of 12.
// UnknownSub is the exception, refused for its number and not its length.
INSTANTIATE_TEST_SUITE_P(
    Answers, IndividualShortAnswerTest,
    ::testing::Values(ShortAnswerCase{"PersonalData", 301, 3}, ShortAnswerCase{"AccountInfo", 304, 211},
                      ShortAnswerCase{"TransferDone", 405, 19}, ShortAnswerCase{"TransferRefused", 406, 3},
                      ShortAnswerCase{"Spreader", 520, 11}, ShortAnswerCase{"OperationDone", 900, 3},
                      ShortAnswerCase{"OperationFailed", 901, 3}, ShortAnswerCase{"UnknownSub", 999, 8}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(IndividualMissionTest, ConnectionFailureOnlyLogs) {
    CGPIndividualMission failing(kHost, loopback::closedPort());
    failing.setMissionSink(&recorder);
    failing.queryAccountInfo(-1);
    // There is no event to wait for, so the test gives the failed connection a while to surface
    // before it checks that the sink heard nothing.
    settle(30);
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
