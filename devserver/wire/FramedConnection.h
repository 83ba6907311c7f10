#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "devserver/wire/ConnectionCipher.h"
#include "devserver/wire/PacketChannel.h"

// The framing of one TCP connection without its socket: bytes in, packets to
// the handler, enciphered replies out, keep-alives and time-outs by the clock
// the caller passes. Anything wrong on the wire (a data kind other than 2, a
// size outside 8..16384, a failed check code, a packet left half-sent, replies left unread) ends
// this connection only, with a reason for the log. A client may open with
// the validation packet; it must then carry the shared validation string.
namespace devserver {

using Clock = std::chrono::steady_clock;

struct ConnectionTimes {
    // No byte for this long while a packet is incomplete, or before the
    // first packet, or after an unanswered keep-alive: the connection is dropped.
    Clock::duration idleLimit = std::chrono::seconds(30);
    // A keyed connection quiet for this long is sent a keep-alive.
    Clock::duration keepAliveAfter = std::chrono::seconds(10);
};

class FramedConnection final : public PacketChannel {
public:
    FramedConnection(const CipherMaterial& material, std::unique_ptr<PacketHandler> handler,
                     std::string peerAddress, ConnectionTimes times, Clock::time_point now);

    // Takes bytes read from the socket and handles every whole packet in them.
    void receive(std::span<const uint8_t> bytes, Clock::time_point now);
    // Sends a keep-alive or gives up on a silent peer, as the times say.
    void tick(Clock::time_point now);

    // Bytes waiting to be written; the caller erases what it wrote.
    std::vector<uint8_t>& output() { return m_kOutput; }
    // The connection is to be closed once output() is empty (or at once on a fault).
    bool finished() const { return m_bFinished; }
    bool faulted() const { return !m_kFault.empty(); }
    const std::string& fault() const { return m_kFault; }
    // Tells the handler that the socket is closed; called once, last.
    void closed() { m_pHandler->onConnectionClosed(); }
    // When the peer was last heard from (or last sent a keep-alive).
    Clock::time_point lastHeard() const { return m_kLastHeard; }
    // The next moment tick() may have something to do.
    Clock::time_point nextDeadline() const;

    void send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) override;
    void closeAfterWrite() override { m_bFinished = true; }
    const std::string& peerAddress() const override { return m_kPeer; }

private:
    void failWith(std::string reason);

    ConnectionCipher m_kCipher;
    std::unique_ptr<PacketHandler> m_pHandler;
    std::string m_kPeer;
    ConnectionTimes m_kTimes;
    std::vector<uint8_t> m_kInput;
    std::vector<uint8_t> m_kOutput;
    Clock::time_point m_kLastHeard;
    bool m_bKeepAliveOutstanding = false;
    bool m_bValidated = false;  // a validation packet came first
    bool m_bFinished = false;
    std::string m_kFault;
};

}  // namespace devserver
