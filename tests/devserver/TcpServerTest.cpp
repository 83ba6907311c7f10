// The TCP loop's timers and listeners, in process on loopback: the loop runs
// round by round on the test thread with a clock the test steps.
#include "devserver/net/TcpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "support/DevServerProcess.h"
#include "support/WireTestClient.h"

using devserver::Clock;
using devserver::LoopTimer;
using devserver::Packet;
using devserver::PacketChannel;
using devserver::TcpServer;
using std::chrono::milliseconds;

namespace {

// Gives the server a clock that reads m_kNow, so loop time stands still until a test calls step().
// Sockets still work in real time, which is why runUntil can wait for traffic without making later
// timers due.
class LoopFixture : public ::testing::Test {
protected:
    LoopFixture() : m_kServer(devserver::ConnectionTimes{}, [this] { return m_kNow; }) {}

    // Moves the clock on and runs the rounds the loop owes.
    void step(Clock::duration d) {
        // The clock moves first, so the round sees the timers that fall due within d. The zero
        // wait keeps the round from blocking on sockets.
        m_kNow += d;
        m_kServer.runOnce(Clock::duration::zero());
    }
    // Runs rounds (each waiting a little for sockets) until `done` holds.
    template <typename Done>
    bool runUntil(Done done) {
        // At most 500 rounds of about 10 ms, so a condition that does not come true ends in false
        // after some five seconds instead of hanging.
        for (int round = 0; round < 500 && !done(); ++round) {
            m_kServer.runOnce(milliseconds(10));
        }
        return done();
    }

    // Declared before the server, whose clock lambda reads it, so it is initialised first and
    // destroyed last.
    Clock::time_point m_kNow{std::chrono::hours(1)};
    TcpServer m_kServer;
};

// What a fired timer saw.
struct Firing {
    Clock::time_point deadline;
    uint64_t armed;  // global order of arming
    Clock::time_point firedAt;
    unsigned connection;
};

// One log is shared by the handlers of a listener. That makes armed a single sequence across
// connections, and firings the one order in which the callbacks ran.
struct TimerLog {
    std::vector<Firing> firings;
    uint64_t armed = 0;
    unsigned connections = 0;
    size_t cancelled = 0;
};

// On its one packet, arms 500 timers at pseudo-random delays on a 1 ms grid
// (so deadlines of different connections coincide) and cancels every 7th;
// each timer that fires tells its own client its number.
class TimerArmingHandler final : public devserver::PacketHandler {
public:
    TimerArmingHandler(TcpServer& server, TimerLog& log) : m_rServer(server), m_rLog(log) {}

    bool onPacket(const Packet& packet, PacketChannel& channel) override {
        // Numbers connections by the arrival of their packets, which need not be the order in
        // which the clients were created.
        unsigned connection = m_rLog.connections++;
        uint32_t seed = packet.payload.empty() ? 1 : packet.payload[0] + 1u;
        for (uint16_t k = 0; k < 500; ++k) {
            // A linear congruential step that relies on unsigned wrap-around. The seed is the
            // client's index byte plus one, so each client gets its own repeatable delays of 0 to
            // 1999 ms. Seed 1 becomes 1103527590, whose upper half is 16838, giving a first delay
            // of 838 ms.
            seed = seed * 1103515245u + 12345u;
            milliseconds delay((seed >> 16) % 2000);
            Clock::time_point deadline = m_rServer.now() + delay;
            uint64_t armed = m_rLog.armed++;
            // Deadline and arming number are copied into the callback to be checked later. The
            // channel is held by reference, so it must outlive the timer. Dropping the returned
            // handle does not cancel: timers whose handle simply goes out of scope still fire.
            LoopTimer timer = m_rServer.after(delay, [this, &channel, deadline, armed, connection, k] {
                m_rLog.firings.push_back({deadline, armed, m_rServer.now(), connection});
                uint8_t number[2] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8)};
                channel.send(7, 2, number);
            });
            // Hits k = 3, 10, ... 493, which is 71 of 500, so 429 timers per connection remain.
            if (k % 7 == 3) {
                timer.cancel();
                ++m_rLog.cancelled;
            }
        }
        return true;
    }

private:
    TcpServer& m_rServer;
    TimerLog& m_rLog;
};

// Answers every packet at once on sub 9: the second listener's own handlers.
class ImmediateHandler final : public devserver::PacketHandler {
public:
    bool onPacket(const Packet& packet, PacketChannel& channel) override {
        // Main and payload are echoed; sub 9 sets the answer apart from the timer handler's sub 2.
        channel.send(packet.main, 9, packet.payload);
        return true;
    }
};

using TcpServerTimerTest = LoopFixture;

