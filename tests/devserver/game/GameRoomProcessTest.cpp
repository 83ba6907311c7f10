// Two people and bots in one room of a real mahjong-devserver process:
// joining by number, the dismissal vote both ways, stand-up refused in play,
// voice relayed, and a reconnection in mid-hand with its snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "support/GameHarness.h"
#include "support/LogonSession.h"
#include "support/TableDriver.h"

using namespace logon_requests;
using devserver::Packet;

namespace {

std::vector<uint8_t> bytes(std::initializer_list<uint8_t> list) {
    return list;
}

// Each test gets its own server process, owned by the fixture and gone with it, so seats and rooms
// don't carry over. Players act only while a test reads their connection, since the answers to
// ready and gang-tou are sent from the reading helpers.
class GameRoomProcessTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use m_pServer without
    // checking it again.
    void SetUp() override {
        m_pServer = std::make_unique<DevServerProcess>(
            std::vector<std::string>{"--bot-delay", "1", "--bot-think", "0", "--turn-timeout", "0", "--seed",
                                     "8", "--vote-timeout", "30"});
        ASSERT_TRUE(m_pServer->start());
    }
    struct Player {
        uint32_t id = 0;
        std::string password;
        std::unique_ptr<WireTestClient> client;
        // 0xFFFF stands until answer() sees a 3/102 packet with this player's own id.
        uint16_t chair = 0xFFFF;
    };
    // The id comes from the logon server, and the game server is then entered with that id and the
    // same password. A player who is not at a table gets nine replies, the last being 10/401.
    Player signInAndLogOn(const std::string& name) {
        Player p;
        p.password = "union-" + name;
        p.id = signIn(m_pServer->logonPort(), "openid-" + name, p.password, name).userId;
        EXPECT_EQ(logOn(p).size(), 9u);
        return p;
    }
    // The replies of the logon.
    std::vector<Packet> logOn(Player& p) {
        // A new client replaces the old one, so the same Player can log on a second time after its
        // line was dropped.
        p.client = std::make_unique<WireTestClient>(DevServerProcess::deployment().cipher);
        EXPECT_TRUE(p.client->connect(m_pServer->gamePort(1)));
        p.client->send(1, 1, logonRequest(p.id, p.password));
        return p.client->receiveUntil(10, 401);
    }
    // Answers the ready request and gang-tou, notes the own chair; true when it is `main`/`sub`.
    static bool answer(Player& p, const Packet& packet, uint16_t main, uint16_t sub) {
        // The answer is sent before the comparison at the end, so a caller waiting for 100/2 or
        // 200/131 has also replied to it.
        if (packet.main == 100 && packet.sub == 2) {
            p.client->send(100, 2, {});
        } else if (packet.main == 200 && packet.sub == 131) {
            p.client->send(200, 6, bytes({2}));
        } else if (packet.main == 3 && packet.sub == 102 && u32At(packet.payload, 0) == p.id) {
            // The chair is a little-endian 16-bit value at bytes 6 and 7: 01 00 gives chair 1.
            // Packets about other users are passed over by the id check.
            p.chair = static_cast<uint16_t>(packet.payload[6] | packet.payload[7] << 8);
        }
        return packet.main == main && packet.sub == sub;
    }
    // Packets until `main`/`sub` (included), answering as above and nothing else.
    std::vector<Packet> until(Player& p, uint16_t main, uint16_t sub) {
        std::vector<Packet> got;
        // The loop also ends when receive() yields nothing, so the list can be empty or end with a
        // different packet; that is why callers check the last one. Packets read on the way are
        // consumed, and a later call will not find them.
        while (std::optional<Packet> packet = p.client->receive()) {
            got.push_back(*packet);
            if (answer(p, *packet, main, sub)) {
                break;
            }
        }
        return got;
    }
    // Both players read in turn until each got `main`/`sub`; false on a time-out.
    bool untilBoth(Player& a, Player& b, uint16_t main, uint16_t sub) {
        bool doneA = false;
        bool doneB = false;
        // Reading one player to the end first would leave the other's ready request unanswered and
        // the hand would not start. Short 20 ms reads in turn let both reply, with ten seconds as
        // the overall limit.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(doneA && doneB) && std::chrono::steady_clock::now() < end) {
            // The pairs hold pointers because the loop variables are copies; writing through them
            // sets doneA and doneB. A player who is done is not read further, so its later packets
            // stay for the test.
            for (auto [player, done] : {std::pair{&a, &doneA}, std::pair{&b, &doneB}}) {
                if (!*done) {
                    if (std::optional<Packet> packet =
                            player->client->receive(std::chrono::milliseconds(20))) {
                        *done = answer(*player, *packet, main, sub);
                    }
                }
            }
        }
        return doneA && doneB;
    }
    // A creates a room, B joins it by number; both at the table with their game option.
    uint32_t openRoomForTwo(Player& a, Player& b) {
        a.client->send(10, 402, createRequest(0, 0));
        std::vector<Packet> created = until(a, 10, 403);
        uint32_t room = created.empty() ? 0 : u32At(created.back().payload, 0);
        std::vector<uint8_t> number(4);
        // The number goes out in the byte order of this machine, which matches the protocol on a
        // little-endian host: 999999 is 0x000F423F and is sent as 3F 42 0F 00.
        std::memcpy(number.data(), &room, 4);
        b.client->send(10, 404, number);
        until(b, 3, 102);
        EXPECT_EQ(b.chair, 1) << "the joiner takes the next free chair";
        // The option requests come after both have a seat. Their replies are left unread here, for
        // the tests to pick out.
        a.client->send(100, 1, gameOptionRequest());
        b.client->send(100, 1, gameOptionRequest());
        return room;
    }

    std::unique_ptr<DevServerProcess> m_pServer;
};

