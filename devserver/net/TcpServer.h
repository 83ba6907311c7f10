#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devserver/net/LoopTimer.h"
#include "devserver/wire/FramedConnection.h"

// The dev server's TCP side: one thread running one poll() loop over every
// listener (the logon server, the game servers beside it) and every accepted
// connection, and a deadline heap of timers. Each listener makes a packet
// handler per connection; a connection that misbehaves or goes silent is
// dropped alone.
//
// The loop-thread rule: every handler, every timer and all logon and game
// state they touch run on the loop thread, one at a time, so none of it
// needs a lock. Only stop() may be called from another thread (a signal
// handler's thread included). listen(), after() and every() are called on
// the loop thread, or before run() by the thread that then starts it.
//
// Timers:
// - A timer fires on the loop thread once the clock reaches its deadline,
//   never before; timers fire in deadline order, and timers with equal
//   deadlines in the order they were armed (after() or every() called, or a
//   periodic timer re-armed).
// - A round of the loop fires every timer that is due when the round starts;
//   a timer armed during the round (from a handler or another timer, even
//   with a zero delay) waits for the next round, so a timer that re-arms
//   itself cannot starve the sockets.
// - cancel() takes effect at once, also during a round: a cancelled timer
//   that was due in the same round does not fire, a periodic timer cancelled
//   from its own callback does not fire again. The callback (and what it
//   captured) is destroyed at cancel() or after its last firing.
// - Timers left when the server is destroyed never fire.
namespace devserver {

using HandlerFactory = std::function<std::unique_ptr<PacketHandler>()>;
using LoopClock = std::function<Clock::time_point()>;

// How many connections the loop holds. The cap is also kept below the
// process's descriptor limit, less a reserve for the database, the log and
// the HTTP side. At the cap, the oldest idle connection of the address that
// holds the most (two or more) makes room for a new one; when no address
// holds two, the listeners are not polled until a connection closes. A new
// connection from an address at its limit is closed at once.
struct ConnectionLimits {
    size_t maxConnections = 2000;
    size_t maxPerAddress = 64;
    size_t descriptorReserve = 64;
};

class TcpServer {
public:
    // `clock` is the loop's time for timers and connection time-outs (tests
    // inject one); the steady clock by default.
    explicit TcpServer(ConnectionTimes times, LoopClock clock = {});
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on `host`:`port` (0: any free port) for connections that speak
    // the framed cipher with `material` (which must outlive the server); each
    // accepted connection gets its own handler from `factory`. Returns the
    // bound port, or 0 with a message in `error`.
    int listen(const std::string& name, const std::string& host, int port, const CipherMaterial& material,
               HandlerFactory factory, std::string& error);

    // Sets the limits (before run()); raises the soft descriptor limit as far
    // as the cap needs and the hard limit allows.
    void setLimits(const ConnectionLimits& limits);
    // Connections the loop holds at most, after the descriptor limit.
    size_t connectionCap() const { return m_uCap; }

    // Calls `fire` once, `delay` from now.
    LoopTimer after(Clock::duration delay, std::function<void()> fire);
    // Calls `fire` every `period` (first at now + period) until cancelled.
    // Deadlines stay on the grid of the first one; periods the loop missed
    // while busy are skipped, not fired in a burst.
    LoopTimer every(Clock::duration period, std::function<void()> fire);

    // Serves until stop(); closes every connection and listener on the way out.
    void run();
    // One round of the loop, waiting at most `maxWait` for a socket or a
    // deadline; false once stop() was called. run() is these rounds in turn.
    bool runOnce(Clock::duration maxWait);
    void stop();

    Clock::time_point now() const { return m_kClock(); }
    size_t connectionCount() const { return m_kConnections.size(); }
    // Armed timers that are neither fired (one-shot) nor cancelled.
    size_t pendingTimers() const;

private:
    struct Listener;
    struct Connection;
    struct Deadline {
        Clock::time_point at;
        uint64_t order;
        std::shared_ptr<LoopTimer::State> timer;
        bool operator>(const Deadline& other) const {
            return at != other.at ? at > other.at : order > other.order;
        }
    };

    LoopTimer arm(Clock::time_point at, Clock::duration period, std::function<void()> fire);
    void push(Clock::time_point at, std::shared_ptr<LoopTimer::State> timer);
    void fireDue(Clock::time_point now, uint64_t armedBefore);
    void applyLimits(const ConnectionLimits& limits, bool tell);
    void accept(Listener& listener);
    bool admits(const std::string& address);
    bool makeRoom();
    void pauseListeners(const char* why);
    void resumeListeners();
    void service(Connection& connection, short events);
    void flush(Connection& connection);
    void drop(int fd, const char* reason);
    void tickConnections(Clock::time_point now);
    int pollTimeoutMs(Clock::duration maxWait) const;
    void checkLoopThread() const;

    ConnectionTimes m_kTimes;
    LoopClock m_kClock;
    int m_aWake[2] = {-1, -1};
    std::vector<std::unique_ptr<Listener>> m_kListeners;
    std::map<int, std::unique_ptr<Connection>> m_kConnections;  // by descriptor
    unsigned m_uNextId = 1;
    ConnectionLimits m_kLimits;
    size_t m_uCap = 0;
    std::map<std::string, size_t> m_kPerAddress;  // connections by peer address
    std::set<std::string> m_kRefusing;            // addresses at their limit, told once per episode
    bool m_bListenersPaused = false;
    bool m_bFullEpisode = false;  // full since this was last told
    bool m_bToldFull = false;
    Clock::time_point m_kToldFullAt;     // when the last episode was told
    LoopTimer m_kResume;                 // retries accepting after the process ran out of descriptors
    std::vector<Deadline> m_kDeadlines;  // a min-heap by (at, order); cancelled entries linger
    uint64_t m_uNextOrder = 0;
    size_t m_uSweepAt = 1024;       // heap size that triggers the next sweep
    std::thread::id m_kLoopThread;  // set by the first round
};

}  // namespace devserver
