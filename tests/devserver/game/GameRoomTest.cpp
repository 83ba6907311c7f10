// A game server in the test's process with an injected clock: a room from
// creation to its stored records with bots, the refusals, and the same
// seed giving the same game.
#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/store/Statement.h"
#include "support/GameHarness.h"
#include "support/TableDriver.h"

using namespace devserver;
using namespace devserver::game;
using namespace std::chrono_literals;

namespace {

// Time in these tests moves only when the harness clock is advanced, so the bot delay of 2 s costs
// no real time. Tests that need other delays or a turn time-out change the returned options before
// building the harness.
GameOptions quickOptions(uint32_t seed) {
    GameOptions options;
    options.seed = seed;
    options.botThink = 0ms;
    options.botDelay = 2000ms;
    options.turnTimeout = 0ms;
    return options;
}

// An unknown account gives -1, which cannot be mistaken for an empty balance.
int64_t cardsOf(GameHarness& harness, uint32_t userId) {
    std::optional<Account> account = harness.accounts().find(userId);
    return account ? account->roomCards : -1;
}

// Plays the table client at `chair` until the room's end arrives; every packet it got.
std::vector<Packet> playUntilEnd(GameHarness& harness, HarnessClient& client, uint32_t userId,
                                 uint16_t chair) {
    std::vector<Packet> all;
    // The limit stops a room that never ends: 20000 rounds of 500 ms are 10000 s on the injected
    // clock. The caller then finds that the last packet is not 10/407.
    for (int round = 0; round < 20000; ++round) {
        std::vector<Packet> fresh = client.take();
        // Packets with main 0 are dropped because the callers compare neighbouring packets by
        // position and expect 10/407 to be last.
        std::erase_if(fresh, [](const Packet& p) { return p.main == 0; });
        all.insert(all.end(), fresh.begin(), fresh.end());
        answerAsTable(fresh, userId, chair, [&](uint16_t main, uint16_t sub, std::vector<uint8_t> bytes) {
            client.request(main, sub, std::move(bytes));
        });
        if (std::any_of(fresh.begin(), fresh.end(),
                        [](const Packet& p) { return p.main == 10 && p.sub == 407; })) {
            break;
        }
        // Advanced after the answers are in, so that the bots and the server's delays go on from
        // there; what results is taken in the next round.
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
    // The whole order is compared, not just the set: 10/401 must be last, as it marks the end of
    // the logon replies.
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
    // Integer division keeps the two leading digits: 110000 to 119999 all give 11.
    EXPECT_EQ(room / 10000, 11u) << "server 1 hosts rooms 11xxxx";
    // A harness account starts with 10 cards, so one card for this room leaves 9.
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
    const std::vector<uint8_t>& info = option[3].payload;
    // The sum is 43 bytes. The block of four 32-bit values starts at 1 + 1 + 4 + 1 = 7, which puts
    // the room number at 11, the creator at 15 and the hands at 19. The count of totals is at 23,
    // and the four totals follow from 27.
    ASSERT_EQ(info.size(), 1u + 1 + 4 + 1 + 4 * 4 + 4 + 4 * 4) << "the room-info stream";
    EXPECT_EQ(info[1], 0) << "count index";
    EXPECT_EQ(u32Of(info, 11), room);
    EXPECT_EQ(u32Of(info, 15), id) << "creator";
    EXPECT_EQ(u32Of(info, 19), 4u) << "hands";
    EXPECT_EQ(u32Of(info, 23), 4u) << "per-chair totals last";
    EXPECT_EQ(option[4].sub, 409);
    ASSERT_EQ(option[4].payload.size(), 72u);

    std::vector<Packet> all = playUntilEnd(harness, *client, id, 0);
    ASSERT_FALSE(all.empty());
    std::string tail;
    // The test for more than 12 packets keeps the unsigned subtraction from wrapping when there
    // are fewer.
    for (size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) {
        tail += " " + std::to_string(all[i].main) + "/" + std::to_string(all[i].sub);
    }
    ASSERT_EQ(all.back().sub, 407) << "the room ends with its summary; the last packets:" << tail;

    size_t hands = 0;
    // Sums each chair's scores over the hands, to be compared with the room's summary at the end.
    std::vector<int64_t> totals(4, 0);
    for (size_t i = 0; i < all.size(); ++i) {
        const Packet& p = all[i];
        if (p.main != 200) {
            continue;
        }
        if (p.sub == 130) {
            ++hands;
            ASSERT_EQ(p.payload.size(), 4u);
            // Makes the look at the next packet valid; a hand start must not be the last thing
            // received.
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1].sub, 120) << "the magic tile before the deal";
        }
        if (p.sub == 106) {
            ASSERT_EQ(p.payload.size(), 353u);
            int64_t sum = 0;
            for (int c = 0; c < 4; ++c) {
                int64_t score;
                // Copied with memcpy because offset 132 is not a multiple of 8, so the bytes may
                // not be aligned for an int64_t.
                std::memcpy(&score, p.payload.data() + 132 + 8 * c, 8);
                sum += score;
                totals[c] += score;
            }
            EXPECT_EQ(sum, 0) << "zero-sum";
            // The two packets after a hand's result are fixed in kind and order, with nothing in
            // between.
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
        // The summary holds a base of 400000 plus the hand scores: a chair that lost 300 over the
        // room ends at 399700.
        EXPECT_EQ(total, 4 * 100000 + totals[c]) << "chair " << c;
    }
    std::optional<RoomListEntry> stored;
    // The account has played one room, so the entry kept by the loop is that room's.
    for (const RoomListEntry& entry : harness.records().roomsOf(id, 0, 10)) {
        stored = entry;
    }
    ASSERT_TRUE(stored);
    std::optional<RoomRecord> record = harness.records().room(stored->recordId, id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->roomNumber, room);
    // Four hand times are joined by three separators.
    EXPECT_EQ(std::count(record->gameTimes.begin(), record->gameTimes.end(), '|'), 3);
    EXPECT_EQ(harness.seats().serverOf(id), 0) << "an ended room keeps nobody on the server";
}

TEST(GameRoomTest, TooFewCardsRefuseTheRoomAndChangeNothing) {
    GameHarness harness(quickOptions(6));
    uint32_t id = harness.account("player-b", "secret-b");
    {
        // The inner block ends the statement and releases the lock before the client logs on.
        auto lock = harness.db().lock();
        Statement s(harness.db().handle(), "UPDATE accounts SET room_cards = 2 WHERE user_id = ?1");
        s.bind(1, id);
        ASSERT_TRUE(s.run());
    }
    auto client = harness.connect();
    ASSERT_TRUE(client->logon(id, "secret-b"));
    // Takes the logon replies away, so that the refusal can be checked as the only packet below.
    client->take();
    // Option 2 costs more than the two cards left, while option 0 costs one. The refusal must come
    // before any card is taken or room made.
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
    // logon() returns true although the password is wrong: the refusal shows in the reply and the
    // closed flag. A request of the wrong size, as below, makes request() itself return false.
    ASSERT_TRUE(refused->logon(id, "wrong"));
    std::vector<Packet> reply = refused->take();
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].sub, 101);
    EXPECT_TRUE(refused->closed);

    auto client = harness.connect();
    ASSERT_TRUE(client->logon(id, "secret-c"));
    // A full create request is 39 bytes, one more than is sent here.
    EXPECT_FALSE(client->request(10, 402, std::vector<uint8_t>(38, 0))) << "a create request one byte short";
}

