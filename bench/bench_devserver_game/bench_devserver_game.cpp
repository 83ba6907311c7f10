// The game servers' throughput and latency.
//
// BM_Rooms: 100 rooms of 8 hands at once on one game server in this process,
// played out with the injected clock: three bots and a creator that
// discards what it draws at once, on one core. Figure rooms_per_s.
//
// BM_DiscardLatency: the game server on a real TCP loop on loopback; one
// wire client measures the time from sending its discard to receiving that
// discard's 101, first alone (idle), then while 20 more rooms play flat out
// beside it. Figures game_latency_p99_ms and game_latency_idle_p99_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "devserver/game/LoopGameClock.h"
#include "devserver/settings/DeploymentFile.h"
#include "devserver/support/DevLog.h"
#include "support/Figures.h"
#include "support/GameHarness.h"
#include "support/TableDriver.h"
#include "support/WireTestClient.h"

using namespace devserver;
using namespace devserver::game;
using namespace std::chrono_literals;

namespace {

constexpr int kRooms = 100;

// Each iteration sets up a new harness, opens all the rooms and then goes round the clients,
// answering what has arrived, until as many room ends have been counted as there are rooms.
// Setting up is part of the measured time.
void BM_Rooms(benchmark::State& state) {
    setLogQuiet(true);
    for (auto _ : state) {
        GameOptions options;
        // The fixed seed keeps the iterations alike, and the zero bot times take waiting out of
        // the measurement, which leaves the server's work.
        options.seed = 17;
        options.botThink = 0ms;
        options.botDelay = 0ms;
        options.turnTimeout = 0ms;
        GameHarness harness(options);
        std::vector<std::unique_ptr<HarnessClient>> clients;
        std::vector<uint32_t> ids;
        std::vector<uint16_t> chairs(kRooms, 0);
        for (int n = 0; n < kRooms; ++n) {
            ids.push_back(harness.account("bench-" + std::to_string(n), "password"));
            clients.push_back(harness.connect());
            clients.back()->logon(ids.back(), "password");
            clients.back()->request(10, 402, createRequest(1, 0));
            clients.back()->request(100, 1, gameOptionRequest());
        }
        int ended = 0;
        while (ended < kRooms) {
            for (int n = 0; n < kRooms; ++n) {
                // Takes what has arrived since the last round; the same packets are first answered
                // and then searched for 10/407, the end of a room.
                std::vector<Packet> fresh = clients[n]->take();
                answerAsTable(fresh, ids[n], chairs[n],
                              [&](uint16_t main, uint16_t sub, std::vector<uint8_t> b) {
                                  clients[n]->request(main, sub, std::move(b));
                              });
                ended += static_cast<int>(std::count_if(fresh.begin(), fresh.end(), [](const Packet& p) {
                    return p.main == 10 && p.sub == 407;
                }));
            }
            // Time is moved on by hand, once per round after all the clients have been served, so
            // no real waiting is involved.
            harness.clock().advance(10ms);
        }
    }
    // kIsRate divides the total by the elapsed time: 3 iterations of 100 rooms taking 2 seconds
    // would give 150 rooms/s.
    state.counters["rooms_per_s"] = benchmark::Counter(
        static_cast<double>(kRooms) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The iteration count and the use of real time become part of the benchmark's name, which
// figures() looks up as "BM_Rooms/iterations:3/real_time"; change them together.
BENCHMARK(BM_Rooms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One game server on a TCP loop of its own thread.
struct LoopbackGame {
    // The order of the members matters: the clock is built on the TCP server, and the service on
    // the database, the books and the clock. Destruction runs the other way round, so the service
    // goes before what it was given.
    StateDatabase db;
    std::unique_ptr<AccountBook> accounts;
    std::unique_ptr<RoomRecords> records;
    GameServerDirectory directory;
    SeatRegistry seats;
    DeploymentFile deployment;
    std::unique_ptr<TcpServer> tcp;
    std::unique_ptr<LoopGameClock> clock;
    std::unique_ptr<GameService> service;
    std::thread loop;
    int port = 0;

    LoopbackGame() {
        std::string error;
        db.open(":memory:", error);
        loadDeploymentFile(MAHJONG_DEPLOYMENT, deployment, error);
        accounts = std::make_unique<AccountBook>(db, AccountDefaults{});
        records = std::make_unique<RoomRecords>(db);
        tcp = std::make_unique<TcpServer>(ConnectionTimes{});
        clock = std::make_unique<LoopGameClock>(*tcp);
        GameOptions options;
        options.seed = 23;
        options.botThink = 0ms;
        options.botDelay = 0ms;
        options.turnTimeout = 0ms;
        service = std::make_unique<GameService>(
            GameServiceParts{db, *accounts, *records, directory, seats, *clock}, options);
        service->prepare(error);
        GameServer& server = service->server(0);
        // Port 0 lets the system choose a free port, so runs do not collide; the chosen one is
        // returned, and both the directory entry and the clients use it.
        port = tcp->listen(
            "game", "127.0.0.1", 0, deployment.cipher, [&server] { return server.newConnection(); }, error);
        service->listed(0, "127.0.0.1", static_cast<uint16_t>(port));
        // Started last, when the service is prepared and listed, so the loop never runs on a
        // half-built server.
        loop = std::thread([this] { tcp->run(); });
    }
    ~LoopbackGame() {
        // The loop has to be stopped and joined before the members it works on are destroyed;
        // destroying a thread that is still joinable would also end the process.
        tcp->stop();
        loop.join();
    }
    // A wire client logged on and seated at chair 0 of a new room.
    std::unique_ptr<WireTestClient> player(const std::string& name, uint32_t& id) {
        id = accounts->registerAccount(name, "password", name, 0, "127.0.0.1").account.userId;
        auto client = std::make_unique<WireTestClient>(deployment.cipher);
        client->connect(port);
        client->send(1, 1, logonRequest(id, "password"));
        // Waits for 10/401 before asking for a room. The answers to the two requests after it are
        // left unread for the caller, whose loop plays the table.
        client->receiveUntil(10, 401);
        client->send(10, 402, createRequest(2, 0));
        client->send(100, 1, gameOptionRequest());
        return client;
    }
};

// Discard-to-101 times of one client, in milliseconds, until `samples` or the room's end.
std::vector<double> measure(WireTestClient& client, uint32_t id, size_t samples) {
    std::vector<double> times;
    uint16_t chair = 0;
    while (times.size() < samples) {
        // Five seconds of silence end the measurement just as the end of the room does, so the
        // result may hold fewer times than asked for.
        std::optional<Packet> p = client.receive(5s);
        if (!p || (p->main == 10 && p->sub == 407)) {
            break;
        }
        // The chair is sent low byte first: bytes 3 and 4 holding 2 and 0 give 2 | 0 << 8 = 2.
        // Draws with a zero tile, a tile whose upper four bits are 4 (such as 0x41) or a non-zero
        // byte 2 are not timed, but left to answerAsTable.
        bool ownDraw = p->main == 200 && p->sub == 102 && (p->payload[3] | p->payload[4] << 8) == chair &&
                       p->payload[0] != 0 && (p->payload[0] >> 4) != 4 && p->payload[2] == 0;
        if (!ownDraw) {
            answerAsTable({*p}, id, chair, [&client](uint16_t m, uint16_t s, std::vector<uint8_t> b) {
                client.send(m, s, b);
            });
            continue;
        }
        uint8_t tile = p->payload[0];
        // Taken before the send, so the time covers the whole way to the server and back.
        auto sent = std::chrono::steady_clock::now();
        client.send(200, 1, std::vector<uint8_t>{tile});
        // Other packets may come before the awaited 101, such as those for other chairs; they are
        // answered as usual so that the table does not stall. If nothing comes for five seconds,
        // this discard adds no time and the outer loop goes on.
        while (std::optional<Packet> q = client.receive(5s)) {
            if (q->main == 200 && q->sub == 101 && (q->payload[0] | q->payload[1] << 8) == chair) {
                // The clock is read before the 101 is answered, so the client's own reply is not
                // counted.
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                        .count());
                answerAsTable({*q}, id, chair, [&client](uint16_t m, uint16_t s, std::vector<uint8_t> b) {
                    client.send(m, s, b);
                });
                break;
            }
            answerAsTable({*q}, id, chair, [&client](uint16_t m, uint16_t s, std::vector<uint8_t> b) {
                client.send(m, s, b);
            });
        }
    }
    return times;
}

// Works on its own copy, so sorting leaves the caller's list as it was. With 200 times the index
// is 200 * 99 / 100 = 198, the second largest; with 100 it is 99, the largest. No times at all
// give 0.
double p99(std::vector<double> times) {
    if (times.empty()) {
        return 0;
    }
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

void BM_DiscardLatency(benchmark::State& state) {
    setLogQuiet(true);
    double idle = 0;
    double busy = 0;
    for (auto _ : state) {
        // Declared before the clients and the load threads, so the server outlives them all.
        LoopbackGame game;
        uint32_t id = 0;
        auto alone = game.player("idle", id);
        // Measured before any load thread exists; this client stays connected afterwards, but
        // nothing reads from it again.
        idle = p99(measure(*alone, id, 100));
        std::atomic<bool> stop{false};
        std::vector<std::thread> load;
        for (int n = 0; n < 20; ++n) {
            // `n` is copied because the loop changes it while the threads start. The server and
            // the stop flag are shared by reference, which holds because the threads are joined
            // before either goes out of scope.
            load.emplace_back([&game, &stop, n] {
                uint32_t loadId = 0;
                auto client = game.player("load-" + std::to_string(n), loadId);
                uint16_t chair = 0;
                while (!stop) {
                    // The short wait lets the thread look at `stop` about ten times a second even
                    // when its table is quiet.
                    std::optional<Packet> p = client->receive(100ms);
                    if (!p) {
                        continue;
                    }
                    // A finished room is followed by a request for another, as the load has to
                    // last as long as the measuring.
                    if (p->main == 10 && p->sub == 407) {
                        client->send(10, 402, createRequest(2, 0));
                    }
                    answerAsTable(
                        {*p}, loadId, chair,
                        [&client](uint16_t m, uint16_t s, std::vector<uint8_t> b) { client->send(m, s, b); });
                }
            });
        }
        std::this_thread::sleep_for(300ms);  // the load rooms get going
        uint32_t busyId = 0;
        auto measured = game.player("busy", busyId);
        busy = p99(measure(*measured, busyId, 200));
        // Set only once the measuring is over; the joins then wait until each load thread has left
        // its loop and closed its client.
        stop = true;
        for (std::thread& t : load) {
            t.join();
        }
    }
    state.counters["p99_ms"] = busy;
    state.counters["idle_p99_ms"] = idle;
}
// One iteration is enough, since the times are collected inside it; with more, the counters would
// show just the last one's values.
BENCHMARK(BM_DiscardLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void figures(const bench::Results& r) {
    bench::figure("rooms_per_s", r.counter("BM_Rooms/iterations:3/real_time", "rooms_per_s"), "rooms/s");
    bench::figure("game_latency_p99_ms", r.counter("BM_DiscardLatency/iterations:1/real_time", "p99_ms"),
                  "ms");
    bench::figure("game_latency_idle_p99_ms",
                  r.counter("BM_DiscardLatency/iterations:1/real_time", "idle_p99_ms"), "ms");
}
BENCH_FIGURES(figures);

}  // namespace
