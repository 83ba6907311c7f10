// Packet sequences through a game connection of an in-process game server,
// starting logged on, seated in a room, or in the middle of a hand; bots and
// time-outs move with an injected clock. After every step the hand still
// holds each of its 144 tiles once and its scores still sum to zero.
//
// Input: byte 0 chooses the starting state (modulo 3); then records of an
// operation byte (modulo 8: 0-5 a packet on main 1, 2, 3, 10, 100 or 200;
// 6 the clock moves on by the next byte × 50 ms; 7 the connection drops
// and logs on again), a 2-byte sub, a 1-byte length and the payload.
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "devserver/support/DevLog.h"
#include "support/GameHarness.h"

using namespace devserver;
using namespace devserver::game;
using namespace std::chrono_literals;

namespace {

constexpr uint16_t kMains[] = {1, 2, 3, 10, 100, 200};

void check(GameHarness& harness, uint32_t userId) {
    GameUser* user = harness.server().user(userId);
    if (user == nullptr || user->room == nullptr || user->room->hand() == nullptr) {
        return;
    }
    const mahjong::MahjongHand& hand = *user->room->hand();
    if (hand.tileCount() != mahjong::kWallSize) {
        std::abort();  // a tile lost or doubled
    }
    const auto& scores = hand.result().scores;
    if (std::accumulate(scores.begin(), scores.end(), int64_t{0}) != 0) {
        std::abort();
    }
}

// Ready, gang-tou 1 and nothing else: the human lets the room reach its first hand.
void answerReady(HarnessClient& client) {
    for (const Packet& p : client.take()) {
        if (p.main == 100 && p.sub == 2) {
            client.request(100, 2, {});
        } else if (p.main == 200 && p.sub == 131) {
            client.request(200, 6, {1});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setLogQuiet(true);
    if (size == 0) {
        return 0;
    }
    GameOptions options;
    options.seed = 1;
    options.botThink = 0ms;
    options.botDelay = 100ms;
    options.turnTimeout = 1000ms;
    GameHarness harness(options);
    uint32_t id = harness.account("fuzz", "fuzz-password");
    auto client = harness.connect();
    client->logon(id, "fuzz-password");
    int start = data[0] % 3;
    if (start >= 1) {
        client->request(10, 402, createRequest(0, 0));
        client->request(100, 1, gameOptionRequest());
        harness.clock().advance(200ms);
    }
    if (start == 2) {
        for (int step = 0; step < 20; ++step) {
            answerReady(*client);
            harness.clock().advance(100ms);
        }
    }
    client->take();
    size_t at = 1;
    while (at + 4 <= size) {
        uint8_t op = data[at] % 8;
        uint16_t sub = static_cast<uint16_t>(data[at + 1] | data[at + 2] << 8);
        size_t length = std::min<size_t>(data[at + 3], size - at - 4);
        std::vector<uint8_t> payload(data + at + 4, data + at + 4 + length);
        at += 4 + length;
        if (op < 6) {
            if (!client->request(kMains[op], sub, payload)) {
                client = harness.connect();
                client->logon(id, "fuzz-password");
            }
        } else if (op == 6) {
            harness.clock().advance(std::chrono::milliseconds(50) * (sub & 0xFF), 100000);
        } else {
            client->disconnect();
            client = harness.connect();
            client->logon(id, "fuzz-password");
        }
        client->take();
        check(harness, id);
    }
    return 0;
}
