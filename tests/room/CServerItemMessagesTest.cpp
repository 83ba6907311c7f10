/*
 * Drives a room's CServerItem with packets from a scripted peer and checks how private-room,
 * system, game-frame and match messages are passed on or refused. Most tests enter the room,
 * attach a kernel sink and push packets built by small byte helpers. They then read what was left
 * behind: recorded event lines, the records held by the private sink, log text, or requests the
 * client sent back. An accepted message goes through pushAndSync and a refused one through
 * pushAndExpectClose, because a refusal shows up as a closed connection. For that reason a refused
 * message comes last in its test.
 */
#include "ServerItemFixture.h"
#include "UserRecordsBuilder.h"
#include "net/datastream.h"
#include "room/CServerItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = loopback::Bytes;
using Packet = ScriptedLogonPeer::Packet;

class ServerItemMessagesTest : public ServerItemFixture {
protected:
    // In the room, with the kernel set.
    void enterWithKernel() {
        // The kernel is attached once the logon is over, and the lines recorded until then are
        // dropped, so exact lists and counts in the tests cover only their own packets.
        enterRoom();
        item->SetClientKernelSink(&kernel);
        events.lines.clear();
    }
};

Bytes streamBytes(const datastream& stream) {
    return Bytes(stream.data(), stream.data() + stream.size());
}

// Type at offset 0, declared length at offset 2, text from offset 4 with no terminator.
// extraLength changes only the declared length: "text" with 1 declares 5 while four letters
// follow.
Bytes systemMessage(unsigned short type, const std::string& text, int extraLength = 0) {
    return PayloadBytes(4)
        .u16(0, type)
        .u16(2, static_cast<std::uint16_t>(static_cast<int>(text.size()) + extraLength))
        .text(4, text);
}

// ---------------------------------------------------------------------------
// Private rooms

struct PrivateCase {
    const char* name;
    int sub;
    Bytes payload;
    std::vector<std::string> calls;  // what the private sink and the kernel hear, in order
};