TEST_F(GameRoomProcessTest, AWrongNumberIsRefusedAndTheRightOneSeatsTheJoiner) {
    Player a = signInAndLogOn("alpha");
    Player b = signInAndLogOn("bravo");
    b.client->send(10, 404, bytes({0x3F, 0x42, 0x0F, 0x00}));  // 999999
    std::optional<Packet> refused = b.client->receive();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->main, 3);
    EXPECT_EQ(refused->sub, 103);
    openRoomForTwo(a, b);
    std::set<uint32_t> others;
    // A set, because only distinct users count: the loop ends with three ids other than A's, which
    // are B and two bots. A time-out gives an empty list and fails the assertion instead of
    // looping on.
    while (others.size() < 3) {
        std::vector<Packet> more = until(a, 3, 100);
        ASSERT_FALSE(more.empty());
        if (u32At(more.back().payload, 4) != a.id) {
            others.insert(u32At(more.back().payload, 4));
        }
    }
    EXPECT_EQ(others.count(b.id), 1u);
    EXPECT_TRUE(untilBoth(a, b, 200, 130))
        << "the joiner and two bots fill the room and the first hand starts";
}

TEST_F(GameRoomProcessTest, StandingUpInPlayIsRefusedAndADismissalAgreedEndsTheRoom) {
    Player a = signInAndLogOn("charlie");
    Player b = signInAndLogOn("delta");
    openRoomForTwo(a, b);
    ASSERT_TRUE(untilBoth(a, b, 200, 130));
    a.client->send(3, 4, std::vector<uint8_t>(5, 0));
    std::vector<Packet> refused = until(a, 3, 103);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back().sub, 103) << "stand-up in a room points to the dismissal";

    a.client->send(10, 406, bytes({1}));
    // B is read without voting, since answer() does not reply to 10/406. The room thus stays open
    // with three of four agreed until B's own vote below.
    std::vector<Packet> vote = until(b, 10, 406);
    ASSERT_FALSE(vote.empty());
    ASSERT_EQ(vote.back().payload.size(), 808u);
    EXPECT_EQ(u32At(vote.back().payload, 0), 3u) << "the asker and both bots agree";
    b.client->send(10, 406, bytes({1}));
    std::vector<Packet> ended = until(b, 10, 407);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back().sub, 407);
    EXPECT_EQ(until(a, 10, 407).back().sub, 407);
}

TEST_F(GameRoomProcessTest, ARefusalEndsTheVoteAndPlayGoesOn) {
    Player a = signInAndLogOn("echo");
    Player b = signInAndLogOn("foxtrot");
    openRoomForTwo(a, b);
    ASSERT_TRUE(untilBoth(a, b, 200, 130));
    a.client->send(10, 406, bytes({1}));
    until(b, 10, 406);
    b.client->send(10, 406, bytes({0}));
    // A gets two vote packets: the first reports its own request, the second the state after B's
    // refusal. Only the second is checked.
    until(a, 10, 406);
    std::vector<Packet> last = until(a, 10, 406);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(u32At(last.back().payload, 0), 0u) << "agree count 0: nobody asks any more";
    // The 808-byte payload has two halves of 404 bytes, each beginning with a count: agreements at
    // 0, refusals at 404.
    EXPECT_EQ(u32At(last.back().payload, 404), 1u) << "one refusal";
}

