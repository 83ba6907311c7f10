#pragma once

#include "net/CipherMaterial.h"
#include "support/LoopbackServer.h"
#include "support/ReferenceServer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A logon or game server on 127.0.0.1 that follows a script: for each
// connection it accepts, a table of (expected request → reply packets). A
// connection marked `holdOpen` then stays open for packets the test pushes
// at chosen points, in order, while every further request is recorded,
// until the client closes or the test calls release(). It runs on its own
// thread with bounded waits, while the test steps the client's frames
// until finished(); the outcome is read after join().
class ScriptedLogonPeer {
public:
    using Bytes = loopback::Bytes;
    using Packet = ReferenceServer::Packet;

    struct Exchange {
        // The request to wait for; with `awaitRequest` false the replies go
        // out at once (a request that sends nothing, or server pushes).
        std::uint16_t main = 0;
        std::uint16_t sub = 0;
        std::optional<Bytes> payload;  // the exact bytes expected; none: any
        std::vector<Packet> replies;
        bool awaitRequest = true;
    };

    struct Connection {
        std::vector<Exchange> exchanges;
        // How long to wait for the client to close after the last exchange
        // (with holdOpen: after release()).
        int closeWaitMs = 2000;
        // After the exchanges: serve pushed packets until released or closed.
        bool holdOpen = false;
        // The longest a held connection stays open.
        int holdMs = 30000;
    };

    struct Outcome {
        std::vector<Packet> requests;  // every request received, in order
        std::vector<std::string> mismatches;
        std::vector<bool> closedByClient;  // per connection served
        Bytes extraBytes;                  // what the client sent after its script
    };

    ScriptedLogonPeer(const CipherMaterial& material, std::vector<Connection> script);
    ~ScriptedLogonPeer();
    ScriptedLogonPeer(const ScriptedLogonPeer&) = delete;
    ScriptedLogonPeer& operator=(const ScriptedLogonPeer&) = delete;

    unsigned short port() const { return m_kListener.port(); }
    bool finished() const { return m_bFinished.load(); }

    // Queues a packet for the held connection, sent in push order.
    void push(Packet packet);
    // Ends the hold of the current connection: the pushes still queued go
    // out, then the peer waits for the client to close.
    void release();
    // The requests received so far, safe while the peer runs.
    std::vector<Packet> requestsSoFar() const;
    std::size_t requestCount() const;
    // Waits for the script's end; the outcome is complete then.
    const Outcome& join();

private:
    void run();
    void serve(loopback::ServerConnection& connection, const Connection& script);
    void hold(loopback::ServerConnection& connection, const Connection& script);
    void sendPushes(loopback::ServerConnection& connection);
    void record(const Packet& request);

    CipherMaterial m_kMaterial;
    std::vector<Connection> m_kScript;
    loopback::Listener m_kListener;
    Outcome m_kOutcome;
    std::atomic<bool> m_bFinished{false};
    std::atomic<bool> m_bReleased{false};
    mutable std::mutex m_kMutex;  // guards the pushes and the outcome's requests
    std::deque<Packet> m_kPushes;
    std::thread m_kThread;
};

// One packet of a reply.
inline ReferenceServer::Packet packet(std::uint16_t main, std::uint16_t sub, loopback::Bytes payload = {}) {
    return ReferenceServer::Packet{main, sub, std::move(payload)};
}

// Hex text of bytes, for failure messages.
std::string hexOf(const loopback::Bytes& bytes);
