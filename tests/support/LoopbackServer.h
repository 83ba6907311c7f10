#pragma once

#include "net/CipherMaterial.h"
#include "support/ReferenceServer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The server's end of real TCP connections on 127.0.0.1, for tests of the
// client socket and what is built on it. Every wait is bounded in real time
// (the kernel moves the bytes); the client's side is stepped frame by frame
// by the test.
namespace loopback {

using Bytes = std::vector<std::uint8_t>;

// One accepted connection, speaking the cipher as a server does: it takes
// the key from the client's first packet, deciphers what the client sends
// and enciphers what it sends with the same key stream.
class ServerConnection {
public:
    ServerConnection(int fd, const CipherMaterial& material);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Writes every byte; false when the peer is gone.
    bool sendRaw(const Bytes& bytes);
    // Exactly `count` bytes, or nothing when they do not arrive in time.
    std::optional<Bytes> readBytes(std::size_t count, int timeoutMs = 2000);
    // Whatever arrives within the wait (empty when nothing does).
    Bytes readAvailable(int timeoutMs);
    // One packet as it came off the wire, by its size field.
    std::optional<Bytes> readWirePacket(int timeoutMs = 2000);
    // One packet of the client, deciphered; nothing when it does not arrive or does not decipher.
    std::optional<ReferenceServer::Packet> receive(int timeoutMs = 2000);
    // Enciphers one packet, advancing the cipher, without sending it.
    Bytes encipher(std::uint16_t main, std::uint16_t sub, const Bytes& payload);
    bool send(std::uint16_t main, std::uint16_t sub, const Bytes& payload);
    // The client closed its end (a read returns 0) within the wait.
    bool waitPeerClosed(int timeoutMs = 2000);
    void close();

    ReferenceServer& cipher() { return m_kCipher; }

private:
    bool waitReadable(int timeoutMs);

    int m_nFd = -1;
    ReferenceServer m_kCipher;
    Bytes m_kBuffered;  // read ahead of what was asked for
};

// A listening socket on 127.0.0.1 and an ephemeral port.
class Listener {
public:
    explicit Listener(int backlog = 16);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    unsigned short port() const { return m_wPort; }
    // The next connection within the wait, or null.
    std::unique_ptr<ServerConnection> accept(const CipherMaterial& material, int timeoutMs = 2000);
    // Accepts one connection and closes it at once; false when none came.
    bool acceptAndClose(int timeoutMs = 2000);
    // Whether a connection waits to be accepted right now.
    bool hasPending(int timeoutMs = 0);

private:
    int acceptFd(int timeoutMs);

    int m_nFd = -1;
    unsigned short m_wPort = 0;
};

// A listener whose accept queue is full: backlog 0 and one connection
// that nobody accepts, so that the kernel drops further attempts' SYNs
// and they stay pending.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    unsigned short port() const { return m_kListener.port(); }
    // Whether a fresh attempt stays pending for `waitMs` (the check the tests rely on).
    bool holdsAttempts(int waitMs = 50);
    // Frees the queue by accepting the filler; a pending attempt then gets in
    // at its next SYN retransmission.
    void release();

private:
    Listener m_kListener{0};
    int m_nFiller = -1;
};

// A port on 127.0.0.1 that nothing listens on.
unsigned short closedPort();

// A first packet of a client whose key stream starts at zero, which is
// where a socket engine that has not sent yet deciphers from. A
// ReferenceServer that receives it sends what such an engine deciphers.
Bytes zeroKeyFirstPacket(const CipherMaterial& material);

}  // namespace loopback
