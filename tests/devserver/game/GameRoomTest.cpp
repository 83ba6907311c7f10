// A game server in the test's process with an injected clock: a room from
// creation to its stored records with bots, the refusals, and the same
// seed giving the same game.
#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/game/GameHarness.h"
#include "devserver/game/TableDriver.h"
#include "devserver/store/Statement.h"

using namespace devserver;
using namespace devserver::game;
using namespace std::chrono_literals;

namespace {

GameOptions quickOptions(uint32_t seed) {
    GameOptions options;
    options.seed = seed;
    options.botThink = 0ms;
    options.botDelay = 2000ms;
    options.turnTimeout = 0ms;
    return options;
}

int64_t cardsOf(GameHarness& harness, uint32_t userId) {
    std::optional<Account> account = harness.accounts().find(userId);
    return account ? account->roomCards : -1;
}

// Plays the table client at `chair` until the room's end arrives; every packet it got.
std::vector<Packet> playUntilEnd(GameHarness& harness, HarnessClient& client, uint32_t userId,
                                 uint16_t chair) {
    std::vector<Packet> all;
    for (int round = 0; round < 20000; ++round) {
        std::vector<Packet> fresh = client.take();
        std::erase_if(fresh, [](const Packet& p) { return p.main == 0; });
        all.insert(all.end(), fresh.begin(), fresh.end());
        answerAsTable(fresh, userId, chair, [&](uint16_t main, uint16_t sub, std::vector<uint8_t> bytes) {
            client.request(main, sub, std::move(bytes));
        });
        if (std::any_of(fresh.begin(), fresh.end(),
                        [](const Packet& p) { return p.main == 10 && p.sub == 407; })) {
            break;
        }
        harness.clock().advance(500ms);
    }
    return all;
}

TEST(GameRoomTest, ARoomWithThreeBotsPlaysItsHandsAndIsStored) {
    GameHarness harness(quickOptions(5));
    uint32_t id = harness.account("player-a", "secret-a");
    auto client = harness.connect();
    ASSERT_TRUE(client->logon(id, "secret-a"));
    std::vector<Packet> logon = client->take();
    std::vector<std::pair<int, int>> order;
    for (const Packet& p : logon) {
        order.emplace_back(p.main, p.sub);
    }
    EXPECT_EQ(
        order,
        (std::vector<std::pair<int, int>>{
            {1, 100}, {2, 100}, {2, 101}, {2, 102}, {2, 103}, {2, 104}, {3, 100}, {1, 102}, {10, 401}}));
    EXPECT_EQ(logon[0].payload.size(), 8u);
    EXPECT_EQ(logon[8].payload.size(), 294u);
    ASSERT_TRUE(client->request(3, 3, std::vector<uint8_t>(37, 0)));
    EXPECT_TRUE(client->take().empty()) << "the quick sit-down is accepted silently";

    ASSERT_TRUE(client->request(10, 402, createRequest(0, 0)));
    std::vector<Packet> created = client->take();
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created[0].sub, 403);
    ASSERT_EQ(created[0].payload.size(), 12u);
    uint32_t room = u32Of(created[0].payload, 0);
    EXPECT_EQ(room / 10000, 11u) << "server 1 hosts rooms 11xxxx";
    EXPECT_EQ(cardsOf(harness, id), 9) << "four hands cost one card";
    EXPECT_EQ(harness.seats().serverOf(id), 1);

    ASSERT_TRUE(client->request(100, 1, gameOptionRequest()));
    std::vector<Packet> option = client->take();
    ASSERT_GE(option.size(), 5u);
    EXPECT_EQ(option[0].sub, 100);
    EXPECT_EQ(u32Of(option[0].payload, 4), id) << "its own user first";
    EXPECT_EQ(option[1].main, 100);
    EXPECT_EQ(option[1].sub, 100);
    EXPECT_EQ(option[2].sub, 101);
    EXPECT_EQ(option[3].sub, 405);
    EXPECT_EQ(option[4].sub, 409);
    ASSERT_EQ(option[4].payload.size(), 72u);

    std::vector<Packet> all = playUntilEnd(harness, *client, id, 0);
    ASSERT_FALSE(all.empty());
    std::string tail;
    for (size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) {
        tail += " " + std::to_string(all[i].main) + "/" + std::to_string(all[i].sub);
    }
    ASSERT_EQ(all.back().sub, 407) << "the room ends with its summary; the last packets:" << tail;