// Every call builds its own harness, so two runs share nothing but the seed and the fixed account
// data.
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
            // The sub number is appended so that two messages of different kinds with equal
            // payloads do not compare as the same.
            messages.back().push_back(static_cast<uint8_t>(p.sub));
        }
    }
    return messages;
}

TEST(GameRoomTest, TheSameSeedDealsAndPlaysTheSameRoom) {
    std::vector<std::vector<uint8_t>> first = gameMessagesOf(11);
    std::vector<std::vector<uint8_t>> second = gameMessagesOf(11);
    // Without this, two rooms that never got going would compare as equal and pass.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    // A different seed must change the game, which shows that the seed is really used.
    EXPECT_NE(first, gameMessagesOf(12));
}

}  // namespace

namespace {

// The first packet `main`/`sub` among `packets`, or null.
const Packet* find(const std::vector<Packet>& packets, uint16_t main, uint16_t sub) {
    // The result points into `packets`, so the vector must outlive it and must not grow meanwhile.
    // Tests that read the payload keep the taken packets in a named vector; a temporary is passed
    // only to compare with nullptr in the same expression.
    auto at = std::find_if(packets.begin(), packets.end(),
                           [&](const Packet& p) { return p.main == main && p.sub == sub; });
    return at == packets.end() ? nullptr : &*at;
}

// A creator in a room of bots, ready, its gang-tou left to the time-out.
struct SilentCreator {
    // Declared before the client, so the harness is built first and destroyed last.
    GameHarness harness;
    uint32_t id;
    std::unique_ptr<HarnessClient> client;

