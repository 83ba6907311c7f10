/*
 * Plays the server's side of loopback TCP connections with plain POSIX sockets. A Listener accepts
 * a descriptor and hands it to a ServerConnection, which closes it in the end. Reads pass through
 * one buffer, so bytes that arrive early wait there for the next call, and whole packets go on to
 * the cipher object. FullListener and closedPort provide the two cases in which a client cannot
 * connect.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace loopback {
namespace {

sockaddr_in loopbackAddress(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A signal restarts the poll instead of counting as a timeout. True can also mean a hang-up or an
// error on the socket, so the read that follows has to tell data from the end of the connection.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

ServerConnection::ServerConnection(int fd, const CipherMaterial& material) : m_nFd(fd), m_kCipher(material) {}

ServerConnection::~ServerConnection() {
    close();
}

bool ServerConnection::sendRaw(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed peer into an error return; otherwise SIGPIPE would by default end the test
        // process.
        const ssize_t n = ::send(m_nFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool ServerConnection::waitReadable(int timeoutMs) {
    return m_nFd >= 0 && waitFor(m_nFd, POLLIN, timeoutMs);
}

std::optional<Bytes> ServerConnection::readBytes(std::size_t count, int timeoutMs) {
    // One deadline covers all the reads, so a peer that trickles bytes cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_kBuffered.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Time that has run out must return before the poll, because a negative timeout would make
        // it wait for ever.
        if (left.count() <= 0 || !waitReadable(static_cast<int>(left.count()))) {
            return std::nullopt;
        }
        std::uint8_t chunk[65536];
        const ssize_t n = recv(m_nFd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return std::nullopt;
        }
        m_kBuffered.insert(m_kBuffered.end(), chunk, chunk + n);
    }
    // Only `count` bytes leave the buffer: if 4 are asked for and 10 arrived, 6 stay for the next
    // read. On a timeout everything read so far stays as well.
    Bytes taken(m_kBuffered.begin(), m_kBuffered.begin() + static_cast<long>(count));
    m_kBuffered.erase(m_kBuffered.begin(), m_kBuffered.begin() + static_cast<long>(count));
    return taken;
}

Bytes ServerConnection::readAvailable(int timeoutMs) {
    // Bytes already buffered are returned at once, without waiting for or reading more.
    if (m_kBuffered.empty() && waitReadable(timeoutMs)) {
        std::uint8_t chunk[65536];
        const ssize_t n = recv(m_nFd, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_kBuffered.insert(m_kBuffered.end(), chunk, chunk + n);
        }
    }
    Bytes taken;
    taken.swap(m_kBuffered);
    return taken;
}

std::optional<Bytes> ServerConnection::readWirePacket(int timeoutMs) {
    std::optional<Bytes> header = readBytes(4, timeoutMs);
    if (!header) {
        return std::nullopt;
    }
    // The size is little-endian and includes the four header bytes: 12, 0 means 12, so 8 more are
    // read. A size below 4 would make that subtraction wrap round, so the bare header is returned
    // instead.
    const std::size_t size = (*header)[2] | (*header)[3] << 8;
    if (size < 4) {
        return header;
    }
    std::optional<Bytes> rest = readBytes(size - 4, timeoutMs);
    if (!rest) {
        return std::nullopt;
    }
    header->insert(header->end(), rest->begin(), rest->end());
    return header;
}

std::optional<ReferenceServer::Packet> ServerConnection::receive(int timeoutMs) {
    std::optional<Bytes> wire = readWirePacket(timeoutMs);
    if (!wire) {
        return std::nullopt;
    }
    return m_kCipher.receive(*wire);
}

// Kept apart from sending so that a test can split or join the wire bytes and pass them to sendRaw
// itself.
Bytes ServerConnection::encipher(std::uint16_t main, std::uint16_t sub, const Bytes& payload) {
    return m_kCipher.send(main, sub, payload);
}

bool ServerConnection::send(std::uint16_t main, std::uint16_t sub, const Bytes& payload) {
    return sendRaw(encipher(main, sub, payload));
}

bool ServerConnection::waitPeerClosed(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 10 ms so that the deadline is checked again between them.
        if (!waitReadable(10)) {
            continue;
        }
        std::uint8_t chunk[4096];
        const ssize_t n = recv(m_nFd, chunk, sizeof chunk, 0);
        // A reset counts as closed too, since a peer that closes with unread data sends one
        // instead of an orderly end. Data that arrives before the close is kept for later reads.
        if (n == 0 || (n < 0 && errno == ECONNRESET)) {
            return true;
        }
        if (n > 0) {
            m_kBuffered.insert(m_kBuffered.end(), chunk, chunk + n);
        }
    }
    return false;
}

void ServerConnection::close() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        // The -1 makes a second close harmless, such as the destructor's after an explicit call,
        // and makes waitReadable return false.
        m_nFd = -1;
    }
}

Listener::Listener(int backlog) {
    m_nFd = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(m_nFd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    // Port 0 lets the kernel choose a free port; getsockname reads the choice back after the bind.
    sockaddr_in address = loopbackAddress(0);
    if (bind(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_nFd, backlog) != 0) {
        ::close(m_nFd);
        // After a failure the port stays 0 and each accept call gives up at once.
        m_nFd = -1;
        return;
    }
    socklen_t length = sizeof address;
    getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_wPort = ntohs(address.sin_port);
}

Listener::~Listener() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
    }
}

int Listener::acceptFd(int timeoutMs) {
    if (m_nFd < 0 || !waitFor(m_nFd, POLLIN, timeoutMs)) {
        return -1;
    }
    return ::accept(m_nFd, nullptr, nullptr);
}

std::unique_ptr<ServerConnection> Listener::accept(const CipherMaterial& material, int timeoutMs) {
    const int fd = acceptFd(timeoutMs);
    return fd < 0 ? nullptr : std::make_unique<ServerConnection>(fd, material);
}

bool Listener::acceptAndClose(int timeoutMs) {
    const int fd = acceptFd(timeoutMs);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool Listener::hasPending(int timeoutMs) {
    return m_nFd >= 0 && waitFor(m_nFd, POLLIN, timeoutMs);
}

FullListener::FullListener() {
    // The listener member is already listening here, and the kernel completes this handshake
    // without an accept. The blocking connect therefore returns and leaves the one connection
    // sitting in the queue.
    m_nFiller = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress(port());
    ::connect(m_nFiller, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

FullListener::~FullListener() {
    release();
}

bool FullListener::holdsAttempts(int waitMs) {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopbackAddress(port());
    const int started = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A non-blocking connect becomes writable once it has succeeded or failed, so no POLLOUT
    // within the wait means the attempt is still undecided.
    const bool pending = started < 0 && errno == EINPROGRESS && !waitFor(probe, POLLOUT, waitMs);
    ::close(probe);
    return pending;
}

void FullListener::release() {
    if (m_nFiller >= 0) {
        // Takes the filler out of the queue before its client end is closed. The -1 below lets the
        // destructor call this again without accepting a connection that belongs to the test.
        m_kListener.acceptAndClose(500);
        ::close(m_nFiller);
        m_nFiller = -1;
    }
}

unsigned short closedPort() {
    // The listener is destroyed on return, after its port number has been read, which leaves a
    // port that was free a moment ago.
    Listener unused;
    return unused.port();
}

Bytes zeroKeyFirstPacket(const CipherMaterial& material) {
    // Main 0, sub 0, no payload, key 0: the four command bytes are only
    // mapped (steps 0, 3, 6, 9), their plaintext sum is 0 and the XOR with
    // a zero key changes nothing.
    return {2,
            0,
            12,
            0,
            material.sendTable[0],
            material.sendTable[3],
            material.sendTable[6],
            material.sendTable[9],
            0,
            0,
            0,
            0};
}

}  // namespace loopback