TEST_F(TcpServerTimerTest, TenThousandTimersFireInDeadlineOrderAcrossConnections) {
    const devserver::CipherMaterial& cipher = DevServerProcess::deployment().cipher;
    TimerLog log;
    std::string error;
    // Port 0 lets the system pick a free port, and the call returns the one chosen. A result of 0
    // means failure.
    int port = m_kServer.listen(
        "timers", "127.0.0.1", 0, cipher,
        [this, &log] { return std::make_unique<TimerArmingHandler>(m_kServer, log); }, error);
    ASSERT_NE(port, 0) << error;

    constexpr unsigned kClients = 20;
    std::vector<std::unique_ptr<WireTestClient>> clients;
    for (unsigned i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<WireTestClient>(cipher));
        ASSERT_TRUE(clients.back()->connect(port));
        uint8_t index = static_cast<uint8_t>(i);
        ASSERT_TRUE(clients.back()->send(7, 1, std::span<const uint8_t>(&index, 1)));
    }
    // The clock does not move while the packets arrive, so all deadlines count from the same
    // instant and can coincide between connections.
    ASSERT_TRUE(runUntil([&log] { return log.connections == kClients; }));
    ASSERT_EQ(log.armed, 10000u);
    EXPECT_EQ(m_kServer.pendingTimers(), 10000u - log.cancelled);

    constexpr milliseconds kStep(3);
    // 668 steps of 3 ms make 2004 ms, just past the longest possible delay of 1999 ms.
    for (int i = 0; i < 2000 / 3 + 2; ++i) {
        step(kStep);
    }

    ASSERT_EQ(log.firings.size(), 10000u - log.cancelled) << "every timer not cancelled fires, once";
    EXPECT_EQ(m_kServer.pendingTimers(), 0u);
    for (size_t i = 0; i < log.firings.size(); ++i) {
        const Firing& f = log.firings[i];
        ASSERT_GE(f.firedAt, f.deadline) << "firing " << i << " came early";
        // A timer due at 4 ms fires in the round at 6 ms; none may be later than one step.
        ASSERT_LE(f.firedAt, f.deadline + kStep) << "firing " << i << " waited past its round";
        if (i > 0) {
            const Firing& before = log.firings[i - 1];
            // Equal deadlines must fire in arming order. The strict comparison also catches a
            // timer that fires twice.
            ASSERT_LT(std::tie(before.deadline, before.armed), std::tie(f.deadline, f.armed))
                << "firing " << i << " out of order";
        }
    }
    std::vector<int> perConnection(kClients);
    for (const Firing& f : log.firings) {
        ++perConnection[f.connection];
    }
    // Looking at the element before f is valid because the vector is contiguous and counting
    // starts at the second firing.
    auto crossings = std::count_if(log.firings.begin() + 1, log.firings.end(),
                                   [&log](const Firing& f) { return f.connection != (&f - 1)->connection; });
    EXPECT_GT(crossings, 5000) << "firings of the connections interleave";

    m_kServer.runOnce(Clock::duration::zero());  // writes what the last round sent
    // Log numbers and client indexes may differ in order, but each connection keeps 429 timers, so
    // the counts match either way.
    for (unsigned c = 0; c < kClients; ++c) {
        for (int n = 0; n < perConnection[c]; ++n) {
            std::optional<Packet> told = clients[c]->receive(std::chrono::seconds(5));
            ASSERT_TRUE(told) << "client " << c << " got " << n << " of " << perConnection[c];
            ASSERT_EQ(told->sub, 2);
        }
    }
}

TEST_F(TcpServerTimerTest, CancelDuringARoundHoldsAtOnce) {
    std::vector<char> fired;
    LoopTimer b;
    // All three share one deadline and are due in the same round, so b is already due when the
    // first callback cancels it.
    m_kServer.after(milliseconds(5), [&] {
        fired.push_back('a');
        b.cancel();
    });
    b = m_kServer.after(milliseconds(5), [&] { fired.push_back('b'); });
    m_kServer.after(milliseconds(5), [&] { fired.push_back('c'); });
    step(milliseconds(10));
    EXPECT_EQ(std::string(fired.begin(), fired.end()), "ac");
    EXPECT_FALSE(b.active());
}

TEST_F(TcpServerTimerTest, ATimerArmedDuringARoundWaitsForTheNext) {
    int fired = 0;
    // A named std::function lets the callback arm itself again. With zero delay the new timer is
    // due at once, so a loop that took it in the same round would not finish.
    std::function<void()> again = [&] {
        ++fired;
        m_kServer.after(Clock::duration::zero(), again);
    };
    m_kServer.after(Clock::duration::zero(), again);
    step(Clock::duration::zero());
    EXPECT_EQ(fired, 1);
    step(Clock::duration::zero());
    EXPECT_EQ(fired, 2);
}

