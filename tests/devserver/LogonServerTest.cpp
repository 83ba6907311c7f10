// The logon server as the client meets it: a real mahjong-devserver process
// on loopback, spoken to with a client written from the wire rules.
#include <gtest/gtest.h>

#include "devserver/store/RoomRecords.h"
#include "support/LogonSession.h"

using namespace logon_requests;
using devserver::Packet;

namespace {

class LogonServerTest : public ::testing::Test {
protected:
    // Replaces the fixture's server. Tests that need other arguments reset m_pServer first, so the
    // process from SetUp() is gone before the new object is made; a plain assignment would make
    // the new one while the old still exists.
    void startWith(std::vector<std::string> arguments) {
        m_pServer = std::make_unique<DevServerProcess>(std::move(arguments));
        ASSERT_TRUE(m_pServer->start());
    }
    // The logon side alone: the game servers' own listing is tested with them.
    void SetUp() override { startWith({"--game-servers", "0"}); }
    int port() const { return m_pServer->logonPort(); }

    // Reads the balance through the protocol, as a 64-bit number at offset 203 of the 212-byte
    // answer. A wrong sub or size fails the test, and no answer gives -1, which matches no
    // expected balance.
    int64_t roomCardsOf(uint32_t id) {
        std::optional<Packet> info = ask(port(), 3, 304, userId(id));
        EXPECT_TRUE(info && info->sub == 304 && info->payload.size() == 212);
        return info ? i64At(info->payload, 203) : -1;
    }

    std::unique_ptr<DevServerProcess> m_pServer;
};

TEST_F(LogonServerTest, RegistrationThenLogonSendsTheListsInOrder) {
    WireTestClient client(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(client.connect(port()));
    // Logon and registration use one connection: the unknown account is refused with code 3, and
    // the same client then registers on it.
    client.send(1, 2, logonAccounts("openid-one", "union-one"));
    std::optional<Packet> unknown = client.receive();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->sub, 101);
    EXPECT_EQ(u32At(unknown->payload, 0), 3u) << "an unknown account makes the client register";

    client.send(1, 3, registerAccounts("openid-one", "union-one", "小明", 1));
    // Collects packets up to and including main 1 sub 102, which ends the sequence, so the count
    // of 6 includes it.
    std::vector<Packet> replies = client.receiveUntil(1, 102);
    ASSERT_EQ(replies.size(), 6u);
    std::vector<std::pair<int, int>> order;
    for (const Packet& p : replies) {
        order.emplace_back(p.main, p.sub);
    }
    // Main and sub are compared as one list, so a missing, extra or swapped packet fails here
    // before the payloads are read by index.
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{1, 100}, {2, 101}, {2, 104}, {2, 105}, {2, 200}, {1, 102}}));

    const std::vector<uint8_t>& success = replies[0].payload;
    // The offsets below fit together: the balance fills 43 to 50, gender follows at 51, the
    // account name fills 53 to 84 and the nickname 85 to 149, where the fixed part ends.
    ASSERT_EQ(success.size(), 150u + 5u) << "fixed part and the member-order item";
    uint32_t id = u32At(success, 2);
    EXPECT_GT(id, 100000u);
    EXPECT_EQ(i64At(success, 43), 10) << "room cards of a new account";
    EXPECT_EQ(success[51], 1) << "gender";
    EXPECT_EQ(textAt(success, 53, 32), "openid-one");
    EXPECT_EQ(utf8(textAt(success, 85, 65)), "小明") << "nickname goes out as GB2312";
    // An item is a 16-bit length, a 16-bit id and the data. One 32-bit read takes both: 0x00020001
    // has length 1 in the low half and id 2 in the high half, and the single data byte follows at
    // 154.
    EXPECT_EQ(u32At(success, 150) & 0xFFFF, 1u);
    EXPECT_EQ(u32At(success, 150) >> 16, 2u) << "member-order item";
    EXPECT_EQ(success[154], 1);

    const std::vector<uint8_t>& kinds = replies[1].payload;
    ASSERT_EQ(kinds.size(), 82u);
    // The field is 16 bits wide, so the mask removes the two bytes that follow it in the 32-bit
    // read.
    EXPECT_EQ(u32At(kinds, 6) & 0xFFFF, 315u);
    EXPECT_TRUE(replies[2].payload.empty()) << "no game server listed";

    SignedIn again = signIn(port(), "openid-one", "union-one");
    EXPECT_EQ(again.userId, id) << "the second logon finds the account";
}

