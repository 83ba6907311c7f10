// The game servers as the table client meets them: a real mahjong-devserver
// process on loopback, spoken to with the wire client written from the
// rules and a table that discards what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "devserver/store/StateDatabase.h"
#include "devserver/store/Statement.h"
#include "support/GameHarness.h"
#include "support/LogonSession.h"
#include "support/TableDriver.h"

using namespace logon_requests;
using devserver::Packet;

namespace {

// Sizes of the game messages as the table checks them.
const std::map<uint16_t, size_t> kGameSizes = {{100, 71},  {101, 3},  {102, 7},   {104, 4},   {105, 6},
                                               {106, 353}, {108, 15}, {116, 376}, {117, 600}, {120, 7},
                                               {121, 35},  {130, 4},  {131, 1},   {132, 4},   {133, 12}};

// Each test talks to its own server process. SetUp starts one with quick bots; a test that needs
// other options resets m_pServer and calls startWith again, since the options are fixed at process
// start.
class GameProcessTest : public ::testing::Test {
protected:
    void startWith(std::vector<std::string> arguments) {
        m_pServer = std::make_unique<DevServerProcess>(std::move(arguments));
        ASSERT_TRUE(m_pServer->start());
        ASSERT_NE(m_pServer->gamePort(1), 0) << "game server 1 in the address line";
    }
    void SetUp() override {
        startWith({"--bot-delay", "0.1", "--bot-think", "0", "--turn-timeout", "0", "--seed", "3"});
    }
    // Asks the logon server, not the game server, so it sees the balance as stored for the
    // account. Gives -1 when there is no reply of the expected 212 bytes, which cannot pass for a
    // real balance.
    int64_t roomCardsOf(uint32_t id) {
        std::optional<Packet> info = ask(m_pServer->logonPort(), 3, 304, userId(id));
        return info && info->payload.size() == 212 ? i64At(info->payload, 203) : -1;
    }
    // A table client logged on to game server 1; the logon replies in `replies`.
    std::unique_ptr<WireTestClient> tableClient(uint32_t id, const std::string& password,
                                                std::vector<Packet>* replies = nullptr) {
        auto client = std::make_unique<WireTestClient>(DevServerProcess::deployment().cipher);
        // Null means only that connecting or sending failed. A refused logon still returns a
        // client, so a test that cares must look at the replies.
        if (!client->connect(m_pServer->gamePort(1)) || !client->send(1, 1, logonRequest(id, password))) {
            return nullptr;
        }
        std::vector<Packet> got = client->receiveUntil(10, 401);
        if (replies != nullptr) {
            *replies = got;
        }
        return client;
    }
    // Plays as the table until `main`/`sub` arrives; every packet received.
    std::vector<Packet> playUntil(WireTestClient& client, uint32_t id, uint16_t chair, uint16_t main,
                                  uint16_t sub) {
        // Also returns when no packet comes in time or the connection ends, so callers must check
        // that the last packet is the one they waited for.
        std::vector<Packet> all;
        for (;;) {
            std::optional<Packet> p = client.receive();
            if (!p) {
                return all;
            }
            all.push_back(*p);
            // Packets are answered one by one in the order received, and before the end test, so
            // the closing packet is passed to the table as well.
            answerAsTable({*p}, id, chair, [&client](uint16_t m, uint16_t s, std::vector<uint8_t> bytes) {
                client.send(m, s, bytes);
            });
            if (p->main == main && p->sub == sub) {
                return all;
            }
        }
    }