TEST_F(GameRoomProcessTest, VoiceGoesToTheOtherHumanWithTheSendersChair) {
    Player a = signInAndLogOn("golf");
    Player b = signInAndLogOn("hotel");
    openRoomForTwo(a, b);
    // 10/409 closes the replies to B's option request, so B is known to be at the table before A
    // speaks.
    until(b, 10, 409);
    // Byte 0 is a chair, here a wrong 9 that the server must overwrite with the sender's. Bytes 1
    // to 4 are the little-endian length 7, matching the seven bytes after them: 5 + 7 = 12 in all.
    std::vector<uint8_t> clip = {9, 7, 0, 0, 0, '#', '!', 'A', 'M', 'R', '\n', 0x3C};
    a.client->send(100, 12, clip);
    std::vector<Packet> heard = until(b, 100, 12);
    ASSERT_FALSE(heard.empty());
    std::vector<uint8_t> expected = clip;
    expected[0] = 0;  // A's chair
    EXPECT_EQ(heard.back().payload, expected);
    std::vector<uint8_t> bad = clip;
    bad[1] = 8;  // says one byte more than it carries
    a.client->send(100, 12, bad);
    // The good clip follows the bad one on the same connection. Had the bad one been relayed,
    // until() would stop at it and the comparison would fail on the length byte.
    a.client->send(100, 12, clip);
    heard = until(b, 100, 12);
    EXPECT_EQ(heard.back().payload, expected) << "the bad clip was dropped, the next one relayed";
}

// Follows one chair's own tiles from the messages it gets.
struct OwnTiles {
    // The order matters: a drawn tile is put at the back, so back() is the tile to discard on
    // one's own turn.
    std::vector<uint8_t> tiles;
    std::vector<uint8_t> discards;
    uint8_t magic = 0;
    std::array<int, 4> flowers{};
    int wall = 0;  // as the table counts it: the deal's count, less every draw and replaced flower
    std::array<int, 4> weaves{};
    // The tiles of each chair's pengs, kept to tell a gang added to a peng from a new weave.
    std::array<std::vector<uint8_t>, 4> pengs;
    // Needs every packet of a single hand in order, as wall, flowers and weaves are running counts
    // that a new deal does not reset. Weaves do not take tiles from the own hand, because the test
    // declines each offer.
    void see(const Packet& p, uint16_t chair) {
        if (p.main != 200) {
            return;
        }
        const std::vector<uint8_t>& b = p.payload;
        // This holds a chair only for the messages that begin with one (101, 105 and 121); the
        // other branches don't use it.
        uint16_t who = static_cast<uint16_t>(b.size() >= 2 ? b[0] | b[1] << 8 : 0);
        if (p.sub == 120) {
            magic = b[0];
        } else if (p.sub == 100) {
            tiles.assign(b.begin() + 9, b.begin() + 9 + 13);
            wall = b[65];
        } else if (p.sub == 102) {
            // A draw by any chair shortens the wall, while only the own one adds a tile. A tile of
            // 0 means that nothing was drawn.
            wall -= b[0] != 0 ? 1 : 0;
            if ((b[3] | b[4] << 8) == chair && b[0] != 0) {
                tiles.push_back(b[0]);
            }
        } else if (p.sub == 105) {
            std::vector<uint8_t>& own = pengs[who];
            auto peng = std::find(own.begin(), own.end(), b[5]);
            // Kind 0x10 on a tile this chair already has as a peng (kind 0x08) extends that weave,
            // so the count stays at 1; without such a peng it is a new weave.
            bool added = b[4] == 0x10 && peng != own.end();
            weaves[who] += added ? 0 : 1;
            if (b[4] == 0x08) {
                own.push_back(b[5]);
            }
        } else if (p.sub == 121) {
            // Byte 2 is the chair's total so far, so only the difference left the wall: from 1 to
            // 3 flowers takes two tiles.
            wall -= b[2] - flowers[who];
            flowers[who] = b[2];
            if (who == chair) {
                // Up to 14 flowers from byte 3, each with its replacement 14 bytes further on; a 0
                // ends the list. Replacing in place keeps a drawn tile at the back even when it
                // was a flower.
                for (int k = 0; k < 14 && b[3 + k] != 0; ++k) {
                    auto at = std::find(tiles.begin(), tiles.end(), b[3 + k]);
                    if (at != tiles.end()) {
                        *at = b[17 + k];
                    }
                }
            }
        } else if (p.sub == 101 && who == chair) {
            tiles.erase(std::find(tiles.begin(), tiles.end(), b[2]));
            discards.push_back(b[2]);
        }
    }
};

