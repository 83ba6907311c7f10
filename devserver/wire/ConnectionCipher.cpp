/*
 * Turns a command pair and payload into a wire packet and back. When enciphering, the bytes first
 * go through a substitution table shifted by a running step, then 32-bit words are XORed with a
 * key that changes after each word; decipher() undoes the two layers in reverse order. Key and
 * step are kept per direction and carry over between packets, so packets must be processed once
 * and in wire order. The first packet deciphered supplies the starting key for both directions.
 */
#include "devserver/wire/ConnectionCipher.h"

namespace devserver {
namespace {

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

void putWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

// Bytes needed to fill the last word after the 4 leading bytes, which are not enciphered: size 10
// leaves 6, so 2 are needed, and size 12 needs none. `size` must be at least 4.
size_t paddingOf(size_t size) {
    return (4 - (size - 4) % 4) % 4;
}

}  // namespace

std::optional<Packet> ConnectionCipher::decipher(std::span<const uint8_t> wire) {
    if (wire.size() < minimumPacketSize()) {
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    if (!m_bKeyed) {
        // The first packet: its plain key sits between the commands and the payload.
        data.assign(wire.begin(), wire.begin() + 8);
        // Leaving out the 4 key bytes gives this packet the same layout as later ones, so the code
        // below serves both.
        data.insert(data.end(), wire.begin() + 12, wire.end());
        uint32_t key = static_cast<uint32_t>(wire[8]) | static_cast<uint32_t>(wire[9]) << 8 |
                       static_cast<uint32_t>(wire[10]) << 16 | static_cast<uint32_t>(wire[11]) << 24;
        m_dwReceiveKey = key;
        m_dwSendKey = key;
        m_bKeyed = true;
    } else {
        data.assign(wire.begin(), wire.end());
    }

    const size_t size = data.size();
    const size_t padding = paddingOf(size);
    data.resize(size + padding, 0);
    for (size_t offset = 4; offset < data.size(); offset += 4) {
        if (offset + 4 == data.size()) {
            // The sender enciphered zero padding it did not send: those bytes
            // were the key's most significant bytes.
            for (size_t i = 4 - padding; i < 4; ++i) {
                // Zero XORed with the key is the key itself, so these bytes can be rebuilt from
                // it. nextKey() needs the complete enciphered word; a wrong byte here would spoil
                // the key for the next packet. With padding 1, only byte 3 is filled, from the
                // key's top 8 bits.
                data[offset + i] = static_cast<uint8_t>(m_dwReceiveKey >> (8 * i));
            }
        }
        uint32_t enciphered = wordAt(data, offset);
        putWord(data, offset, enciphered ^ m_dwReceiveKey);
        // The next key derives from the enciphered word, which both ends see, and not from the
        // plain one.
        m_dwReceiveKey = m_kMaterial.nextKey(enciphered);
    }

    // The sender stored the negated sum of the plain bytes in byte 1, so adding it to them gives 0
    // modulo 256.
    uint8_t sum = data[1];
    for (size_t i = 4; i < size; ++i) {
        data[i] = static_cast<uint8_t>(m_kMaterial.receiveTable[data[i]] - m_cbReceiveStep);
        // The step advances for the real bytes only, never for padding, and wraps at 256: 254 is
        // followed by 1.
        m_cbReceiveStep = static_cast<uint8_t>(m_cbReceiveStep + 3);
        sum = static_cast<uint8_t>(sum + data[i]);
    }
    // The receive key and step have already advanced by now, even for a packet that is refused.
    if (sum != 0) {
        return std::nullopt;
    }
    Packet packet;
    packet.main = static_cast<uint16_t>(data[4] | data[5] << 8);
    packet.sub = static_cast<uint16_t>(data[6] | data[7] << 8);
    packet.payload.assign(data.begin() + 8, data.begin() + static_cast<long>(size));
    return packet;
}

// Checks a packet enciphered with the table alone, without key or step. Being const, it leaves the
// connection's state as it was, so it can be tried before decipher().
bool ConnectionCipher::validates(std::span<const uint8_t> wire) const {
    if (wire.size() != kValidationSize) {
        return false;
    }
    std::vector<uint8_t> plain(wire.begin(), wire.end());
    uint8_t sum = plain[1];
    for (size_t i = 4; i < plain.size(); ++i) {
        plain[i] = m_kMaterial.receiveTable[plain[i]];
        sum = static_cast<uint8_t>(sum + plain[i]);
    }
    // Besides the checksum, the command must be main 0 and sub 2, both little-endian.
    if (sum != 0 || plain[4] != 0 || plain[5] != 0 || plain[6] != 2 || plain[7] != 0) {
        return false;
    }
    // 64 UTF-16LE code units: the string's characters, then zeros.
    for (size_t unit = 0; unit < 64; ++unit) {
        uint8_t expected =
            unit < m_kMaterial.validation.size() ? static_cast<uint8_t>(m_kMaterial.validation[unit]) : 0;
        if (plain[8 + 2 * unit] != expected || plain[9 + 2 * unit] != 0) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> ConnectionCipher::encipher(uint16_t main, uint16_t sub,
                                                std::span<const uint8_t> payload) {
    const size_t size = kHeaderSize + payload.size();
    const size_t padding = paddingOf(size);
    std::vector<uint8_t> data(size + padding, 0);
    data[4] = static_cast<uint8_t>(main);
    data[5] = static_cast<uint8_t>(main >> 8);
    data[6] = static_cast<uint8_t>(sub);
    data[7] = static_cast<uint8_t>(sub >> 8);
    std::copy(payload.begin(), payload.end(), data.begin() + 8);

    uint8_t sum = 0;
    for (size_t i = 4; i < size; ++i) {
        sum = static_cast<uint8_t>(sum + data[i]);
        // The cast wraps the sum to 0 to 255, a valid table index. The checksum line comes first
        // because it needs the plain byte.
        data[i] = m_kMaterial.sendTable[static_cast<uint8_t>(data[i] + m_cbSendStep)];
        m_cbSendStep = static_cast<uint8_t>(m_cbSendStep + 3);
    }
    data[0] = kDataKind;
    data[1] = static_cast<uint8_t>(-sum);
    // The length field has 16 bits and excludes the padding, so header and payload together must
    // stay below 65536 bytes.
    data[2] = static_cast<uint8_t>(size);
    data[3] = static_cast<uint8_t>(size >> 8);

    for (size_t offset = 4; offset < data.size(); offset += 4) {
        uint32_t enciphered = wordAt(data, offset) ^ m_dwSendKey;
        putWord(data, offset, enciphered);
        m_dwSendKey = m_kMaterial.nextKey(enciphered);
    }
    // The padding is dropped only after its word has advanced the send key; decipher() rebuilds
    // those bytes from its own copy of the key.
    data.resize(size);
    return data;
}

}  // namespace devserver