    std::unique_ptr<DevServerProcess> m_pServer;
};

TEST_F(GameProcessTest, ACreatedRoomChargesItsCardsAndPlaysEveryHandWithBots) {
    SignedIn player = signIn(m_pServer->logonPort(), "openid-table", "union-table", "桌主");
    ASSERT_NE(player.userId, 0u);
    int64_t before = roomCardsOf(player.userId);
    std::vector<Packet> logon;
    auto client = tableClient(player.userId, "union-table", &logon);
    ASSERT_TRUE(client);
    // The whole logon is nine packets, and the fixed positions checked below depend on that
    // number.
    ASSERT_EQ(logon.size(), 9u);
    EXPECT_EQ(logon[0].sub, 100);
    EXPECT_EQ(logon[0].payload.size(), 8u);
    EXPECT_EQ(logon[6].main, 3);
    EXPECT_EQ(u32At(logon[6].payload, 4), player.userId) << "the client's own user first";
    EXPECT_EQ(utf8(textAt(logon[6].payload, 82, 32)), "桌主") << "nickname item in GB2312";
    EXPECT_EQ(logon[8].payload.size(), 294u);

    // No reply is read here. The next packet must be the answer to the room request, which proves
    // that the sit-down was passed over in silence.
    ASSERT_TRUE(client->send(3, 3, std::vector<uint8_t>(37, 0)));
    ASSERT_TRUE(client->send(10, 402, createRequest(0, 0)));
    std::optional<Packet> created = client->receive();
    ASSERT_TRUE(created && created->main == 10 && created->sub == 403) << "the quick sit-down gets no answer";
    ASSERT_EQ(created->payload.size(), 12u);
    uint32_t room = u32At(created->payload, 0);
    EXPECT_EQ(roomCardsOf(player.userId), before - 1) << "a room of four hands costs one card";
    std::optional<Packet> seated = client->receive();
    ASSERT_TRUE(seated && seated->sub == 102 && seated->payload.size() == 9);
    // The chair is the low 16 bits of this value; the mask drops the upper half, which is not
    // checked.
    EXPECT_EQ(u32At(seated->payload, 4) & 0xFFFF, 0u) << "the creator at chair 0";
    ASSERT_TRUE(client->send(100, 1, gameOptionRequest()));

    std::vector<Packet> all = playUntil(*client, player.userId, 0, 10, 407);
    ASSERT_FALSE(all.empty());
    ASSERT_EQ(all.back().sub, 407);
    int hands = 0;
    bool inHand = false;
    // Checks the game messages as a sequence of hands: 130 opens one and 117 closes it. Between
    // hands only 131 and 132 may appear, and packets of other main numbers are skipped.
    for (size_t i = 0; i < all.size(); ++i) {
        const Packet& p = all[i];
        if (p.main != 200) {
            continue;
        }
        // at() throws for a sub missing from the table, so an unknown game message fails the test
        // too.
        ASSERT_EQ(p.payload.size(), kGameSizes.at(p.sub)) << "game message " << p.sub;
        if (p.sub == 130) {
            EXPECT_FALSE(inHand);
            inHand = true;
            ++hands;
            EXPECT_EQ(all[i + 1].sub, 120);
            EXPECT_EQ(all[i + 2].sub, 100);
        } else if (p.sub == 117) {
            // The closing 117 comes directly after 106 and 116, so the scores are read from the
            // packet two places back.
            EXPECT_EQ(all[i - 1].sub, 116);
            EXPECT_EQ(all[i - 2].sub, 106);
            int64_t sum = 0;
            for (int c = 0; c < 4; ++c) {
                // Four signed 64-bit scores start at offset 132, low half first. The low half is
                // widened from unsigned so that its top bit does not spread: -5 arrives as
                // FFFFFFFB and FFFFFFFF, and joining them gives -5 again.
                sum += static_cast<int64_t>(u32At(all[i - 2].payload, 132 + 8 * c)) |
                       static_cast<int64_t>(u32At(all[i - 2].payload, 136 + 8 * c)) << 32;
            }
            EXPECT_EQ(sum, 0) << "hand " << hands << " is zero-sum";
            inHand = false;
        } else {
            EXPECT_TRUE(inHand || p.sub == 131 || p.sub == 132) << "sub " << p.sub << " between hands";
        }
    }
    EXPECT_EQ(hands, 4);

    // The records the logon server now gives name the room, its hands and their start times.
    std::optional<Packet> list = ask(m_pServer->logonPort(), 3, 1202, twoValues(player.userId, 1));
    ASSERT_TRUE(list && u32At(list->payload, 0) == 1u);
    // The list holds a count and then the record ids; with a count of 1 the id at offset 4 is the
    // room just played.
    uint32_t recordId = u32At(list->payload, 4);
    std::optional<Packet> record = ask(m_pServer->logonPort(), 3, 1203, twoValues(recordId, player.userId));
    ASSERT_TRUE(record && u32At(record->payload, 0) == 1u);
    std::string text(record->payload.begin(), record->payload.end());
    std::vector<uint32_t> starts;
    for (const Packet& p : all) {
        if (p.main == 200 && p.sub == 130) {
            // The first four bytes of a hand's opening message are its start time, which later
            // serves as its key in the records.
            starts.push_back(u32At(p.payload, 0));
        }
    }
    std::string times;
    for (uint32_t t : starts) {
        // Four hands at 100, 160, 220 and 280 would give "100|160|220|280", so the search checks
        // both the values and their order.
        times += (times.empty() ? "" : "|") + std::to_string(t);
    }
    EXPECT_NE(text.find(times), std::string::npos) << "the game times " << times;
    // The record is binary, so the room number is searched as four raw bytes. The explicit length
    // matters because one of them may be zero.
    EXPECT_NE(text.find(std::string(reinterpret_cast<const char*>(&room), 4)), std::string::npos)
        << "the room number";
    for (uint32_t t : starts) {
        std::vector<uint8_t> request = twoValues(recordId, t);
        request.insert(request.end(), {0, 0, 0, 0});
        std::optional<Packet> detail = ask(m_pServer->logonPort(), 3, 1204, request);
        ASSERT_TRUE(detail && u32At(detail->payload, 0) == 1u) << "hand " << t;
        EXPECT_EQ(u32At(detail->payload, 4), t) << "the replay key is the hand's start time";
    }
}

TEST_F(GameProcessTest, TooFewCardsRefuseTheRoom) {
    m_pServer.reset();
    startWith({"--initial-cards", "2", "--bot-delay", "0.1", "--bot-think", "0"});
    SignedIn player = signIn(m_pServer->logonPort(), "openid-poor", "union-poor");
    auto client = tableClient(player.userId, "union-poor");
    ASSERT_TRUE(client);
    // Option 2 is the room of 16 hands at three cards, one more than this player holds.
    ASSERT_TRUE(client->send(10, 402, createRequest(2, 0)));
    std::optional<Packet> refused = client->receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->main, 3);
    EXPECT_EQ(refused->sub, 103);
    // The refusal must come before any charge, so both cards are still there.
    EXPECT_EQ(roomCardsOf(player.userId), 2);
}

