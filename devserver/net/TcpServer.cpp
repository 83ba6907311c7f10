/*
 * Runs a single-threaded poll() loop over listeners, connections and timers. A round polls,
 * accepts, passes received bytes to the framing of their connection, fires due timers, then ticks,
 * flushes and closes connections. A failed socket is only marked peerGone; tickConnections() later
 * ends it through drop(), which also keeps the per-address counts and lets paused listeners accept
 * again. makeRoom() calls drop() in the middle of a round, so a polled connection can be gone
 * before its events are handled. The first round binds the loop to its thread.
 */
#include "devserver/net/TcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "devserver/support/DevLog.h"

namespace devserver {
namespace {

// After the process ran out of descriptors (the HTTP side holds some too),
// accepting is tried again this often until a connection closes.
constexpr auto kRetryAccept = std::chrono::seconds(1);
// A new full episode that starts sooner than this after the last one told is not logged, and
// neither is its end.
constexpr auto kRetellFullAfter = std::chrono::seconds(10);
constexpr size_t kReadChunk = 32768;
// The sweep threshold in push() never falls below this, so a small heap is not swept over and
// over.
constexpr size_t kSweepAbove = 1024;

}  // namespace

struct TcpServer::Listener {
    std::string name;
    int fd = -1;
    const CipherMaterial* material = nullptr;  // not owned; outlives the server
    HandlerFactory factory;
};

struct TcpServer::Connection {
    int fd = -1;
    // Never taken from the descriptor, which the system hands out again after a close; runOnce()
    // compares ids to tell two holders of one descriptor apart.
    unsigned id = 0;
    std::string address;    // dotted IPv4 of the peer
    bool peerGone = false;  // closed by the peer, or the socket failed
    std::string label;      // "logon#3 127.0.0.1:40000", for the log
    std::unique_ptr<FramedConnection> framing;
};

TcpServer::TcpServer(ConnectionTimes times, LoopClock clock)
    : m_kTimes(times), m_kClock(clock ? std::move(clock) : LoopClock([] { return Clock::now(); })) {
    if (pipe2(m_aWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_aWake[0] = m_aWake[1] = -1;
    }
    // The defaults are applied without a log line; setLimits() is the call that reports a lowered
    // cap.
    applyLimits(ConnectionLimits{}, false);
}

void TcpServer::setLimits(const ConnectionLimits& limits) {
    applyLimits(limits, true);
}

void TcpServer::applyLimits(const ConnectionLimits& limits, bool tell) {
    m_kLimits = limits;
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0) {
        m_uCap = limits.maxConnections;
        return;
    }
    // With the default limits 2064 descriptors are wanted. A soft limit of 1024 under a hard limit
    // of 4096 is raised to 2064; under a hard limit of 1024 it stays.
    rlim_t wanted = static_cast<rlim_t>(limits.maxConnections + limits.descriptorReserve);
    if (descriptors.rlim_cur < wanted && descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = std::min(wanted, descriptors.rlim_max);
        setrlimit(RLIMIT_NOFILE, &descriptors);
        // Read back because setrlimit() may fail: the cap must rest on the limit really in force.
        getrlimit(RLIMIT_NOFILE, &descriptors);
    }
    size_t available = static_cast<size_t>(descriptors.rlim_cur);
    // A tiny limit still leaves half of it to the rest of the process.
    size_t fits = available > 2 * limits.descriptorReserve ? available - limits.descriptorReserve
                                                           : std::max<size_t>(available / 2, 1);
    // With a reserve of 64, a limit of 1024 fits 960 connections, while a limit of 100 is not
    // above twice the reserve and fits 50.
    m_uCap = std::min(limits.maxConnections, fits);
    if (tell && m_uCap < limits.maxConnections) {
        log("descriptor limit %zu: at most %zu connections", available, m_uCap);
    }
}

// Descriptors are plain integers that no member closes, so it is done here, directly and not
// through drop(): nothing is logged and closed() is not called on the framing.
TcpServer::~TcpServer() {
    for (auto& [fd, connection] : m_kConnections) {
        ::close(fd);
    }
    for (auto& listener : m_kListeners) {
        ::close(listener->fd);
    }
    ::close(m_aWake[0]);
    ::close(m_aWake[1]);
}

int TcpServer::listen(const std::string& name, const std::string& host, int port,
                      const CipherMaterial& material, HandlerFactory factory, std::string& error) {
    checkLoopThread();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = name + ": '" + host + "' is not a dotted IPv4 address";
        return 0;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        // The message is built before close(), which could overwrite errno.
        error =
            name + ": cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    socklen_t length = sizeof address;
    // Reads the address back, since with port 0 the system has chosen the port and the caller
    // needs the real one.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    auto listener = std::make_unique<Listener>();
    listener->name = name;
    listener->fd = fd;
    // Only the address is kept, and accept() dereferences it for each new connection.
    listener->material = &material;
    listener->factory = std::move(factory);
    m_kListeners.push_back(std::move(listener));
    return ntohs(address.sin_port);
}

// Touches nothing but the pipe, because it may run on another thread or in a signal handler. The
// readable pipe ends the poll() in runOnce().
void TcpServer::stop() {
    char byte = 1;
    // Nothing to do when the pipe is full: the loop is already being woken.
    [[maybe_unused]] ssize_t written = ::write(m_aWake[1], &byte, 1);
}

void TcpServer::checkLoopThread() const {
    // Until the first round sets the id, calls from any thread pass. The check disappears in
    // builds with NDEBUG.
    assert((m_kLoopThread == std::thread::id() || m_kLoopThread == std::this_thread::get_id()) &&
           "the TCP loop's state is used on the loop thread only");
}

LoopTimer TcpServer::after(Clock::duration delay, std::function<void()> fire) {
    // A negative delay counts as zero, so a new deadline is never earlier than the present;
    // fireDue() relies on this for its order.
    return arm(now() + std::max(delay, Clock::duration::zero()), Clock::duration::zero(), std::move(fire));
}

LoopTimer TcpServer::every(Clock::duration period, std::function<void()> fire) {
    // A zero period would fire every round; one tick is the shortest there is.
    period = std::max(period, Clock::duration(1));
    return arm(now() + period, period, std::move(fire));
}

LoopTimer TcpServer::arm(Clock::time_point at, Clock::duration period, std::function<void()> fire) {
    checkLoopThread();
    auto state = std::make_shared<LoopTimer::State>();
    state->fire = std::move(fire);
    state->period = period;
    push(at, state);
    return LoopTimer(state);
}

void TcpServer::push(Clock::time_point at, std::shared_ptr<LoopTimer::State> timer) {
    // The order number is the tie-break for equal deadlines and also shows fireDue() which timers
    // were armed during the round.
    m_kDeadlines.push_back({at, m_uNextOrder++, std::move(timer)});
    std::push_heap(m_kDeadlines.begin(), m_kDeadlines.end(), std::greater<>());
    // Cancelled timers wait in the heap for their deadline; each time the
    // heap has doubled, sweep them out so cancelled time-outs cannot pile up.
    if (m_kDeadlines.size() >= m_uSweepAt) {
        std::erase_if(m_kDeadlines, [](const Deadline& d) { return d.timer->done; });
        std::make_heap(m_kDeadlines.begin(), m_kDeadlines.end(), std::greater<>());
        // With 900 live timers left the next sweep comes at 1800 entries, with 300 left at 1024.
        m_uSweepAt = std::max(kSweepAbove, 2 * m_kDeadlines.size());
    }
}

size_t TcpServer::pendingTimers() const {
    return static_cast<size_t>(std::count_if(m_kDeadlines.begin(), m_kDeadlines.end(),
                                             [](const Deadline& d) { return !d.timer->done; }));
}

void TcpServer::fireDue(Clock::time_point now, uint64_t armedBefore) {
    while (!m_kDeadlines.empty()) {
        const Deadline& top = m_kDeadlines.front();
        // Stopping at a timer armed in this round skips none that was due when the round began: as
        // long as the clock does not run back, those have an earlier deadline, or the same one and
        // a lower order, and so came out first.
        if (top.at > now || top.order >= armedBefore) {
            return;
        }
        std::pop_heap(m_kDeadlines.begin(), m_kDeadlines.end(), std::greater<>());
        // Taken out of the heap before the callback runs, since the callback may arm timers and so
        // move the vector's elements.
        Deadline due = std::move(m_kDeadlines.back());
        m_kDeadlines.pop_back();
        std::shared_ptr<LoopTimer::State>& timer = due.timer;
        if (timer->done) {
            continue;
        }
        if (timer->period == Clock::duration::zero()) {
            // Marked done first, so active() is already false inside the callback. The function
            // moves to a local because cancel() clears the one in the state, which must not
            // destroy a callback that is running.
            timer->done = true;
            std::function<void()> fire = std::move(timer->fire);
            timer->fire = nullptr;
            fire();
            continue;
        }
        // Re-armed before it fires, so that cancel() inside the callback holds.
        Clock::time_point next = due.at + timer->period;
        if (next <= now) {
            // Skips missed periods but stays on the grid. With a period of 10, a deadline of 100
            // and now at 135, next is 110; 25 / 10 + 1 = 3 periods more give 140, the first grid
            // point after now.
            next += ((now - next) / timer->period + 1) * timer->period;
        }
        push(next, timer);
        // A copy, because the state keeps its function for the next firing and cancel() inside the
        // callback would otherwise destroy the one being run.
        std::function<void()> fire = timer->fire;
        fire();
    }
}

int TcpServer::pollTimeoutMs(Clock::duration maxWait) const {
    Clock::time_point now = this->now();
    Clock::duration wait = maxWait;
    // Connection time-outs are not in the timer heap, so every framing is asked for its next
    // deadline each round.
    for (const auto& [fd, connection] : m_kConnections) {
        wait = std::min(wait, connection->framing->nextDeadline() - now);
    }
    if (!m_kDeadlines.empty()) {
        wait = std::min(wait, m_kDeadlines.front().at - now);
    }
    if (wait <= Clock::duration::zero()) {
        return 0;
    }
    // Rounded up, so that the loop does not wake a little early and spin.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    // Limited before the cast, so that a long wait cannot overflow int. Waking early does no harm:
    // the round finds nothing due and the next one waits again.
    return static_cast<int>(std::min<long long>(ms, 60000));
}

void TcpServer::run() {
    while (runOnce(std::chrono::seconds(1))) {
    }
}

bool TcpServer::runOnce(Clock::duration maxWait) {
    if (m_kLoopThread == std::thread::id()) {
        m_kLoopThread = std::this_thread::get_id();
    }
    checkLoopThread();
    // Timers armed from here on, by handlers or timers, wait for the next round.
    const uint64_t armedBefore = m_uNextOrder;
    std::vector<pollfd> polled;
    polled.push_back({m_aWake[0], POLLIN, 0});
    const size_t listenerCount = m_kListeners.size();
    for (const auto& listener : m_kListeners) {
        // A paused listener stays in the list, ignored (fd -1), so indices hold.
        polled.push_back({m_bListenersPaused ? -1 : listener->fd, POLLIN, 0});
    }
    std::vector<unsigned> polledIds;
    for (const auto& [fd, connection] : m_kConnections) {
        short events = POLLIN;
        if (!connection->framing->output().empty()) {
            events |= POLLOUT;
        }
        polled.push_back({fd, events, 0});
        // Runs parallel to the connection part of polled. With two listeners the first connection
        // is polled[3], and 3 − 1 − 2 gives polledIds[0].
        polledIds.push_back(connection->id);
    }
    if (poll(polled.data(), polled.size(), pollTimeoutMs(maxWait)) < 0 && errno != EINTR) {
        log("poll failed: %s", std::strerror(errno));
        return false;
    }
    // The byte is never read from the pipe, so every round after stop() returns false as well.
    if (polled[0].revents != 0) {
        return false;
    }
    for (size_t i = 0; i < listenerCount; ++i) {
        if (polled[1 + i].revents & POLLIN) {
            accept(*m_kListeners[i]);
        }
    }
    for (size_t i = 1 + listenerCount; i < polled.size(); ++i) {
        auto found = m_kConnections.find(polled[i].fd);
        // An eviction may have closed the polled connection and an accept
        // reused its descriptor: the events were not the new one's.
        if (found != m_kConnections.end() && found->second->id == polledIds[i - 1 - listenerCount]) {
            service(*found->second, polled[i].revents);
        }
    }
    Clock::time_point now = this->now();
    fireDue(now, armedBefore);
    // Comes after handlers and timers, so output they queued is sent in this round where the
    // socket takes it.
    tickConnections(now);
    return true;
}

void TcpServer::tickConnections(Clock::time_point now) {
    // Collected first and dropped afterwards, because drop() erases from the map that the loop
    // above walks.
    std::vector<std::pair<int, std::string>> closing;
    for (auto& [fd, connection] : m_kConnections) {
        FramedConnection& framing = *connection->framing;
        framing.tick(now);
        flush(*connection);
        // Checked first so that the fault gets logged; "done" closes silently. A finished
        // connection stays until its output is sent, whereas a gone peer can take no more and is
        // closed at once.
        if (framing.faulted()) {
            closing.emplace_back(fd, framing.fault());
        } else if (connection->peerGone) {
            closing.emplace_back(fd, "done");
        } else if (framing.finished() && framing.output().empty()) {
            closing.emplace_back(fd, "done");
        }
    }
    for (const auto& [fd, reason] : closing) {
        drop(fd, reason.c_str());
    }
}

void TcpServer::accept(Listener& listener) {
    // A pause inside the loop ends it, and it also stops the listeners that follow in the same
    // round from accepting.
    while (!m_bListenersPaused) {
        if (m_kConnections.size() >= m_uCap) {
            // Room is made only for a connection that is really waiting.
            pollfd waiting{listener.fd, POLLIN, 0};
            if (poll(&waiting, 1, 0) <= 0) {
                return;
            }
            if (!makeRoom()) {
                pauseListeners("at the connection cap");
                return;
            }
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd =
            accept4(listener.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The connection stays queued; polling the listener now would spin.
                pauseListeners("out of descriptors");
                // This pause needs a timer because descriptors may be freed elsewhere in the
                // process, without a drop() here. If a connection closes sooner, resumeListeners()
                // cancels the retry.
                m_kResume = after(kRetryAccept, [this] { resumeListeners(); });
            }
            if (errno == ECONNABORTED || errno == EINTR) {
                continue;
            }
            return;  // EAGAIN: all pending connections taken
        }
        char text[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        if (!admits(text)) {
            ::close(fd);
            continue;
        }
        int on = 1;
        // Sends small packets at once instead of holding them back to be merged with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->id = m_uNextId++;
        connection->address = text;
        connection->label = listener.name + "#" + std::to_string(connection->id) + " " + text + ":" +
                            std::to_string(ntohs(peer.sin_port));
        connection->framing =
            std::make_unique<FramedConnection>(*listener.material, listener.factory(), text, m_kTimes, now());
        // Counted here and taken off in drop(); makeRoom() and admits() depend on the counts
        // matching the connection map.
        ++m_kPerAddress[text];
        m_kConnections.emplace(fd, std::move(connection));
    }
}

bool TcpServer::admits(const std::string& address) {
    auto count = m_kPerAddress.find(address);
    if (count == m_kPerAddress.end() || count->second < m_kLimits.maxPerAddress) {
        return true;
    }
    // insert() succeeds only for the first refusal, so a flood of attempts gives one log line
    // until drop() removes the address again.
    if (m_kRefusing.insert(address).second) {
        log("%s holds %zu connections, its limit: refusing more until one closes", address.c_str(),
            count->second);
    }
    return false;
}

bool TcpServer::makeRoom() {
    auto busiest = std::max_element(m_kPerAddress.begin(), m_kPerAddress.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
    // An address with a single connection never loses it to a newcomer. If addresses hold 5, 3 and
    // 1, the one with 5 gives up the connection that has been silent longest.
    if (busiest == m_kPerAddress.end() || busiest->second < 2) {
        return false;
    }
    const Connection* oldest = nullptr;
    for (const auto& [fd, connection] : m_kConnections) {
        if (connection->address == busiest->first &&
            (oldest == nullptr || connection->framing->lastHeard() < oldest->framing->lastHeard())) {
            oldest = connection.get();
        }
    }
    if (oldest == nullptr) {
        return false;
    }
    drop(oldest->fd, "server full: oldest idle connection of the busiest address");
    return true;
}

void TcpServer::pauseListeners(const char* why) {
    m_bListenersPaused = true;
    // A crowd leaving lets a queue of attempts refill the slots at once, and
    // again: within a few seconds that is still the same episode.
    if (!m_bFullEpisode && (!m_bToldFull || now() - m_kToldFullAt >= kRetellFullAfter)) {
        m_bFullEpisode = true;
        m_bToldFull = true;
        m_kToldFullAt = now();
        log("%zu connections, %s: not accepting until one closes", m_kConnections.size(), why);
    }
}

void TcpServer::resumeListeners() {
    m_kResume.cancel();
    m_bListenersPaused = false;
    // Slots freed one at a time refill at once: the episode ends only when
    // a quarter of the cap is free, so that it is told once.
    if (m_bFullEpisode && m_kConnections.size() <= m_uCap - (m_uCap + 3) / 4) {
        m_bFullEpisode = false;
        log("%zu connections: accepting freely again", m_kConnections.size());
    }
}

void TcpServer::service(Connection& connection, short events) {
    FramedConnection& framing = *connection.framing;
    // Hang-ups and errors are read as well, since recv() then reports the end or the error that
    // sets peerGone.
    if (events & (POLLIN | POLLHUP | POLLERR)) {
        uint8_t buffer[kReadChunk];
        // One read per round keeps a busy peer from holding up the others; poll() reports what is
        // left in the next round.
        ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            framing.receive(std::span<const uint8_t>(buffer, static_cast<size_t>(got)), now());
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            connection.peerGone = true;
        }
    }
    if (events & POLLOUT) {
        flush(connection);
    }
}

void TcpServer::flush(Connection& connection) {
    std::vector<uint8_t>& output = connection.framing->output();
    while (!output.empty() && !connection.peerGone) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the process.
        ssize_t sent = ::send(connection.fd, output.data(), output.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            output.erase(output.begin(), output.begin() + sent);
        } else {
            if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                connection.peerGone = true;
            }
            // Unsent bytes stay in output, and runOnce() asks for POLLOUT as long as there are
            // some.
            return;
        }
    }
}

// The single way a connection ends while the server runs. The reason is compared by its text:
// "done" means a normal end and is not logged.
void TcpServer::drop(int fd, const char* reason) {
    auto found = m_kConnections.find(fd);
    if (found == m_kConnections.end()) {
        return;
    }
    if (std::strcmp(reason, "done") != 0) {
        log("%s dropped: %s", found->second->label.c_str(), reason);
    }
    ::close(fd);
    // Copied because erasing the entry destroys the Connection, while the counts below still need
    // its address.
    const std::string address = found->second->address;
    found->second->framing->closed();
    m_kConnections.erase(found);
    if (auto count = m_kPerAddress.find(address); count != m_kPerAddress.end() && --count->second == 0) {
        m_kPerAddress.erase(count);
    }
    if (m_kRefusing.erase(address) > 0) {
        log("%s is below its limit again", address.c_str());
    }
    // Still at or above the cap, as after the limits were lowered, a close does not reopen the
    // listeners.
    if (m_kConnections.size() < m_uCap) {
        resumeListeners();
    }
}

}  // namespace devserver