    explicit SilentCreator(GameOptions options) : harness(options) {
        id = harness.account("silent", "silent-password");
        client = harness.connect();
        client->logon(id, "silent-password");
        client->request(10, 402, createRequest(0, 0));
        client->request(100, 1, gameOptionRequest());
        // Equal to the bot delay of quickOptions, after which the bots have filled the room. A
        // test that sets a longer delay would still have free chairs here.
        harness.clock().advance(2000ms);
        client->take();
        // Ready is answered by hand, because this client does not use answerAsTable(). What comes
        // next, beginning with the gang-tou request, is left for the test to take.
        client->request(100, 2, {});
    }
};

TEST(GameTimeoutTest, ASilentGangTouChoiceIsOneAfterElevenSeconds) {
    GameOptions options = quickOptions(21);
    SilentCreator table(options);
    std::vector<Packet> asked = table.client->take();
    ASSERT_NE(find(asked, 200, 131), nullptr);
    // 10.9 s is just short of the limit and the further 0.2 s makes 11.1 s, so the two checks
    // enclose the 11 s.
    table.harness.clock().advance(10900ms);
    EXPECT_EQ(find(table.client->take(), 200, 132), nullptr) << "not before 11 s";
    table.harness.clock().advance(200ms);
    std::vector<Packet> chosen = table.client->take();
    const Packet* result = find(chosen, 200, 132);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->payload[0], 1) << "chair 0 gets 1";
    EXPECT_NE(find(chosen, 200, 130), nullptr) << "the first hand starts";
}

TEST(GameTimeoutTest, ASilentTurnLetsTheDrawnTileGoAndASilentReadyIsAskedAgain) {
    GameOptions options = quickOptions(22);
    options.turnTimeout = 20000ms;
    SilentCreator table(options);
    // Choosing gang-tou at once keeps its own time-out out of the turn's timing.
    table.client->request(200, 6, {2});
    std::vector<Packet> start = table.client->take();
    const Packet* draw = nullptr;
    for (const Packet& p : start) {
        if (p.main == 200 && p.sub == 102 && (p.payload[3] | p.payload[4] << 8) == 0) {
            draw = &p;
        }
    }
    ASSERT_NE(draw, nullptr) << "the banker's 14th tile";
    uint8_t drawn = draw->payload[0];
    // If the 14th tile was a flower, the turn begins with its replacement instead, so the last
    // replacement listed is the tile expected to go out.
    for (const Packet& p : start) {
        if (p.main == 200 && p.sub == 121 && (p.payload[0] | p.payload[1] << 8) == 0 && p.payload[33] == 0) {
            for (int k = 0; k < 14 && p.payload[17 + k] != 0; ++k) {
                drawn = p.payload[17 + k];
            }
        }
    }
    // The first check is at 19.9 s and the second at 20.1 s, on either side of the 20 s turn
    // time-out.
    table.harness.clock().advance(19900ms);
    EXPECT_EQ(find(table.client->take(), 200, 101), nullptr) << "the turn waits its time";
    table.harness.clock().advance(200ms);
    std::vector<Packet> after = table.client->take();
    const Packet* out = find(after, 200, 101);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->payload[0] | out->payload[1] << 8, 0);
    EXPECT_EQ(out->payload[2], drawn) << "the drawn tile goes out";

    // Every later turn times out too; after the hand the silent player is asked again.
    for (int i = 0; i < 400 && find(after, 200, 117) == nullptr; ++i) {
        table.harness.clock().advance(20000ms);
        std::vector<Packet> more = table.client->take();
        after.insert(after.end(), more.begin(), more.end());
    }
    ASSERT_NE(find(after, 200, 117), nullptr) << "the hand ends with its silent player";
    // The ready request is due after another time-out of 20 s, and the extra 100 ms passes it.
    table.harness.clock().advance(20100ms);
    EXPECT_NE(find(table.client->take(), 100, 2), nullptr) << "ready asked again";
}

