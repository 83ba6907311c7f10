/*
 * Plays a scripted server on its own thread, one connection after another, comparing requests with
 * the script and sending the replies. Differences are collected as text in the outcome instead of
 * stopping the test from this thread. The mutex covers the request list and the queued pushes,
 * which the test may use during the run; the other outcome fields are written without it and are
 * to be read after join().
 */
#include "support/ScriptedLogonPeer.h"

#include <chrono>
#include <cstdio>

ScriptedLogonPeer::ScriptedLogonPeer(const CipherMaterial& material, std::vector<Connection> script)
    : m_kMaterial(material), m_kScript(std::move(script)) {
    // Started in the body, when all members are built, because run() uses the listener and the
    // script at once.
    m_kThread = std::thread([this] { run(); });
}

ScriptedLogonPeer::~ScriptedLogonPeer() {
    // A std::thread destroyed while joinable ends the program, so this waits until the script has
    // played out or timed out.
    join();
}

const ScriptedLogonPeer::Outcome& ScriptedLogonPeer::join() {
    // Makes repeated calls fine: after the first, the same outcome is returned without waiting.
    if (m_kThread.joinable()) {
        m_kThread.join();
    }
    return m_kOutcome;
}

void ScriptedLogonPeer::run() {
    for (size_t i = 0; i < m_kScript.size(); ++i) {
        std::unique_ptr<loopback::ServerConnection> connection = m_kListener.accept(m_kMaterial, 5000);
        if (connection == nullptr) {
            m_kOutcome.mismatches.push_back("connection " + std::to_string(i) + " never came");
            break;
        }
        serve(*connection, m_kScript[i]);
    }
    // Set after an early break too, so it means that the thread is done, not that the script
    // matched.
    m_bFinished = true;
}

void ScriptedLogonPeer::serve(loopback::ServerConnection& connection, const Connection& script) {
    for (const Exchange& exchange : script.exchanges) {
        // Without awaitRequest the replies go out at once, which lets the server speak first.
        if (exchange.awaitRequest) {
            std::optional<Packet> request = connection.receive(5000);
            if (!request) {
                m_kOutcome.mismatches.push_back("no request " + std::to_string(exchange.main) + "/" +
                                                std::to_string(exchange.sub) + " arrived");
                // Keeps one entry for each served connection, in script order, on this early exit
                // as well.
                m_kOutcome.closedByClient.push_back(false);
                return;
            }
            record(*request);
            // A wrong request is only noted. Its replies are still sent, so the exchange goes on
            // and later differences show too. Payloads are compared only when the numbers match
            // and the script gives one.
            if (request->main != exchange.main || request->sub != exchange.sub) {
                m_kOutcome.mismatches.push_back(
                    "expected request " + std::to_string(exchange.main) + "/" + std::to_string(exchange.sub) +
                    ", got " + std::to_string(request->main) + "/" + std::to_string(request->sub));
            } else if (exchange.payload && *exchange.payload != request->payload) {
                m_kOutcome.mismatches.push_back(
                    "request " + std::to_string(exchange.main) + "/" + std::to_string(exchange.sub) +
                    ": expected " + hexOf(*exchange.payload) + ", got " + hexOf(request->payload));
            }
        }
        for (const Packet& reply : exchange.replies) {
            connection.send(reply.main, reply.sub, reply.payload);
        }
    }
    if (script.holdOpen) {
        hold(connection, script);
        // Reset so that one release() does not also end the hold of the next connection.
        m_bReleased = false;
    }
    m_kOutcome.closedByClient.push_back(connection.waitPeerClosed(script.closeWaitMs));
    // Whatever the client sent beyond the script is kept as raw bytes, not deciphered.
    const Bytes extra = connection.readAvailable(0);
    m_kOutcome.extraBytes.insert(m_kOutcome.extraBytes.end(), extra.begin(), extra.end());
}

void ScriptedLogonPeer::hold(loopback::ServerConnection& connection, const Connection& script) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.holdMs);
    while (!m_bReleased.load() && std::chrono::steady_clock::now() < deadline) {
        sendPushes(connection);
        // The header is taken only once all of it is there, so a short wait never splits a packet.
        std::optional<Bytes> header = connection.readBytes(4, 5);
        if (!header) {
            // No header means either a quiet client or a closed connection; only the second ends
            // the hold early.
            if (connection.waitPeerClosed(1)) {
                return;
            }
            continue;
        }
        // The size includes the 4 header bytes: bytes 4 and 1 give 4 + 256 = 260, leaving 256 to
        // read.
        const std::size_t size = (*header)[2] | (*header)[3] << 8;
        Bytes wire = *header;
        if (size > 4) {
            std::optional<Bytes> rest = connection.readBytes(size - 4, 5000);
            if (!rest) {
                m_kOutcome.mismatches.push_back("a request was cut short");
                return;
            }
            wire.insert(wire.end(), rest->begin(), rest->end());
        }
        // Each packet has to pass through the cipher, even unscripted ones, or the key stream
        // would fall behind the client's.
        std::optional<Packet> request = connection.cipher().receive(wire);
        if (!request) {
            m_kOutcome.mismatches.push_back("a request did not decipher");
            return;
        }
        record(*request);
    }
    // Sends what was queued after the last pass, such as a push() directly followed by release().
    sendPushes(connection);
}

void ScriptedLogonPeer::sendPushes(loopback::ServerConnection& connection) {
    std::deque<Packet> pushes;
    {
        std::lock_guard<std::mutex> lock(m_kMutex);
        // Swapping the queue out keeps the lock short, so push() and requestsSoFar() do not wait
        // for the sending.
        pushes.swap(m_kPushes);
    }
    for (const Packet& pushed : pushes) {
        connection.send(pushed.main, pushed.sub, pushed.payload);
    }
}

void ScriptedLogonPeer::record(const Packet& request) {
    std::lock_guard<std::mutex> lock(m_kMutex);
    m_kOutcome.requests.push_back(request);
}

void ScriptedLogonPeer::push(Packet packet) {
    std::lock_guard<std::mutex> lock(m_kMutex);
    m_kPushes.push_back(std::move(packet));
}

void ScriptedLogonPeer::release() {
    m_bReleased = true;
}

// Returns a copy, since the peer's thread may add requests while the caller reads.
std::vector<ScriptedLogonPeer::Packet> ScriptedLogonPeer::requestsSoFar() const {
    std::lock_guard<std::mutex> lock(m_kMutex);
    return m_kOutcome.requests;
}

std::size_t ScriptedLogonPeer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_kMutex);
    return m_kOutcome.requests.size();
}

std::string hexOf(const loopback::Bytes& bytes) {
    std::string text;
    char digits[4];
    for (std::uint8_t byte : bytes) {
        // Two digits for each byte, so 10 gives 0a and the text stays aligned.
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}