class PrivateMessageTest : public ServerItemMessagesTest,
                           public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(PrivateMessageTest, ReachesThePrivateSinkThenTheKernel) {
    const PrivateCase& c = GetParam();
    enterWithKernel();
    pushAndSync({packet(MDM_GR_PRIVATE, static_cast<std::uint16_t>(c.sub), c.payload)});
    std::vector<std::string> calls;
    // rfind from position 0 can match only at the start, so it works as a prefix test. Lines of
    // other sinks are dropped, and the two kinds kept stay in their recorded order, which the
    // comparison then checks.
    for (const std::string& line : events.lines) {
        if (line.rfind("private: ", 0) == 0 || line.rfind("kernel: ", 0) == 0) {
            calls.push_back(line);
        }
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(closed());
}

// Subs 401 and 403 must stop at the private sink, while the other four go on to the kernel. The
// stream-coded 405 and 407 come with an empty payload here and must still be accepted.
INSTANTIATE_TEST_SUITE_P(
    Private, PrivateMessageTest,
    ::testing::Values(
        PrivateCase{"Info", 401, Bytes(294, 7), {"private: OnSocketSubPrivateInfo"}},
        PrivateCase{"CreateSuccess", 403, Bytes(12, 1), {"private: OnSocketSubPrivateCreateSuceess"}},
        PrivateCase{"RoomInfo",
                    405,
                    {},
                    {"private: OnSocketSubPrivateRoomInfo", "kernel: OnSocketSubPrivateRoomInfo"}},
        PrivateCase{"DismissInfo",
                    406,
                    Bytes(808, 0),
                    {"private: OnSocketSubPrivateDismissInfo", "kernel: OnSocketSubPrivateDismissInfo"}},
        PrivateCase{"EndInfo", 407, {}, {"private: OnSocketSubPrivateEnd", "kernel: OnSocketSubPrivateEnd"}},
        PrivateCase{"RoomInfoEx",
                    409,
                    Bytes(72, 3),
                    {"private: OnSocketSubPrivateRoomInfoEx", "kernel: OnSocketSubPrivateRoomInfoEx"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusedSizeCase {
    const char* name;
    int sub;
    std::size_t size;
    bool refused;
};

class PrivateSizeTest : public ServerItemMessagesTest,
                        public ::testing::WithParamInterface<RefusedSizeCase> {};

// A wrong size has to be caught before the sink is called, hence the check for no private line at
// all. The log text is exact: the first row expects main 10, sub 403, size 11.
TEST_P(PrivateSizeTest, FixedRecordsMustHaveTheirSize) {
    const RefusedSizeCase& c = GetParam();
    enterWithKernel();
    const Packet message = packet(MDM_GR_PRIVATE, static_cast<std::uint16_t>(c.sub), Bytes(c.size, 1));
    if (c.refused) {
        pushAndExpectClose(message);
        EXPECT_TRUE(log->contains("CServerItem refused main 10 sub " + std::to_string(c.sub) + " size " +
                                  std::to_string(c.size)));
        EXPECT_TRUE(events.starting("private: ").empty());
    } else {
        pushAndSync({message});
        EXPECT_EQ(events.starting("private: ").size(), 1u);
    }
}

// Sizes one byte either side of the records: 12 for sub 403 and 808 for sub 406. The accepted 808
// is covered by the DismissInfo row of the suite above.
INSTANTIATE_TEST_SUITE_P(Sizes, PrivateSizeTest,
                         ::testing::Values(RefusedSizeCase{"CreateSuccess11", 403, 11, true},
                                           RefusedSizeCase{"CreateSuccess12", 403, 12, false},
                                           RefusedSizeCase{"CreateSuccess13", 403, 13, true},
                                           RefusedSizeCase{"Dismiss807", 406, 807, true},
                                           RefusedSizeCase{"Dismiss809", 406, 809, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Subs 401 and 409 are not held to a fixed size as 403 and 406 are: a shorter payload is accepted
// and the rest of the record must read as zero.
TEST_F(ServerItemMessagesTest, ShortInfoRecordsAreHandedOnZeroPadded) {
    enterWithKernel();
    pushAndSync({packet(MDM_GR_PRIVATE, 401, Bytes(10, 0xAB)),
                 packet(MDM_GR_PRIVATE, 409, PayloadBytes(4).u32(0, 77))});
    // Ten bytes were sent, so index 9 is the last one received, 10 the first one padded and 293
    // the end of the record.
    EXPECT_EQ(privateSink.privateInfo.cbData[9], 0xAB);
    EXPECT_EQ(privateSink.privateInfo.cbData[10], 0);
    EXPECT_EQ(privateSink.privateInfo.cbData[293], 0);
    // The four bytes sent cover dwRecordID alone, so the creator's id can only come from the
    // padding.
    EXPECT_EQ(value(privateSink.roomInfoEx.dwRecordID), 77u);
    EXPECT_EQ(value(privateSink.roomInfoEx.dwCreateUserID), 0u);
}

TEST_F(ServerItemMessagesTest, RoomInfoIsReadFromItsStream) {
    enterWithKernel();
    datastream stream;
    // The template argument sets each value's width on the wire, so the pushes must follow the
    // record field by field. Before the room number come 1 + 1 + 4 + 1 + 4 = 11 bytes, and three
    // more 32-bit values after that count bring the fixed part to 23. The score list follows it.
    stream.push<std::uint8_t>(1).push<std::uint8_t>(2).push<std::uint32_t>(0x10).push<std::uint8_t>(1);
    stream.push<std::uint32_t>(3)
        .push<std::uint32_t>(123456)
        .push<std::uint32_t>(kMyUserID)
        .push<std::uint32_t>(8);
    stream.pushValue(std::vector<int>{5, -5, 0, 9});
    pushAndSync({packet(MDM_GR_PRIVATE, 405, streamBytes(stream))});

    const CMD_GF_Private_Room_Info& info = privateSink.roomInfo;
    EXPECT_EQ(value(info.bRoomKind), 1);
    EXPECT_EQ(value(info.bPlayCoutIdex), 2);
    EXPECT_EQ(value(info.dwRuleFlags), 0x10u);
    EXPECT_EQ(value(info.bStartGame), 1);
    EXPECT_EQ(value(info.dwPlayCout), 3u);
    EXPECT_EQ(value(info.dwRoomNum), 123456u);
    EXPECT_EQ(value(info.dwCreateUserID), kMyUserID);
    EXPECT_EQ(value(info.dwPlayTotal), 8u);
    EXPECT_EQ(info.kWinLoseScore, (std::vector<int>{5, -5, 0, 9}));
    // The cast to tagPrivateRoomFields leaves out the vector, so the 23 bytes copied are just the
    // fixed fields. They are compared raw to catch padding between the fields, which reading them
    // by name would not show.
    const auto* packed =
        reinterpret_cast<const unsigned char*>(static_cast<const tagPrivateRoomFields*>(&info));
    EXPECT_EQ(fieldAt(Bytes(packed, packed + 23), 11, 4), 123456u) << "the room number sits at offset 11";
}

TEST_F(ServerItemMessagesTest, ARoomInfoStreamEndingEarlyLeavesZerosAndAnEmptyList) {
    enterWithKernel();
    datastream stream;
    // Six bytes end the stream right after the rule flags. What was read must be kept, and
    // everything from bStartGame on falls back to zero instead of the message being refused.
    stream.push<std::uint8_t>(2).push<std::uint8_t>(1).push<std::uint32_t>(6);
    pushAndSync({packet(MDM_GR_PRIVATE, 405, streamBytes(stream))});
    EXPECT_EQ(value(privateSink.roomInfo.bRoomKind), 2);
    EXPECT_EQ(value(privateSink.roomInfo.dwRuleFlags), 6u);
    EXPECT_EQ(value(privateSink.roomInfo.bStartGame), 0);
    EXPECT_EQ(value(privateSink.roomInfo.dwRoomNum), 0u);
    EXPECT_TRUE(privateSink.roomInfo.kWinLoseScore.empty());
}

TEST_F(ServerItemMessagesTest, EndInfoCarriesBothLists) {
    enterWithKernel();
    datastream stream;
    // The lists differ in length, four and three, so reading them in the wrong order or running
    // them together would fail the comparison.
    stream.pushValue(std::vector<long long>{10, -10, 20, -20});
    stream.pushValue(std::vector<long long>{1, 2, 3});
    pushAndSync({packet(MDM_GR_PRIVATE, 407, streamBytes(stream))});
    EXPECT_EQ(privateSink.endInfo.lPlayerWinLose, (std::vector<long long>{10, -10, 20, -20}));
    EXPECT_EQ(privateSink.endInfo.lPlayerAction, (std::vector<long long>{1, 2, 3}));
}

TEST_F(ServerItemMessagesTest, ACreateRequestSentOnTheInfoGoesOut) {
    enterWithKernel();
    // The struct is sent as raw bytes, so it is value-initialised: whatever is not set below has
    // to be zero to match the expected payload.
    CMD_GR_Create_Private create{};
    create.bPlayCoutIdex = 1;
    create.bGameTypeIdex = 6;
    create.bGameRuleIdex = 2;
    // The request is sent from inside the sink's callback, while the item is still handling the
    // message. The lambda refers to the local create, so it has to run before this function
    // returns.
    privateSink.onPrivateInfo = [this, &create] {
        item->SendSocketData(MDM_GR_PRIVATE, SUB_GR_CREATE_PRIVATE, &create, sizeof create);
    };
    pushAndSync({packet(MDM_GR_PRIVATE, 401, Bytes(294, 0))});
    // The list starts with the logon request, which puts the first request sent afterwards at
    // index 1.
    const std::vector<Packet> requests = requestsAfter(2);
    EXPECT_EQ(requests[1].sub, SUB_GR_CREATE_PRIVATE);
    // The three bytes set land at offsets 1, 2 and 3 of 39. Reading the rule index as a 32-bit
    // value also checks that the three bytes after it are zero.
    EXPECT_EQ(requests[1].payload, (Bytes(PayloadBytes(39).u8(1, 1).u8(2, 6).u32(3, 2))));
}

// ---------------------------------------------------------------------------
// System messages

TEST_F(ServerItemMessagesTest, CloseBitsCloseTheGameFrameTwiceHarmlessly) {
    enterWithKernel();
    // A single message with only 0x0100 set must show its text twice and close the kernel's client
    // once. It closes the game frame and not the room, so the connection has to survive.
    pushAndSync({packet(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, systemMessage(0x0100, "closing"))});
    EXPECT_EQ(events.count("string: system closing"), 2);
    EXPECT_EQ(events.count("kernel: CloseGameClient"), 1) << "the second close finds no kernel";
    EXPECT_FALSE(closed());
}

// This one arrives under the game frame's main instead of MDM_CM_SYSTEM, so it also shows that
// both routes read the same layout.
TEST_F(ServerItemMessagesTest, ThePromptBitShowsTheConvertedTextForSixSeconds) {
    enterWithKernel();
    // "张三" in GB2312.
    pushAndSync({packet(MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, systemMessage(0x0010, "\xD5\xC5\xC8\xFD"))});
    ASSERT_EQ(topMessages.shown.size(), 1u);
    // Two characters take four bytes in GB2312 and six in UTF-8, three for each.
    EXPECT_EQ(topMessages.shown[0].text, "\xE5\xBC\xA0\xE4\xB8\x89");
    EXPECT_FLOAT_EQ(topMessages.shown[0].seconds, 6.0f);
}

TEST_F(ServerItemMessagesTest, WithoutANoticeLayerTheTopTextIsLogged) {
    // With no view to show it, text with the 0x0010 bit must end up in the log instead of being
    // lost.
    item->setTopMessageView(nullptr);
    enterWithKernel();
    pushAndSync({packet(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, systemMessage(0x0010, "top text"))});
    EXPECT_TRUE(log->contains("top text"));
}

TEST_F(ServerItemMessagesTest, TheEjectBitPromptsWithZero) {
    enterWithKernel();
    // The prompt line ends in 0 here, where the prompts of the seating tests end in 1. Bit 0x0002
    // alone must leave the game client open.
    pushAndSync({packet(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, systemMessage(0x0002, "go away"))});
    EXPECT_TRUE(events.has("string: prompt go away 0"));
    EXPECT_FALSE(events.has("kernel: CloseGameClient"));
}

struct SystemSizeCase {
    const char* name;
    std::string text;
    int extraLength;
};

class SystemSizeTest : public ServerItemMessagesTest, public ::testing::WithParamInterface<SystemSizeCase> {};

TEST_P(SystemSizeTest, ASizeOtherThanLengthPlusFourCloses) {
    const SystemSizeCase& c = GetParam();
    enterWithKernel();
    // The connection must close without any system text being shown, so the size check has to come
    // before the display.
    pushAndExpectClose(
        packet(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, systemMessage(0x0001, c.text, c.extraLength)));
    EXPECT_TRUE(events.starting("string: system ").empty());
}

// "text" makes an eight-byte payload, while the declared lengths 5 and 3 call for nine and seven.
// NoText is different: its length 0 agrees with its four bytes, and it is refused all the same.
INSTANTIATE_TEST_SUITE_P(Sizes, SystemSizeTest,
                         ::testing::Values(SystemSizeCase{"LengthTooLong", "text", 1},
                                           SystemSizeCase{"LengthTooShort", "text", -1},
                                           SystemSizeCase{"NoText", "", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ServerItemMessagesTest, AnUnterminatedFailureTextIsReadWithinThePayload) {
    enterWithKernel();
    // Four zero bytes and six letters, with nothing to end the string. The reader has to take the
    // end from the payload size, or it would run on into other memory.
    pushAndSync({packet(MDM_GR_USER, SUB_GR_REQUEST_FAILURE, PayloadBytes(4).text(4, "no end"))});
    EXPECT_TRUE(events.has("string: system no end"));
}

// ---------------------------------------------------------------------------
// The game frame

TEST_F(ServerItemMessagesTest, AGameMessageWithoutAKernelCloses) {
    // Plain enterRoom leaves the kernel sink unset, so the game message has no receiver and counts
    // as refused.
    enterRoom();
    pushAndExpectClose(packet(MDM_GF_GAME, 101, Bytes(6, 0)));
    EXPECT_TRUE(log->contains("CServerItem refused main 200 sub 101 size 6"));
}

TEST_F(ServerItemMessagesTest, GameMessagesReachTheKernel) {
    enterWithKernel();
    pushAndSync({packet(MDM_GF_GAME, 101, Bytes(6, 0))});
    EXPECT_TRUE(events.has("kernel: OnEventGameMessage 101 6"));
    // From here the kernel reports failure. Its result decides the connection: the first game
    // message was accepted, and the next is delivered to a kernel that turns it down.
    kernel.gameResult = false;
    pushAndExpectClose(packet(MDM_GF_GAME, 102, Bytes(2, 0)));
}

TEST_F(ServerItemMessagesTest, AnOversizedFramePayloadCloses) {
    enterWithKernel();
    // The payload must be turned away on its size alone. The second check rules out a close that
    // comes only after the kernel was handed the data.
    pushAndExpectClose(packet(MDM_GF_GAME, 101, Bytes(16377, 0)));
    EXPECT_FALSE(events.has("kernel: OnEventGameMessage 101 16377"));
}

TEST_F(ServerItemMessagesTest, AThreeByteGameStatusCloses) {
    enterWithKernel();
    // The status message is two bytes long in the next test, so this one is a byte too many.
    pushAndExpectClose(packet(MDM_GF_FRAME, SUB_GF_GAME_STATUS, Bytes(3, 0)));
    EXPECT_TRUE(log->contains("CServerItem refused main 100 sub 100 size 3"));
}

TEST_F(ServerItemMessagesTest, TheSceneCarriesTheGameStatus) {
    enterWithKernel();
    // The status has to come first: its leading byte, 100, is remembered and becomes the first
    // number of the scene line. The last number, 5, is the size of the scene payload.
    pushAndSync({packet(MDM_GF_FRAME, SUB_GF_GAME_STATUS, PayloadBytes(2).u8(0, 100)),
                 packet(MDM_GF_FRAME, SUB_GF_GAME_SCENE, Bytes(5, 0))});
    EXPECT_TRUE(events.has("kernel: OnEventSceneMessage 100 0 5"));
    EXPECT_TRUE(log->contains("flow->CClientKernel::OnSocketSubGameScene3"));
}

TEST_F(ServerItemMessagesTest, AReadyRequestWithMeFreeSendsReady) {
    enterWithKernel();
    // The server's request has no payload, and the client answers by itself with the same main and
    // sub, also empty.
    pushAndSync({packet(MDM_GF_FRAME, SUB_GF_USER_READY)});
    const std::vector<Packet> requests = requestsAfter(2);
    EXPECT_EQ(requests[1].main, MDM_GF_FRAME);
    EXPECT_EQ(requests[1].sub, SUB_GF_USER_READY);
    EXPECT_TRUE(requests[1].payload.empty());
    EXPECT_TRUE(events.has("kernel: OnGFMatchWaitTips null"));
}

TEST_F(ServerItemMessagesTest, AVoiceClipReachesRevTalkFile) {
    enterWithKernel();
    pushAndSync({packet(MDM_GF_FRAME, SUB_GF_USER_VOICE, Bytes(40, 9))});
    EXPECT_TRUE(events.has("kernel: RevTalkFile 40"));
}

TEST_F(ServerItemMessagesTest, GameReadySetsUpTheKernelAndSendsTheOption) {
    enterRoom();
    // The seat is assigned before the game reports ready, so that table 1 and chair 2 are there
    // for the attribute checks.
    pushAndSync({userStatus(kMyUserID, 1, 2, US_SIT)});
    item->SetClientKernelSink(&kernel);
    item->OnGFGameReady();
    EXPECT_TRUE(events.has("kernel: SetupGameClient"));
    EXPECT_TRUE(item->IsGameReady());
    EXPECT_EQ(item->GetUserAttribute().wTableID, 1);
    EXPECT_EQ(item->GetUserAttribute().wChairID, 2);
    const std::vector<Packet> requests = requestsAfter(2);
    EXPECT_EQ(requests[1].sub, SUB_GF_GAME_OPTION);
    // Nine bytes without alignment gaps: one byte, then two 32-bit values at offsets 1 and 5. Both
    // equal the number that the logon record test lists as GameVersion.
    EXPECT_EQ(requests[1].payload, (Bytes(PayloadBytes(9).u8(0, 0).u32(1, 0x06060003).u32(5, 0x06060003))));
}

TEST_F(ServerItemMessagesTest, UnlistedMessagesAreAccepted) {
    enterWithKernel();
    // Messages nobody handles must be let through: a main of 77, odd subs under known mains, and a
    // one-byte table status. Treating them as errors would drop the room on any addition to the
    // protocol.
    pushAndSync({packet(77, 1, Bytes(3, 0)), packet(MDM_GR_USER, 999), packet(MDM_GR_MATCH, 402),
                 packet(MDM_GR_STATUS, SUB_GR_TABLE_STATUS, Bytes(1, 0))});
    EXPECT_FALSE(closed());
}

TEST_F(ServerItemMessagesTest, AnUnknownConfigurationResultCloses) {
    enterWithKernel();
    // Configuration is stricter than the mains in the test above: a sub it doesn't know is
    // refused.
    pushAndExpectClose(packet(MDM_GR_CONFIG, 105));
}

TEST_F(ServerItemMessagesTest, TheMatchGoldUpdateSetsTheUserScore) {
    enterWithKernel();
    // Twenty bytes with a signed 64-bit score at the front are accepted, and nineteen are refused.
    // The good one goes first, since the other ends the connection. The score is written to the
    // CGlobalUserInfo singleton, not to the item.
    pushAndSync({packet(MDM_GR_MATCH, SUB_GR_MATCH_GOLDUPDATE, PayloadBytes(20).i64(0, 4321))});
    EXPECT_EQ(CGlobalUserInfo::GetInstance()->getUserScore(), 4321);
    pushAndExpectClose(packet(MDM_GR_MATCH, SUB_GR_MATCH_GOLDUPDATE, Bytes(19, 0)));
}

}  // namespace