TEST_F(GameProcessTest, KeepAlivesArriveOnTimeWhileTheClientIsBusy) {
    m_pServer.reset();
    startWith({"--game-keepalive", "0.2"});
    SignedIn player = signIn(m_pServer->logonPort(), "openid-busy", "union-busy");
    auto client = tableClient(player.userId, "union-busy");
    ASSERT_TRUE(client);
    // Stand-up requests keep the connection busy; keep-alives come all the same.
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1100)) {
        // The send result is ignored on purpose of the loop: what counts is steady traffic, with
        // the receive below pacing it at up to 50 ms a pass.
        client->send(3, 4, std::vector<uint8_t>(5, 0xFF));
        client->receive(std::chrono::milliseconds(50));
    }
    // At 0.2 s apart five keep-alives fall due within 1.1 s; asking for four leaves room for one
    // that comes late.
    EXPECT_GE(client->keepAlivesAnswered(), 4);
}

// What the state file of a stopped server says of the players' cards and rooms.
struct Ledger {
    std::vector<int64_t> spent;      // per player: initial cards minus the balance
    std::vector<bool> stored;        // per player: its room is stored
    std::vector<int64_t> openCards;  // per player: cards held by its open room
    int64_t roomsStoredInPart = 0;   // stored rooms whose games are not all there
};

Ledger readLedger(const std::string& dataDir, const std::vector<uint32_t>& players, int64_t initial) {
    devserver::StateDatabase db;
    std::string error;
    Ledger ledger;
    if (!db.open(dataDir + "/devserver.sqlite", error)) {
        ADD_FAILURE() << error;
        return ledger;
    }
    // Held until the function returns, so it covers all the statements below.
    auto lock = db.lock();
    for (uint32_t id : players) {
        devserver::Statement balance(db.handle(), "SELECT room_cards FROM accounts WHERE user_id = ?1");
        balance.bind(1, id);
        // Starting with 10 cards, a balance of 9 gives 1 spent. A player without an account row
        // gets -1, which matches no room's cost.
        ledger.spent.push_back(balance.row() ? initial - balance.integer(0) : -1);
        devserver::Statement room(db.handle(), "SELECT COUNT(*) FROM rooms WHERE creator_id = ?1");
        room.bind(1, id);
        // Exactly one stored room counts; a room stored twice would read as false.
        ledger.stored.push_back(room.row() && room.integer(0) == 1);
        // SUM over no rows is NULL, so COALESCE makes a player without an open room read as 0.
        devserver::Statement open(db.handle(),
                                  "SELECT COALESCE(SUM(cards), 0) FROM open_rooms WHERE creator_id = ?1");
        open.bind(1, id);
        ledger.openCards.push_back(open.row() ? open.integer(0) : -1);
    }
    devserver::Statement rooms(db.handle(), "SELECT record_id, game_times FROM rooms");
    while (rooms.row()) {
        std::string times = rooms.text(1);
        // The times are joined by bars, so "a|b|c" has two bars and three hands. The empty string
        // needs its own case, or it would count as one.
        int64_t listed = times.empty() ? 0 : std::count(times.begin(), times.end(), '|') + 1;
        devserver::Statement games(db.handle(), "SELECT COUNT(*) FROM games WHERE record_id = ?1");
        games.bind(1, rooms.integer(0));
        // A room counts as partial when it has too few games, and also when it has more than its
        // list names.
        ledger.roomsStoredInPart += games.row() && games.integer(0) == listed ? 0 : 1;
    }
    return ledger;
}

