/*
 * Plays the server side of a scripted dialogue on its own thread, so that a client can be tested
 * over a real loopback connection. The constructor starts the thread, which accepts one connection
 * for each script entry and works through its exchanges in order. Whatever differs from the script
 * is written to the outcome as text instead of stopping the test. The thread fills the outcome
 * without a lock, so it is to be read through join(), which waits for the thread first.
 */
#include "ScriptedLogonPeer.h"

#include <cstdio>

ScriptedLogonPeer::ScriptedLogonPeer(const CipherMaterial& material, std::vector<Connection> script)
    : m_kMaterial(material), m_kScript(std::move(script)) {
    // Started in the body, not in the initializer list, so that material and script are in place
    // before run() reads them.
    m_kThread = std::thread([this] { run(); });
}

ScriptedLogonPeer::~ScriptedLogonPeer() {
    join();
}

const ScriptedLogonPeer::Outcome& ScriptedLogonPeer::join() {
    // The destructor joins again after a test has done so; joining a thread that is no longer
    // joinable would throw.
    if (m_kThread.joinable()) {
        m_kThread.join();
    }
    return m_kOutcome;
}

void ScriptedLogonPeer::run() {
    for (size_t i = 0; i < m_kScript.size(); ++i) {
        std::unique_ptr<loopback::ServerConnection> connection = m_kListener.accept(m_kMaterial, 5000);
        if (connection == nullptr) {
            // The later connections are given up too, otherwise each would cost another
            // five-second wait.
            m_kOutcome.mismatches.push_back("connection " + std::to_string(i) + " never came");
            break;
        }
        serve(*connection, m_kScript[i]);
    }
    // Also reached after the early break, so it means that the thread is done, not that the whole
    // script was served.
    m_bFinished = true;
}

void ScriptedLogonPeer::serve(loopback::ServerConnection& connection, const Connection& script) {
    for (const Exchange& exchange : script.exchanges) {
        if (exchange.awaitRequest) {
            std::optional<Packet> request = connection.receive(5000);
            if (!request) {
                m_kOutcome.mismatches.push_back("no request " + std::to_string(exchange.main) + "/" +
                                                std::to_string(exchange.sub) + " arrived");
                // Keeps one entry for each accepted connection, so that the index in
                // closedByClient still matches the script.
                m_kOutcome.closedByClient.push_back(false);
                return;
            }
            m_kOutcome.requests.push_back(*request);
            if (request->main != exchange.main || request->sub != exchange.sub) {
                // A wrong request is noted but still gets its scripted replies, so the client is
                // not left waiting and later differences show up as well.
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
    m_kOutcome.closedByClient.push_back(connection.waitPeerClosed(script.closeWaitMs));
    // Read after the close wait, so this holds what the client sent beyond the scripted requests.
    const Bytes extra = connection.readAvailable(0);
    m_kOutcome.extraBytes.insert(m_kOutcome.extraBytes.end(), extra.begin(), extra.end());
}

std::string hexOf(const loopback::Bytes& bytes) {
    std::string text;
    // Two hex digits and the terminator need three bytes.
    char digits[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}