TEST_F(LogonServerTest, WrongPasswordIsRefusedAndRegistrationDoesNotLoop) {
    // Signing in under a new name creates the account, so the next attempt meets a known account
    // with another password.
    ASSERT_NE(signIn(port(), "openid-two", "right").userId, 0u);
    WireTestClient client(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(client.connect(port()));
    client.send(1, 2, logonAccounts("openid-two", "wrong"));
    std::optional<Packet> refused = client.receive();
    ASSERT_TRUE(refused && refused->sub == 101);
    EXPECT_EQ(u32At(refused->payload, 0), 1u);
    EXPECT_EQ(utf8(textAt(refused->payload, 4, 200)), "密码错误，请重新登录");

    // The client answers code 1 with a registration; it must end in a code it shows.
    client.send(1, 3, registerAccounts("openid-two", "wrong", "x", 0));
    std::optional<Packet> again = client.receive();
    ASSERT_TRUE(again && again->sub == 101);
    // The client answers both code 1 and code 3 with a registration, so either one here would send
    // it round in a circle.
    EXPECT_NE(u32At(again->payload, 0), 1u);
    EXPECT_NE(u32At(again->payload, 0), 3u);
}

TEST_F(LogonServerTest, TransferMovesRoomCardsAndSurvivesARestart) {
    uint32_t a = signIn(port(), "openid-a", "pa").userId;
    uint32_t b = signIn(port(), "openid-b", "pb").userId;
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);

    // Both accounts start with 10 room cards, so moving 3 must leave 7 and 13; the balances are
    // read back from the server as well as from the reply.
    std::optional<Packet> done = ask(port(), 3, 402, transfer(a, b, 99, 3));
    ASSERT_TRUE(done);
    ASSERT_EQ(done->sub, 405);
    EXPECT_EQ(i64At(done->payload, 12), 7) << "the sender's new balance";
    EXPECT_EQ(roomCardsOf(a), 7);
    EXPECT_EQ(roomCardsOf(b), 13);

    // The new process has to find both balances in what the old one stored.
    ASSERT_TRUE(m_pServer->restart());
    EXPECT_EQ(roomCardsOf(a), 7);
    EXPECT_EQ(roomCardsOf(b), 13);

    // The balance of 7 would cover this transfer. It is refused because the restarted server has
    // seen no logon yet: the right to transfer does not survive a restart, although the balances
    // do.
    std::optional<Packet> beforeLogon = ask(port(), 3, 402, transfer(a, b, 99, 1));
    ASSERT_TRUE(beforeLogon);
    EXPECT_EQ(beforeLogon->sub, 406)
        << "a transfer carries no password: only after a logon from that address";
    EXPECT_EQ(roomCardsOf(a), 7);
}

// One refused request and the message the player gets. The id of the target is not known before
// the accounts exist, so the row names a role and the test turns it into an id.
struct RefusedTransfer {
    const char* name;
    int target;  // 0: the sender itself, 1: the other player, 2: nobody
    uint8_t kind;
    int64_t amount;
    const char* message;
};

class TransferRefusalTest : public LogonServerTest, public ::testing::WithParamInterface<RefusedTransfer> {};

TEST_P(TransferRefusalTest, LeavesBothBalances) {
    const RefusedTransfer& c = GetParam();
    // Both players log on first, so a refusal cannot come from a missing logon.
    uint32_t a = signIn(port(), "openid-a", "pa").userId;
    uint32_t b = signIn(port(), "openid-b", "pb").userId;
    uint32_t target = c.target == 0 ? a : c.target == 1 ? b : 999999;
    std::optional<Packet> refused = ask(port(), 3, 402, transfer(a, target, c.kind, c.amount));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->sub, 406);
    // The text follows the 32-bit value at the start of the payload and is converted from GB2312
    // for the comparison.
    EXPECT_EQ(utf8(textAt(refused->payload, 4, 200)), c.message);
    // Both balances are checked, because a transfer that is half carried out would change only
    // one.
    EXPECT_EQ(roomCardsOf(a), 10);
    EXPECT_EQ(roomCardsOf(b), 10);
}

