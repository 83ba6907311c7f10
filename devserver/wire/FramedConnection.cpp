/*
 * Cuts a raw byte stream into deciphered packets for one handler and queues that handler's
 * enciphered replies. receive() appends to m_kInput, consumes each whole packet and keeps a
 * partial one for the next call; send() appends to m_kOutput, which the caller drains. tick() and
 * nextDeadline() work from m_kLastHeard and share one waiting rule. Once a fault is set,
 * receive(), tick() and send() return at once.
 */
#include "devserver/wire/FramedConnection.h"

#include "devserver/support/DevLog.h"
#include "devserver/wire/Packet.h"

namespace devserver {
namespace {

constexpr uint16_t kKeepAliveMain = 0;
constexpr uint16_t kKeepAliveSub = 1;
// Replies a peer leaves unread beyond this mean it does not read: it is dropped
// rather than allowed to grow the server's memory.
constexpr size_t kMaxUnwritten = 1 << 20;

}  // namespace

// The idle limit for the first packet runs from now, because m_kLastHeard starts there.
FramedConnection::FramedConnection(const CipherMaterial& material, std::unique_ptr<PacketHandler> handler,
                                   std::string peerAddress, ConnectionTimes times, Clock::time_point now)
    : m_kCipher(material),
      m_pHandler(std::move(handler)),
      m_kPeer(std::move(peerAddress)),
      m_kTimes(times),
      m_kLastHeard(now) {}

void FramedConnection::receive(std::span<const uint8_t> bytes, Clock::time_point now) {
    if (faulted() || bytes.empty()) {
        return;
    }
    m_kLastHeard = now;
    m_kInput.insert(m_kInput.end(), bytes.begin(), bytes.end());
    size_t at = 0;
    // faulted() has to be tested first: failWith() empties m_kInput, even from a send() inside the
    // handler, and size() - at would then wrap round. Four bytes are enough to read the kind and
    // the size.
    while (!faulted() && m_kInput.size() - at >= 4) {
        const uint8_t* header = m_kInput.data() + at;
        size_t size = static_cast<size_t>(header[2] | header[3] << 8);
        // Accepted once and only before keying; a second one falls through to the kind check,
        // which refuses it.
        if (!m_kCipher.keyed() && !m_bValidated && (header[0] & kMappedOnlyBit) != 0) {
            // The optional validation packet, before the first enciphered one.
            if (size != kValidationSize) {
                failWith("validation packet of " + std::to_string(size) + " bytes");
                break;
            }
            if (m_kInput.size() - at < size) {
                break;
            }
            if (!m_kCipher.validates(std::span<const uint8_t>(header, size))) {
                failWith("validation string does not match");
                break;
            }
            m_bValidated = true;
            at += size;
            continue;
        }
        if (header[0] != kDataKind) {
            failWith("data kind " + std::to_string(header[0]) + " is not 2");
            break;
        }
        // Judged before the body has arrived, so a bad size fails at once instead of waiting for
        // bytes. The lower bound is 12 until the cipher is keyed, then 8.
        if (size < m_kCipher.minimumPacketSize() || size > kMaxPacketSize) {
            failWith("packet size " + std::to_string(size) + " outside " +
                     std::to_string(m_kCipher.minimumPacketSize()) + ".." + std::to_string(kMaxPacketSize));
            break;
        }
        if (m_kInput.size() - at < size) {
            break;
        }
        std::optional<Packet> packet = m_kCipher.decipher(std::span<const uint8_t>(header, size));
        at += size;
        if (!packet) {
            failWith("check code failed");
            break;
        }
        m_bKeepAliveOutstanding = false;
        if (packet->main == kKeepAliveMain && packet->sub == kKeepAliveSub) {
            continue;  // the answer to our keep-alive: hearing it is all that matters
        }
        if (!m_pHandler->onPacket(*packet, *this)) {
            failWith("command " + std::to_string(packet->main) + "/" + std::to_string(packet->sub) +
                     " not understood");
        }
    }
    // One erase drops all consumed packets together. After a fault the input is already empty, and
    // min() makes the count 0.
    m_kInput.erase(m_kInput.begin(), m_kInput.begin() + static_cast<long>(std::min(at, m_kInput.size())));
}

void FramedConnection::tick(Clock::time_point now) {
    if (faulted() || m_bFinished) {
        return;
    }
    Clock::duration quiet = now - m_kLastHeard;
    bool waiting = !m_kInput.empty() || !m_kCipher.keyed() || m_bKeepAliveOutstanding;
    if (waiting) {
        if (quiet >= m_kTimes.idleLimit) {
            failWith(!m_kInput.empty()    ? "incomplete packet, peer silent"
                     : !m_kCipher.keyed() ? "no first packet"
                                          : "keep-alive not answered");
        }
        return;
    }
    if (quiet >= m_kTimes.keepAliveAfter) {
        send(kKeepAliveMain, kKeepAliveSub, {});
        m_bKeepAliveOutstanding = true;
        // The answer gets a full idleLimit from here: with the default times, a peer silent from 0
        // s gets a keep-alive at 10 s and is dropped at 40 s.
        m_kLastHeard = now;
    }
}

Clock::time_point FramedConnection::nextDeadline() const {
    // Has to match the test in tick(), or the caller would wake for the wrong limit.
    bool waiting = !m_kInput.empty() || !m_kCipher.keyed() || m_bKeepAliveOutstanding;
    return m_kLastHeard + (waiting ? m_kTimes.idleLimit : m_kTimes.keepAliveAfter);
}

void FramedConnection::send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    if (faulted() || !m_kCipher.keyed()) {
        return;
    }
    if (payload.size() + kHeaderSize > kMaxPacketSize) {
        log("reply %u/%u of %zu bytes to %s is too large for a packet; not sent", main, sub, payload.size(),
            m_kPeer.c_str());
        return;
    }
    std::vector<uint8_t> wire = m_kCipher.encipher(main, sub, payload);
    m_kOutput.insert(m_kOutput.end(), wire.begin(), wire.end());
    if (m_kOutput.size() > kMaxUnwritten) {
        failWith("peer does not read its replies");
    }
}

void FramedConnection::failWith(std::string reason) {
    // The reason must not be empty, since faulted() tests only this string.
    m_kFault = std::move(reason);
    m_kInput.clear();
}

}  // namespace devserver