TEST(GameTimeoutTest, ASeatSilentInAVoteAgreesAfterTheVoteTimeout) {
    GameOptions options = quickOptions(23);
    // Longer than the usual delay, so the bots come only with the 60 s advance below, when both
    // humans already have their chairs.
    options.botDelay = 60000ms;
    GameHarness harness(options);
    uint32_t a = harness.account("voter-a", "pa");
    uint32_t b = harness.account("voter-b", "pb");
    auto ca = harness.connect();
    auto cb = harness.connect();
    ca->logon(a, "pa");
    cb->logon(b, "pb");
    ca->request(10, 402, createRequest(0, 0));
    // The nine logon replies have indexes 0 to 8, so index 9 is the first reply to the create
    // request, which starts with the room number.
    uint32_t room = u32Of(ca->take().at(9).payload, 0);
    std::vector<uint8_t> number(4);
    std::memcpy(number.data(), &room, 4);
    cb->request(10, 404, number);
    ca->request(100, 1, gameOptionRequest());
    cb->request(100, 1, gameOptionRequest());
    harness.clock().advance(60000ms);
    // Both must be ready before the gang-tou choices are sent, and both choices are needed for the
    // first hand to start.
    ca->request(100, 2, {});
    cb->request(100, 2, {});
    ca->request(200, 6, {1});
    cb->request(200, 6, {1});
    ASSERT_NE(find(ca->take(), 200, 130), nullptr);
    cb->take();
    ca->request(10, 406, {1});
    std::vector<Packet> asked = cb->take();
    const Packet* vote = find(asked, 10, 406);
    ASSERT_NE(vote, nullptr);
    // The asker and the two bots have agreed, so only the second human is outstanding.
    EXPECT_EQ(u32Of(vote->payload, 0), 3u);
    // No vote timeout is set in these options, so the default applies: nothing at 29.9 s, the
    // room's end at 30.1 s.
    harness.clock().advance(29900ms);
    EXPECT_EQ(find(cb->take(), 10, 407), nullptr);
    harness.clock().advance(200ms);
    EXPECT_NE(find(cb->take(), 10, 407), nullptr) << "the silent seat agreed";
    // Creating the room took a card from the 10; the dismissal before any finished hand gives it
    // back.
    EXPECT_EQ(harness.accounts().find(a)->roomCards, 10) << "no hand finished: the cards went back";
}

TEST(UniqueSecondsTest, NeverGivesTheSameSecondTwiceAndStartsAfterTheStoredOnes) {
    // As the stored second is ahead of the clock, next() has to count on from it rather than use
    // the current time.
    UniqueSeconds seconds(4102444800);  // 2100: after any clock this test meets
    uint32_t first = seconds.next();
    EXPECT_EQ(first, 4102444801u);
    EXPECT_EQ(seconds.next(), first + 1);
    UniqueSeconds now(0);
    uint32_t a = now.next();
    // Both calls usually fall within the same second, where the plain clock would give the same
    // value twice.
    uint32_t b = now.next();
    EXPECT_GT(b, a);
    // One second of tolerance, since the clock may tick between next() and this reading.
    EXPECT_GE(a, static_cast<uint32_t>(std::time(nullptr)) - 1);
}

}  // namespace

namespace {

TEST(GameSeatTest, ASeatLeftBeforeTheFirstHandGoesToABotAndAStandUpInPlayIsRefused) {
    GameHarness harness(quickOptions(31));
    uint32_t a = harness.account("seat-a", "pa");
    uint32_t b = harness.account("seat-b", "pb");
    auto ca = harness.connect();
    auto cb = harness.connect();
    ca->logon(a, "pa");
    cb->logon(b, "pb");
    ca->request(10, 402, createRequest(0, 0));
    uint32_t room = u32Of(ca->take().at(9).payload, 0);
    std::vector<uint8_t> number(4);
    std::memcpy(number.data(), &room, 4);
    cb->request(10, 404, number);
    ca->request(100, 1, gameOptionRequest());
    // Two bots take the remaining chairs, so the room is full when the second player leaves.
    harness.clock().advance(2000ms);
    ca->take();
    cb->take();
    ASSERT_TRUE(cb->request(3, 4, std::vector<uint8_t>(5, 0)));
    std::vector<Packet> left = cb->take();
    // The leaver gets nothing but its own status change; its earlier packets were taken before the
    // request.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].sub, 102);
    EXPECT_EQ(left[0].payload[8], 1) << "free again";
    EXPECT_EQ(harness.seats().serverOf(b), 0);
    // The free chair waits one more bot delay before it is filled.
    harness.clock().advance(2000ms);
    std::vector<Packet> refilled = ca->take();
    int entered = 0;
    for (const Packet& p : refilled) {
        // Adds 1 for each user announced; just the replacement bot may appear, as the earlier
        // arrivals were already taken.
        entered += p.main == 3 && p.sub == 100;
    }
    EXPECT_EQ(entered, 1) << "a bot takes the chair";
    ASSERT_NE(std::find_if(refilled.begin(), refilled.end(),
                           [](const Packet& p) { return p.main == 100 && p.sub == 2; }),
              refilled.end())
        << "the full room asks for ready again";
    // Ready and then gang-tou start the first hand, after which the same stand-up request must be
    // refused.
    ca->request(100, 2, {});
    ca->request(200, 6, {1});
    // Clears the packets of the starting hand, so that the refusal is the only one left to check.
    ca->take();
    ASSERT_TRUE(ca->request(3, 4, std::vector<uint8_t>(5, 0)));
    std::vector<Packet> refused = ca->take();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].sub, 103) << "stand-up during the room";
}

}  // namespace