// 11 is one more than the balance of 10. A negative amount needs its own refusal, since
// subtracting -5 would raise the sender's 10 to 15.
INSTANTIATE_TEST_SUITE_P(Refusals, TransferRefusalTest,
                         ::testing::Values(RefusedTransfer{"MoreThanTheBalance", 1, 99, 11, "房卡不足"},
                                           RefusedTransfer{"NegativeAmount", 1, 99, -5, "转赠数量不正确"},
                                           RefusedTransfer{"ToItself", 0, 99, 1, "不能转赠给自己"},
                                           RefusedTransfer{"ToNobody", 2, 99, 1, "目标玩家不存在"},
                                           RefusedTransfer{"KindAboveTheMemberOrder", 1, 2, 1,
                                                           "没有该转赠权限"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(LogonServerTest, RecordsAreEmptyUntilAGameServerStoresARoom) {
    uint32_t a = signIn(port(), "openid-a", "pa").userId;
    std::optional<Packet> list = ask(port(), 3, 1202, twoValues(a, 1));
    ASSERT_TRUE(list && list->sub == 1202);
    // userId(0) serves here simply as the four bytes of a 32-bit zero.
    EXPECT_EQ(list->payload, userId(0)) << "a count of 0";
    std::optional<Packet> room = ask(port(), 3, 1203, twoValues(1, a));
    ASSERT_TRUE(room && room->sub == 1203);
    EXPECT_EQ(room->payload, userId(0));

    // The server is stopped before the test opens its database file, and the block below closes
    // that file again before the next start, so the two never have it open together.
    ASSERT_EQ(m_pServer->terminate(), 0);
    {
        devserver::StateDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(m_pServer->dataDir() + "/devserver.sqlite", error)) << error;
        devserver::RoomRecords records(db);
        devserver::RoomRecord stored;
        // A time one minute ago serves as the record's id; the game stored below repeats it to
        // belong to this room.
        stored.recordId = std::time(nullptr) - 60;
        stored.creatorId = a;
        stored.roomNumber = 123456;
        stored.nicknames = {"东", "南", "西", "北"};
        stored.userIds = {a, 2, 3, 4};
        stored.scores = {"1|2", "-1|0", "0|-2", "0|0"};
        // The time 200 is the key by which the detail request below finds the stored game.
        stored.gameTimes = "100|200";
        stored.date = {2026, 12, 3, 23, 7, 30, 0, 0};
        ASSERT_TRUE(records.storeRoom(stored));
        devserver::GameRecord game;
        game.recordId = stored.recordId;
        game.gameTime = 200;
        game.replayKey = 777;
        game.hands = {"1|2|3", "", "", ""};
        game.rightsAndFlowers = "0|0|0|0|2";
        ASSERT_TRUE(records.storeGame(game));
    }
    ASSERT_TRUE(m_pServer->start());
    list = ask(port(), 3, 1202, twoValues(a, 1));
    // A 32-bit count and one item of 12 bytes: the record id at offset 4, the creator at offset
    // 12.
    ASSERT_TRUE(list && list->payload.size() == 4 + 12);
    EXPECT_EQ(u32At(list->payload, 0), 1u);
    // Later requests use the id from the reply, as a client would, and not the value that was
    // stored.
    uint32_t recordId = u32At(list->payload, 4);
    EXPECT_EQ(u32At(list->payload, 12), a) << "creator";

    room = ask(port(), 3, 1203, twoValues(recordId, a));
    ASSERT_TRUE(room);
    const std::vector<uint8_t>& s = room->payload;
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(u32At(s, 0), 1u);
    // Strings carry a 32-bit length: 2 at offset 4, then the two bytes of the name at 8 and 9.
    EXPECT_EQ(u32At(s, 4), 2u) << "first nickname: 2 GB2312 bytes";
    EXPECT_EQ(utf8(std::string(s.begin() + 8, s.begin() + 10)), "东");
    ASSERT_GE(s.size(), 16u) << "the 16 date bytes end the record";
    // The date is found from the end, because the strings before it vary in length. 2026 is
    // 0x07EA, sent low byte first as EA 07; the shift binds tighter than the bitwise or.
    EXPECT_EQ(s[s.size() - 16] | s[s.size() - 15] << 8, 2026);

    std::vector<uint8_t> detailRequest = twoValues(recordId, 200);
    detailRequest.insert(detailRequest.end(), {0, 0, 0, 0});
    std::optional<Packet> detail = ask(port(), 3, 1204, detailRequest);
    ASSERT_TRUE(detail && detail->sub == 1204);
    const std::vector<uint8_t>& d = detail->payload;
    // The least size covers what is read below: the count, 12 bytes that start with the replay
    // key, a text length at offset 16 and the 5 bytes of "1|2|3" at 20.
    ASSERT_GE(d.size(), 4u + 12u + 4u + 5u);
    EXPECT_EQ(u32At(d, 0), 1u);
    EXPECT_EQ(u32At(d, 4), 777u) << "replay key";
    EXPECT_EQ(u32At(d, 16), 5u);
    EXPECT_EQ(std::string(d.begin() + 20, d.begin() + 25), "1|2|3");
    // Byte 4 is the low byte of the second value, so the request now asks for game time 201 in the
    // same record, where only 200 exists.
    detailRequest[4] = 201;
    detail = ask(port(), 3, 1204, detailRequest);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->payload, userId(0)) << "no such game";
}

TEST_F(LogonServerTest, ServerListNamesGameServersByRoomNumberRule) {
    m_pServer.reset();
    // The listed server is only an address given to the logon server; nothing needs to run there.
    startWith({"--game-servers", "0", "--game-server", "2=127.0.0.1:4321"});
    std::vector<Packet> replies = signIn(port(), "openid-a", "pa").replies;
    // A listed server fills the payload of the third packet, which is empty without one; the
    // number of packets stays at 6.
    ASSERT_EQ(replies.size(), 6u);
    const std::vector<uint8_t>& server = replies[2].payload;
    ASSERT_EQ(server.size(), 108u);
    EXPECT_EQ(u32At(server, 0) & 0xFFFF, 315u) << "kind";
    // The fields at 0, 6, 8 and 10 are 16 bits wide, and the last three lie side by side, so
    // without the mask a read would mix in the next field.
    EXPECT_EQ(u32At(server, 6) & 0xFFFF, 2u) << "server id of rooms 120000 to 129999";
    EXPECT_EQ(u32At(server, 8) & 0xFFFF, 8u) << "private-room type";
    EXPECT_EQ(u32At(server, 10) & 0xFFFF, 4321u);
    EXPECT_EQ(textAt(server, 44, 32), "127.0.0.1");

    std::optional<Packet> seated = ask(port(), 3, 305, userId(signIn(port(), "openid-a", "pa").userId));
    ASSERT_TRUE(seated && seated->payload.size() == 8);
    EXPECT_EQ(u32At(seated->payload, 4), 0u) << "seated nowhere";
}

TEST_F(LogonServerTest, NoticePagesChainUntilZero) {
    m_pServer.reset();
    // A page starts with the number of the next page, and its lines follow, separated by bars:
    // Gonggao1 leads to Gonggao2, whose 0 ends the chain.
    startWith({"--notice", "Gonggao1=2|第一条|第二条", "--notice", "Gonggao2=0|第三条"});
    std::vector<std::string> lines;
    std::string key = "Gonggao1";
    // Five pages at most, so that notices which point back at each other cannot keep the test
    // running.
    for (int page = 0; page < 5 && !key.empty(); ++page) {
        std::optional<Packet> notice = ask(port(), 3, 500, noticeKey(key));
        ASSERT_TRUE(notice && notice->sub == 501);
        EXPECT_EQ(u32At(notice->payload, 0), 0u);
        std::string text = utf8(textAt(notice->payload, 4, 1000));
        size_t bar = text.find('|');
        // For "2|第一条|第二条" this is "2". A text without a bar is taken whole and adds no line, as
        // the loop below then starts at npos.
        std::string next = text.substr(0, bar);
        for (size_t at = bar; at != std::string::npos;) {
            size_t end = text.find('|', at + 1);
            // For the last line no further bar is found, and the count npos takes the rest of the
            // text.
            lines.push_back(text.substr(at + 1, end == std::string::npos ? end : end - at - 1));
            at = end;
        }
        key = next == "0" ? "" : "Gonggao" + next;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"第一条", "第二条", "第三条"}));

    std::optional<Packet> missing = ask(port(), 3, 500, noticeKey("NewScrollView9"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(u32At(missing->payload, 0), 1u);
}

TEST_F(LogonServerTest, ProfileChangeNeedsThePasswordAndShowsInPersonalData) {
    uint32_t a = signIn(port(), "openid-a", "pa").userId;
    // Builds the change request: 38 fixed bytes with the user id low byte first at 1 to 4 and the
    // password from 5, which leaves room for 33 characters, then one item with the new head image
    // URL.
    auto modify = [a](const std::string& password, const std::string& headUrl) {
        std::vector<uint8_t> b(38, 0);
        for (int i = 0; i < 4; ++i) {
            b[1 + i] = static_cast<uint8_t>(a >> (8 * i));
        }
        std::copy(password.begin(), password.end(), b.begin() + 5);
        // The item's 16-bit length and its id 10, low byte first. The high byte of the length
        // stays 0, so the URL must be shorter than 256 bytes; the accepted one has 23 and gives 23
        // 0 10 0.
        b.push_back(static_cast<uint8_t>(headUrl.size()));
        b.push_back(0);
        b.push_back(10);
        b.push_back(0);
        b.insert(b.end(), headUrl.begin(), headUrl.end());
        return b;
    };
    // The refused change comes first and carries a URL of its own, so that the personal data can
    // show at the end that it left no trace.
    std::optional<Packet> refused = ask(port(), 3, 303, modify("wrong", "http://x/evil/0"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->sub, 901);
    std::optional<Packet> done = ask(port(), 3, 303, modify("pa", "http://127.0.0.1/head/0"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->sub, 900);

    std::optional<Packet> personal = ask(port(), 3, 302, userId(a));
    // The request has sub 302, its answer sub 301.
    ASSERT_TRUE(personal && personal->sub == 301);
    // The items after the first four bytes are searched as raw text, so the check depends on
    // neither their order nor their offsets.
    std::string items(personal->payload.begin() + 4, personal->payload.end());
    EXPECT_NE(items.find("http://127.0.0.1/head/0"), std::string::npos);
    EXPECT_EQ(items.find("evil"), std::string::npos);
    EXPECT_NE(items.find("127.0.0.1"), std::string::npos) << "the logon address as IP text";
}

TEST_F(LogonServerTest, IdleConnectionGetsKeepAlivesAndStaysWhenItAnswers) {
    m_pServer.reset();
    // Short limits keep the test brief: the 1.5 seconds of quiet below exceed the idle limit of 1
    // second, so only the answers to the keep-alives can hold the connection.
    startWith({"--keepalive", "0.2", "--idle-timeout", "1"});
    WireTestClient client(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(client.connect(port()));
    client.send(3, 305, userId(5));
    ASSERT_TRUE(client.receive());
    EXPECT_FALSE(client.receive(std::chrono::milliseconds(1500))) << "nothing but keep-alives";
    // At one keep-alive per 0.2 seconds about seven fit into the wait; asking for only 2 leaves
    // room for a slow machine.
    EXPECT_GE(client.keepAlivesAnswered(), 2);
    // Another id than before, so the 6 in the reply proves that it answers this request and not
    // the earlier one.
    client.send(3, 305, userId(6));
    std::optional<Packet> still = client.receive();
    ASSERT_TRUE(still) << "the answered keep-alives kept the connection";
    EXPECT_EQ(u32At(still->payload, 0), 6u);
}

}  // namespace