TEST_F(TcpServerTimerTest, PeriodicTimerKeepsItsGridSkipsMissedPeriodsAndStopsFromItsCallback) {
    std::vector<Clock::time_point> at;
    Clock::time_point start = m_kNow;
    LoopTimer tick;
    // The handle is declared beforehand because the callback cancels the timer through it.
    tick = m_kServer.every(milliseconds(10), [&] {
        at.push_back(m_kNow);
        if (at.size() == 3) {
            tick.cancel();
        }
    });
    step(milliseconds(12));  // 12: the 10 ms deadline
    step(milliseconds(25));  // 37: 20 and 30 are due; one firing, the next at 40
    step(milliseconds(2));   // 39: nothing
    EXPECT_EQ(at.size(), 2u);
    // Only 3 ms after the firing at 37: deadlines stay on the grid laid down at arming, and a
    // period counted from the last firing would end at 47.
    step(milliseconds(1));  // 40
    step(milliseconds(100));
    ASSERT_EQ(at.size(), 3u) << "cancelled from its third callback";
    EXPECT_EQ(at[0] - start, milliseconds(12));
    EXPECT_EQ(at[1] - start, milliseconds(37));
    EXPECT_EQ(at[2] - start, milliseconds(40));
    EXPECT_FALSE(tick.active());
}

TEST_F(TcpServerTimerTest, CancelReleasesTheCallbackAndAFiredOneShotIsNoLongerActive) {
    auto captured = std::make_shared<int>(0);
    LoopTimer cancelled = m_kServer.after(milliseconds(50), [captured] {});
    LoopTimer fires = m_kServer.after(milliseconds(1), [captured] {});
    // The use count shows who still holds the callbacks: the local pointer and the two captures
    // make 3.
    EXPECT_EQ(captured.use_count(), 3);
    cancelled.cancel();
    // The capture is gone at once, not at the 50 ms deadline, so a cancelled timer does not keep
    // its objects alive.
    EXPECT_EQ(captured.use_count(), 2);
    EXPECT_TRUE(fires.active());
    step(milliseconds(1));
    EXPECT_FALSE(fires.active());
    EXPECT_EQ(captured.use_count(), 1);
    LoopTimer none;
    // A default-made handle refers to no timer, and cancelling it must do nothing.
    none.cancel();
    EXPECT_FALSE(none.active());
}

TEST_F(TcpServerTimerTest, ManyCancelledTimeOutsDoNotPileUp) {
    for (int i = 0; i < 100000; ++i) {
        // The clock stands still, so none of these deadlines arrives; a count of zero can come
        // only from the cancelling.
        m_kServer.after(std::chrono::seconds(15), [] {}).cancel();
    }
    EXPECT_EQ(m_kServer.pendingTimers(), 0u);
    int fired = 0;
    // A live timer afterwards shows that the mass cancelling left the queue usable.
    m_kServer.after(milliseconds(1), [&fired] { ++fired; });
    step(milliseconds(1));
    EXPECT_EQ(fired, 1);
}

TEST_F(LoopFixture, SecondListenerServesWithItsOwnHandlersOnTheSameLoop) {
    const devserver::CipherMaterial& cipher = DevServerProcess::deployment().cipher;
    TimerLog log;
    std::string error;
    int timers = m_kServer.listen(
        "timers", "127.0.0.1", 0, cipher,
        [this, &log] { return std::make_unique<TimerArmingHandler>(m_kServer, log); }, error);
    int game = m_kServer.listen(
        "game", "127.0.0.1", 0, cipher, [] { return std::make_unique<ImmediateHandler>(); }, error);
    ASSERT_NE(timers, 0) << error;
    ASSERT_NE(game, 0) << error;
    ASSERT_NE(timers, game);

    WireTestClient player(cipher);
    ASSERT_TRUE(player.connect(game));
    uint8_t hello[3] = {1, 2, 3};
    ASSERT_TRUE(player.send(20, 1, hello));
    ASSERT_TRUE(runUntil([this] { return m_kServer.connectionCount() == 1; }));
    // A connection count of 1 shows only that the player was accepted; a further round gives the
    // loop another chance to read the packet and write the answer.
    m_kServer.runOnce(milliseconds(10));
    std::optional<Packet> answer = player.receive(std::chrono::seconds(5));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->main, 20);
    EXPECT_EQ(answer->sub, 9);
    EXPECT_EQ(answer->payload, std::vector<uint8_t>(hello, hello + 3));
    EXPECT_EQ(log.connections, 0u) << "the other listener's handlers saw nothing";
}

}  // namespace
