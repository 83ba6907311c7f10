/*
 * Speaks the client's half of a framed, enciphered protocol over one blocking loopback socket.
 * Outgoing packets go through encipher and then sendRaw; incoming bytes gather in a pending buffer
 * until receive can cut out a whole frame and pass it to decipher. Each direction keeps its own
 * step and running key, and both carry on from packet to packet, so frames must be sent in the
 * order they were enciphered and deciphered in the order they arrived. connect resets all of that
 * state, and the first packet enciphered afterwards sets the starting key for both directions.
 */
#include "support/WireTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

using devserver::Packet;

namespace {

// Reads four bytes as a little-endian word; the top byte is widened first, because shifting it as
// an int could reach the sign bit.
uint32_t word(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void setWord(std::vector<uint8_t>& b, size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(w >> (8 * i));
    }
}

}  // namespace

WireTestClient::WireTestClient(const devserver::CipherMaterial& material) : m_kMaterial(material) {}

WireTestClient::~WireTestClient() {
    close();
}

bool WireTestClient::connect(int port, const char* from) {
    close();
    m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from != nullptr) {
        // The source port stays zero, so the system picks a free one and only the address is
        // fixed.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
            bind(m_nFd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            return false;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With the sent count back at zero, the next encipher call picks and announces a new key;
    // leftover steps or bytes would garble the new connection.
    m_cbSendStep = m_cbReceiveStep = 0;
    m_dwSendKey = m_dwReceiveKey = 0;
    m_dwSent = 0;
    m_kPending.clear();
    return m_nFd >= 0 && ::connect(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void WireTestClient::close() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
}

// Maps the two halves of an enciphered word separately. Since the input is what travels on the
// wire, both ends can derive the same next key.
uint32_t WireTestClient::nextKey(uint32_t w) const {
    auto map = [this](uint32_t v) {
        return ((v & 0xFFFF) * m_kMaterial.multiplier + m_kMaterial.addend) >> 16;
    };
    return (map(w) | map(w >> 16) << 16) ^ m_kMaterial.packetKey;
}

std::vector<uint8_t> WireTestClient::encipher(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    size_t size = 8 + payload.size();
    // The key stream works on whole words after the 4-byte header. A 3-byte payload gives size 11,
    // so 7 bytes need 1 of padding.
    size_t padding = (4 - (size - 4) % 4) % 4;
    std::vector<uint8_t> b(size + padding, 0);
    b[4] = static_cast<uint8_t>(main);
    b[5] = static_cast<uint8_t>(main >> 8);
    b[6] = static_cast<uint8_t>(sub);
    b[7] = static_cast<uint8_t>(sub >> 8);
    std::copy(payload.begin(), payload.end(), b.begin() + 8);
    uint8_t sum = 0;
    for (size_t i = 4; i < size; ++i) {
        // The sum must take the plain byte before the table replaces it; padding is neither summed
        // nor mapped.
        sum = static_cast<uint8_t>(sum + b[i]);
        b[i] = m_kMaterial.sendTable[static_cast<uint8_t>(b[i] + m_cbSendStep)];
        m_cbSendStep = static_cast<uint8_t>(m_cbSendStep + 3);
    }
    b[0] = 2;
    // Chosen so that this byte plus all plain bytes wraps to zero, which is the test decipher
    // makes on incoming packets.
    b[1] = static_cast<uint8_t>(256 - sum);
    b[2] = static_cast<uint8_t>(size);
    b[3] = static_cast<uint8_t>(size >> 8);
    bool first = m_dwSent == 0;
    uint32_t key = m_dwSendKey;
    if (first) {
        auto map = [this](uint32_t v) {
            return ((v & 0xFFFF) * m_kMaterial.multiplier + m_kMaterial.addend) >> 16;
        };
        // The seed is the clock in whole seconds, so connections whose first packets fall in the
        // same second share a key.
        key = (map(static_cast<uint32_t>(std::time(nullptr)) % 65536) | map(0) << 16) ^ m_kMaterial.packetKey;
        m_dwReceiveKey = key;
    }
    uint32_t initial = key;
    for (size_t at = 4; at < b.size(); at += 4) {
        uint32_t enciphered = word(b, at) ^ key;
        setWord(b, at, enciphered);
        key = nextKey(enciphered);
    }
    m_dwSendKey = key;
    // The padding has done its work in the key chain and is not sent.
    b.resize(size);
    if (first) {
        // The key goes in after enciphering, in clear and outside the checksum, so the size field
        // has to be rewritten: an 11-byte packet becomes 15.
        std::vector<uint8_t> keyBytes(4);
        setWord(keyBytes, 0, initial);
        b.insert(b.begin() + 8, keyBytes.begin(), keyBytes.end());
        size += 4;
        b[2] = static_cast<uint8_t>(size);
        b[3] = static_cast<uint8_t>(size >> 8);
    }
    ++m_dwSent;
    return b;
}

bool WireTestClient::sendRaw(std::span<const uint8_t> bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // signal that would end the test process.
        ssize_t sent = ::send(m_nFd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        at += static_cast<size_t>(sent);
    }
    return true;
}

bool WireTestClient::send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    return sendRaw(encipher(main, sub, payload));
}

std::optional<Packet> WireTestClient::decipher(std::vector<uint8_t> b) {
    size_t size = b.size();
    size_t padding = (4 - size % 4) % 4;
    b.resize(size + padding, 0);
    for (size_t at = 4; at < b.size(); at += 4) {
        // The sender's padding was zero, and zero XOR key is the key itself, so the bytes left off
        // the wire are rebuilt from the key. With size 10, bytes 2 and 3 of the last word are
        // filled in.
        if (at + 4 == b.size()) {
            for (size_t i = 4 - padding; i < 4; ++i) {
                b[at + i] = static_cast<uint8_t>(m_dwReceiveKey >> (8 * i));
            }
        }
        // Must be taken before the word is deciphered in place, as the chain runs on enciphered
        // words.
        uint32_t next = nextKey(word(b, at));
        setWord(b, at, word(b, at) ^ m_dwReceiveKey);
        m_dwReceiveKey = next;
    }
    uint8_t sum = b[1];
    for (size_t i = 4; i < size; ++i) {
        b[i] = static_cast<uint8_t>(m_kMaterial.receiveTable[b[i]] - m_cbReceiveStep);
        m_cbReceiveStep = static_cast<uint8_t>(m_cbReceiveStep + 3);
        sum = static_cast<uint8_t>(sum + b[i]);
    }
    if (sum != 0) {
        return std::nullopt;
    }
    Packet packet;
    packet.main = static_cast<uint16_t>(b[4] | b[5] << 8);
    packet.sub = static_cast<uint16_t>(b[6] | b[7] << 8);
    packet.payload.assign(b.begin() + 8, b.begin() + static_cast<long>(size));
    return packet;
}

std::optional<Packet> WireTestClient::receive(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (m_kPending.size() >= 8) {
            size_t size = m_kPending[2] | m_kPending[3] << 8;
            // A bad header stays in the buffer, so later calls fail too until connect clears it.
            if (m_kPending[0] != 2 || size < 8 || size > 16384) {
                return std::nullopt;
            }
            if (m_kPending.size() >= size) {
                std::vector<uint8_t> raw(m_kPending.begin(), m_kPending.begin() + static_cast<long>(size));
                m_kPending.erase(m_kPending.begin(), m_kPending.begin() + static_cast<long>(size));
                std::optional<Packet> packet = decipher(std::move(raw));
                if (packet && packet->main == 0 && packet->sub == 1) {
                    ++m_nKeepAlives;
                    // Echoes the payload and keeps waiting under the same deadline.
                    send(0, 1, packet->payload);
                    continue;
                }
                return packet;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd polled{m_nFd, POLLIN, 0};
        if (left.count() <= 0 || poll(&polled, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        uint8_t buffer[4096];
        ssize_t got = ::recv(m_nFd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return std::nullopt;
        }
        m_kPending.insert(m_kPending.end(), buffer, buffer + got);
    }
}

// The time-out applies to each packet, not to the whole wait, and packets already gathered are
// dropped if the wanted one never comes.
std::vector<Packet> WireTestClient::receiveUntil(uint16_t main, uint16_t sub) {
    std::vector<Packet> packets;
    while (std::optional<Packet> packet = receive()) {
        packets.push_back(*packet);
        if (packet->main == main && packet->sub == sub) {
            return packets;
        }
    }
    return {};
}

// Discards whatever arrives while waiting, so receive cannot be used on this connection afterwards
// without losing its place. A receive error counts as closed too.
bool WireTestClient::closedByServer(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd polled{m_nFd, POLLIN, 0};
        if (left.count() <= 0 || poll(&polled, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        uint8_t buffer[4096];
        ssize_t got = ::recv(m_nFd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return true;
        }
    }
}