TEST_F(GameRoomProcessTest, AReconnectedPlayerGetsItsSeatAndASnapshotOfTheHand) {
    Player a = signInAndLogOn("india");
    a.client->send(10, 402, createRequest(0, 0));
    until(a, 10, 403);
    a.client->send(100, 1, gameOptionRequest());
    // Play three turns by discarding what was drawn, then hold the fourth tile and drop the line.
    OwnTiles own;
    int turns = 0;
    while (std::optional<Packet> p = a.client->receive()) {
        // The creator sits in chair 0. The packet is noted before the replies below, since the
        // discard relies on the updated tiles.
        own.see(*p, 0);
        if (p->main == 100 && p->sub == 2) {
            a.client->send(100, 2, {});
        } else if (p->main == 200 && p->sub == 131) {
            a.client->send(200, 6, bytes({1}));
        } else if (p->main == 200 && p->sub == 104) {
            a.client->send(200, 3, bytes({0, 0}));
        }
        // A turn starts with a draw for chair 0, unless the tile's high nibble is 4: then it is
        // replaced first and the 121 message starts the turn. Counting both would discard twice.
        bool mine =
            p->main == 200 &&
            ((p->sub == 102 && (p->payload[3] | p->payload[4] << 8) == 0 && (p->payload[0] >> 4) != 4) ||
             (p->sub == 121 && (p->payload[0] | p->payload[1] << 8) == 0 && p->payload[33] == 0));
        if (mine) {
            // The break comes before the discard, so the line drops with the drawn tile still in
            // hand.
            if (++turns == 4) {
                break;
            }
            // A non-zero byte here is an offer on the own draw, which is declined before
            // discarding.
            if ((p->sub == 102 ? p->payload[2] : p->payload[32]) != 0) {
                a.client->send(200, 3, bytes({0, 0}));
            }
            a.client->send(200, 1, bytes({own.tiles.back()}));
        }
    }
    ASSERT_EQ(turns, 4);
    a.client->close();

    std::vector<Packet> again = logOn(a);
    // Nine replies as at a first logon, plus one 3/100 for each of the three bots.
    ASSERT_EQ(again.size(), 12u) << "the logon replies with the three bots of its table";
    EXPECT_EQ(u32At(again[6].payload, 4), a.id);
    EXPECT_EQ(again[6].payload[25], 5) << "still playing";
    a.client->send(100, 1, gameOptionRequest());
    std::vector<Packet> scene = until(a, 100, 101);
    ASSERT_GE(scene.size(), 2u);
    // The status packet 100/100 must come directly before the snapshot, hence the size check for
    // two packets.
    const Packet& status = scene[scene.size() - 2];
    ASSERT_EQ(status.sub, 100);
    EXPECT_EQ(status.payload[0], 101) << "playing";
    const std::vector<uint8_t>& s = scene.back().payload;
    ASSERT_EQ(s.size(), 405u);
    EXPECT_EQ(s[10] | s[11] << 8, 0) << "still chair 0's turn";
    EXPECT_EQ(s[314], own.magic);
    std::vector<uint8_t> held(s.begin() + 299, s.begin() + 299 + s[298]);
    // Checked before the sort below, which loses the order.
    EXPECT_EQ(held.back(), own.tiles.back()) << "the drawn tile comes last";
    std::vector<uint8_t> expected = own.tiles;
    // Both sides are sorted because the snapshot need not list the tiles in the order they
    // arrived.
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
    // The count at byte 54 says how many of chair 0's discards to read from byte 58.
    std::vector<uint8_t> pond(s.begin() + 58, s.begin() + 58 + s[54]);
    EXPECT_EQ(pond, own.discards);
    EXPECT_EQ(s[14], own.wall) << "tiles left in the wall";
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s[400 + c], own.flowers[c]) << "flowers of chair " << c;
        EXPECT_EQ(s[316 + c], own.weaves[c]) << "weaves of chair " << c;
        // Each total is eight bytes from 19 on, so chair 1 has bytes 27 to 34; eight zero bytes
        // mean a total of 0.
        EXPECT_EQ(std::count(s.begin() + 19 + 8 * c, s.begin() + 27 + 8 * c, 0), 8)
            << "no total before the first hand ends";
    }
    int users = 0;
    for (const Packet& p : scene) {
        users += p.main == 3 && p.sub == 100;
    }
    EXPECT_EQ(users, 4) << "the whole table again";
}

}  // namespace