    size_t hands = 0;
    std::vector<int64_t> totals(4, 0);
    for (size_t i = 0; i < all.size(); ++i) {
        const Packet& p = all[i];
        if (p.main != 200) {
            continue;
        }
        if (p.sub == 130) {
            ++hands;
            ASSERT_EQ(p.payload.size(), 4u);
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1].sub, 120) << "the magic tile before the deal";
        }
        if (p.sub == 106) {
            ASSERT_EQ(p.payload.size(), 353u);
            int64_t sum = 0;
            for (int c = 0; c < 4; ++c) {
                int64_t score;
                std::memcpy(&score, p.payload.data() + 132 + 8 * c, 8);
                sum += score;
                totals[c] += score;
            }
            EXPECT_EQ(sum, 0) << "zero-sum";
            EXPECT_EQ(all[i + 1].sub, 116);
            EXPECT_EQ(all[i + 2].sub, 117);
        }
    }
    EXPECT_EQ(hands, 4u);
    const std::vector<uint8_t>& end = all.back().payload;
    ASSERT_EQ(end.size(), 4u + 4 * 8 + 4 + 64 * 8);
    for (int c = 0; c < 4; ++c) {
        int64_t total;
        std::memcpy(&total, end.data() + 4 + 8 * c, 8);
        EXPECT_EQ(total, 4 * 100000 + totals[c]) << "chair " << c;
    }
    std::optional<RoomListEntry> stored;
    for (const RoomListEntry& entry : harness.records().roomsOf(id, 0, 10)) {
        stored = entry;
    }
    ASSERT_TRUE(stored);
    std::optional<RoomRecord> record = harness.records().room(stored->recordId, id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->roomNumber, room);
    EXPECT_EQ(std::count(record->gameTimes.begin(), record->gameTimes.end(), '|'), 3);
    EXPECT_EQ(harness.seats().serverOf(id), 0) << "an ended room keeps nobody on the server";
}

TEST(GameRoomTest, TooFewCardsRefuseTheRoomAndChangeNothing) {
    GameHarness harness(quickOptions(6));
    uint32_t id = harness.account("player-b", "secret-b");
    {
        auto lock = harness.db().lock();
        Statement s(harness.db().handle(), "UPDATE accounts SET room_cards = 2 WHERE user_id = ?1");
        s.bind(1, id);
        ASSERT_TRUE(s.run());
    }
    auto client = harness.connect();
    ASSERT_TRUE(client->logon(id, "secret-b"));
    client->take();
    ASSERT_TRUE(client->request(10, 402, createRequest(2, 0)));
    std::vector<Packet> reply = client->take();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].main, 3);
    EXPECT_EQ(reply[0].sub, 103);
    EXPECT_EQ(cardsOf(harness, id), 2);
    EXPECT_EQ(harness.server().roomCount(), 0u);
}

TEST(GameRoomTest, AWrongPasswordOrSizeClosesTheConnection) {
    GameHarness harness(quickOptions(7));
    uint32_t id = harness.account("player-c", "secret-c");
    auto refused = harness.connect();
    ASSERT_TRUE(refused->logon(id, "wrong"));
    std::vector<Packet> reply = refused->take();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].sub, 101);
    EXPECT_TRUE(refused->closed);

    auto client = harness.connect();
    ASSERT_TRUE(client->logon(id, "secret-c"));
    EXPECT_FALSE(client->request(10, 402, std::vector<uint8_t>(38, 0))) << "a create request one byte short";
}

std::vector<std::vector<uint8_t>> gameMessagesOf(uint32_t seed) {
    GameHarness harness(quickOptions(seed));
    uint32_t id = harness.account("player-d", "secret-d");
    auto client = harness.connect();
    client->logon(id, "secret-d");
    client->request(10, 402, createRequest(0, 0));
    client->request(100, 1, gameOptionRequest());
    std::vector<std::vector<uint8_t>> messages;
    for (const Packet& p : playUntilEnd(harness, *client, id, 0)) {
        if (p.main == 200 && p.sub != 130) {  // start times follow the wall clock
            messages.push_back(p.payload);
            messages.back().push_back(static_cast<uint8_t>(p.sub));
        }
    }
    return messages;
}

TEST(GameRoomTest, TheSameSeedDealsAndPlaysTheSameRoom) {
    std::vector<std::vector<uint8_t>> first = gameMessagesOf(11);
    std::vector<std::vector<uint8_t>> second = gameMessagesOf(11);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, gameMessagesOf(12));
}

}  // namespace