TEST_F(GameProcessTest, AKillWhileTwentyRoomsPlayLosesNoCardAndStoresNoRoomInPart) {
    m_pServer.reset();
    // The very short turn time-out plays the absent players' turns, so many hands pass before the
    // kill.
    startWith({"--bot-delay", "0", "--bot-think", "0", "--turn-timeout", "0.02", "--seed", "4"});
    std::vector<uint32_t> players;
    std::vector<int64_t> costs;
    std::vector<std::unique_ptr<WireTestClient>> clients;
    for (int n = 0; n < 20; ++n) {
        std::string name = "crash-" + std::to_string(n);
        SignedIn player = signIn(m_pServer->logonPort(), "openid-" + name, "union-" + name);
        auto client = tableClient(player.userId, "union-" + name);
        ASSERT_TRUE(client);
        // Rooms of 4 hands may end before the kill; rooms of 16 hands cannot.
        uint8_t index = n % 2 == 0 ? 0 : 2;
        client->send(10, 402, createRequest(index, 0));
        client->send(100, 1, gameOptionRequest());
        players.push_back(player.userId);
        // Must agree with the server's prices: one card for 4 hands, three for 16. Ten players
        // take each kind.
        costs.push_back(index == 0 ? 1 : 3);
        clients.push_back(std::move(client));
    }
    // The players say ready and choose, and leave every turn to the time-out.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < end) {
        for (auto& client : clients) {
            // The limit of 64 packets and the 3 ms wait keep one busy room from starving the other
            // clients. The deadline is tested here as well, so the kill is not put off by a long
            // pass.
            for (int n = 0; n < 64 && std::chrono::steady_clock::now() < end; ++n) {
                std::optional<Packet> p = client->receive(std::chrono::milliseconds(3));
                if (!p) {
                    break;
                }
                // Only two messages get an answer: 100/2 is returned as ready, and 200/131 is met
                // with a choice of 1.
                if (p->main == 100 && p->sub == 2) {
                    client->send(100, 2, {});
                } else if (p->main == 200 && p->sub == 131) {
                    std::vector<uint8_t> one = {1};
                    client->send(200, 6, one);
                }
            }
        }
    }
    m_pServer->kill();
    // Read before the restart, so it shows what the kill itself left on disk. The 10 must equal
    // the server's default initial cards, since this test passes no such option.
    Ledger killed = readLedger(m_pServer->dataDir(), players, 10);
    // Guards the indexing below against a ledger left empty by a failed open.
    ASSERT_EQ(killed.spent.size(), players.size());
    int open = 0;
    for (size_t n = 0; n < players.size(); ++n) {
        EXPECT_EQ(killed.spent[n], costs[n]) << "player " << n << " paid for its room once";
        // For a player without a stored room, the open room must hold the full price; a stored
        // room meets the check by itself.
        EXPECT_EQ(killed.stored[n] ? costs[n] : killed.openCards[n], costs[n])
            << "player " << n << ": the cards are in a stored or an open room";
        open += killed.openCards[n] > 0;
    }
    EXPECT_EQ(killed.roomsStoredInPart, 0);
    // The ten rooms of 16 hands cannot have ended by now, so at least these must still be open.
    EXPECT_GE(open, 10) << "the kill came while the long rooms played";

    // Starting again is what settles the open rooms. The server is then stopped in an orderly way,
    // with exit code 0, before its file is read.
    ASSERT_TRUE(m_pServer->start());
    ASSERT_EQ(m_pServer->terminate(), 0);
    Ledger restarted = readLedger(m_pServer->dataDir(), players, 10);
    for (size_t n = 0; n < players.size(); ++n) {
        EXPECT_EQ(restarted.openCards[n], 0);
        EXPECT_EQ(restarted.stored[n], killed.stored[n]);
        // A stored room keeps its charge. An open one is refunded in full, so a three-card room
        // goes from 3 spent back to 0.
        EXPECT_EQ(restarted.spent[n], killed.stored[n] ? costs[n] : 0)
            << "player " << n << ": open rooms refunded";
    }
}

}  // namespace
