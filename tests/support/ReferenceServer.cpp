/*
 * Plays the server's side of a cipher that substitutes bytes through a table, then chains 32-bit
 * words by XOR with a key that changes after each word. Both directions start from the key in the
 * client's first packet and then advance separately. Key and step carry over between packets, so
 * each packet must pass through once and in wire order.
 */
#include "support/ReferenceServer.h"

namespace {

std::uint32_t wordAt(const ReferenceServer::Bytes& b, std::size_t at) {
    // The top byte is widened before the shift, since a value of 128 or more shifted by 24 does
    // not fit an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void putWord(ReferenceServer::Bytes& b, std::size_t at, std::uint32_t w) {
    b[at] = w & 0xFF;
    b[at + 1] = (w >> 8) & 0xFF;
    b[at + 2] = (w >> 16) & 0xFF;
    b[at + 3] = w >> 24;
}

}  // namespace

// Maps the two 16-bit halves separately, keeps what lies above bit 15 of each result and joins
// them again. Callers pass the enciphered word, which both ends can see.
std::uint32_t ReferenceServer::keyMap(std::uint32_t word) const {
    auto half = [this](std::uint32_t v) { return (v * m_material.multiplier + m_material.addend) >> 16; };
    return (half(word & 0xFFFF) + 65536u * half(word >> 16)) ^ m_material.packetKey;
}

std::optional<ReferenceServer::Packet> ReferenceServer::receive(const Bytes& wire) {
    // Eight bytes are the header plus main and sub. The size in bytes 2-3 is little-endian and
    // counts the header too.
    if (wire.size() < 8 || wire[0] != 2 || static_cast<std::size_t>(wire[2] | wire[3] << 8) != wire.size()) {
        return std::nullopt;
    }
    // The enciphered stream is bytes 4.. of the packet as the client built
    // it; the first packet has the plain key wedged in at 8-11.
    Bytes stream(wire.begin() + 4, wire.end());
    if (!m_hasKey) {
        if (wire.size() < 12) {
            return std::nullopt;
        }
        m_initialKey = wordAt(wire, 8);
        m_receiveKey = m_sendKey = m_initialKey;
        m_hasKey = true;
        // Wire offset 8 is stream offset 4. Taking the key out closes the gap, so the words line
        // up as they were enciphered.
        stream.erase(stream.begin() + 4, stream.begin() + 8);
    }
    const std::size_t plainLength = stream.size();
    const std::size_t missing = (4 - plainLength % 4) % 4;
    // What the client enciphered from its zero padding is the key's top bytes.
    std::uint32_t key = m_receiveKey;
    for (std::size_t at = 0; at < plainLength; at += 4) {
        if (at + 4 > plainLength) {
            // With 6 bytes, 2 are missing and key bytes 2 and 3 are added. The last word then
            // equals the client's in full, and so does the key derived from it.
            for (std::size_t j = 0; j < missing; ++j) {
                stream.push_back((key >> (8 * (4 - missing + j))) & 0xFF);
            }
        }
        const std::uint32_t enciphered = wordAt(stream, at);
        putWord(stream, at, enciphered ^ key);
        key = keyMap(enciphered);
    }
    m_receiveKey = key;
    stream.resize(plainLength);

    // The check byte brings the plain bytes to a multiple of 256: a plain sum of 300 needs 212,
    // making 512. Key and step have already advanced when this fails.
    unsigned sum = wire[1];
    for (auto& byte : stream) {
        byte = static_cast<std::uint8_t>(m_material.receiveTable[byte] - m_receiveStep);
        m_receiveStep = static_cast<std::uint8_t>(m_receiveStep + 3);
        sum += byte;
    }
    if (sum % 256 != 0) {
        return std::nullopt;
    }
    Packet packet;
    packet.main = static_cast<std::uint16_t>(stream[0] | stream[1] << 8);
    packet.sub = static_cast<std::uint16_t>(stream[2] | stream[3] << 8);
    packet.payload.assign(stream.begin() + 4, stream.end());
    return packet;
}

ReferenceServer::Bytes ReferenceServer::send(std::uint16_t main, std::uint16_t sub, const Bytes& payload) {
    Bytes plain = {static_cast<std::uint8_t>(main & 0xFF), static_cast<std::uint8_t>(main >> 8),
                   static_cast<std::uint8_t>(sub & 0xFF), static_cast<std::uint8_t>(sub >> 8)};
    plain.insert(plain.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    Bytes stream;
    for (std::uint8_t byte : plain) {
        sum += byte;
        // The step is added before the lookup here, while receive() subtracts it after the lookup.
        stream.push_back(m_material.sendTable[static_cast<std::uint8_t>(byte + m_sendStep)]);
        m_sendStep = static_cast<std::uint8_t>(m_sendStep + 3);
    }
    // Rounds up to whole words, 6 bytes to 8. The padding shapes the next key but is cut off again
    // before sending.
    stream.resize((stream.size() + 3) / 4 * 4, 0);
    for (std::size_t at = 0; at < stream.size(); at += 4) {
        const std::uint32_t enciphered = wordAt(stream, at) ^ m_sendKey;
        putWord(stream, at, enciphered);
        m_sendKey = keyMap(enciphered);
    }
    stream.resize(plain.size());
    const std::size_t size = stream.size() + 4;
    // The outer modulo turns 256 into 0 when the sum is already a multiple of 256.
    Bytes wire = {2, static_cast<std::uint8_t>((256 - sum % 256) % 256),
                  static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)};
    wire.insert(wire.end(), stream.begin(), stream.end());
    return wire;
}
