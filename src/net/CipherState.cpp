/*
 * Enciphers outgoing packets and deciphers incoming ones in place, leaving the first 4 header
 * bytes outside the cipher. Sending sums the plain bytes, substitutes them through a table and
 * then XORs them word by word; receiving undoes the XOR first and the substitution second. Keys
 * and steps carry over from packet to packet, so packets must pass through in stream order, and
 * reset() must precede each new connection.
 */
#include "net/CipherState.h"

#include "net/QPCipher.h"
#include "net/WireBytes.h"

#include <cstring>
#include <ctime>
#include <utility>

namespace {

// Bytes that bring `length` up to a whole number of 32-bit words.
int paddingFor(int length) {
    // Length 9 needs 3 bytes; the outer remainder turns the 4 that length 8 would give into 0.
    return (4 - length % 4) % 4;
}

}  // namespace

CipherState::CipherState(const CipherMaterial& material)
    : CipherState(material, [] { return static_cast<std::int64_t>(std::time(nullptr)); }) {}

CipherState::CipherState(const CipherMaterial& material, Clock clock)
    : m_material(material), m_clock(std::move(clock)) {}

void CipherState::reset() {
    m_sendStep = 0;
    m_receiveStep = 0;
    m_sendKey = 0;
    m_receiveKey = 0;
    m_sendPacketCount = 0;
    m_receivePacketCount = 0;
}

unsigned short CipherState::EncryptBuffer(unsigned char* buffer, unsigned short dataSize,
                                          unsigned short bufferSize) {
    const bool first = m_sendPacketCount == 0;
    const int padding = paddingFor(dataSize - 4);
    // The first packet grows by a 4-byte key, room that also covers its padding of at most 3
    // bytes.
    const int room = first ? dataSize + 4 : dataSize + padding;
    if (dataSize < QPCipher::kHeaderSize || room > bufferSize) {
        return 0;
    }
    std::memset(buffer + dataSize, 0, padding);

    // Locals: the buffer may alias anything, so members would be reloaded per byte.
    const std::uint8_t* table = m_material.sendTable.data();
    std::uint8_t step = m_sendStep;
    unsigned char sum = 0;
    for (int i = 4; i < dataSize; ++i) {
        // The sum must take the byte before the table replaces it, because the receiver adds up
        // plain bytes.
        sum = static_cast<unsigned char>(sum + buffer[i]);
        buffer[i] = table[static_cast<std::uint8_t>(buffer[i] + step)];
        step = static_cast<std::uint8_t>(step + 3);
    }
    m_sendStep = step;
    buffer[0] = QPCipher::kStreamDataKind;
    // The negated sum makes check byte and data add up to 0 modulo 256: a sum of 0x30 stores 0xD0.
    buffer[1] = static_cast<unsigned char>(-sum);
    wire::store16(buffer + 2, dataSize);

    std::uint32_t key = m_sendKey;
    if (first) {
        // The high half of the time word is 0, so the key map makes it map(0).
        key = m_material.nextKey(static_cast<std::uint32_t>(m_clock() & 0xFFFF));
        // Both directions start from this key, so the first send has to come before the first
        // receive.
        m_receiveKey = key;
    }
    const std::uint32_t initialKey = key;
    const int words = (dataSize - 4 + padding) / 4;
    for (int i = 0; i < words; ++i) {
        unsigned char* at = buffer + 4 + 4 * i;
        const std::uint32_t enciphered = wire::load32(at) ^ key;
        wire::store32(at, enciphered);
        // The next key comes from the enciphered word, which the receiver has too.
        key = m_material.nextKey(enciphered);
    }

    unsigned short wireSize = dataSize;
    if (first) {
        // With dataSize 13, bytes 8 to 12 move to 12 to 16, the key fills 8 to 11 and the wire
        // size becomes 17. The ranges overlap, hence memmove.
        std::memmove(buffer + 12, buffer + 8, dataSize - 8);
        wire::store32(buffer + 8, initialKey);
        wireSize = static_cast<unsigned short>(dataSize + 4);
        wire::store16(buffer + 2, wireSize);
    }
    ++m_sendPacketCount;
    m_sendKey = key;
    return wireSize;
}

unsigned short CipherState::CrevasseBuffer(unsigned char* buffer, unsigned short size) {
    if (size < QPCipher::kHeaderSize) {
        return 0;
    }
    const int padding = paddingFor(size);
    const int words = (size + padding - 4) / 4;
    std::uint32_t key = m_receiveKey;
    for (int i = 0; i < words; ++i) {
        unsigned char* at = buffer + 4 + 4 * i;
        if (i == words - 1) {
            // The sender enciphered zero padding but did not send it: those
            // bytes were the key's most significant bytes.
            for (int j = 0; j < padding; ++j) {
                // For size 13 the padding is 3, and bytes 13, 14 and 15 get the key shifted by 8,
                // 16 and 24, which the XOR below turns back into zeros.
                buffer[size + j] = static_cast<unsigned char>(key >> (8 * (4 - padding + j)));
            }
        }
        const std::uint32_t enciphered = wire::load32(at);
        wire::store32(at, enciphered ^ key);
        key = m_material.nextKey(enciphered);
    }
    m_receiveKey = key;

    const std::uint8_t* table = m_material.receiveTable.data();
    std::uint8_t step = m_receiveStep;
    // Starting from the check byte, an intact packet sums to 0.
    unsigned char sum = buffer[1];
    for (int i = 4; i < size; ++i) {
        const auto plain = static_cast<unsigned char>(table[buffer[i]] - step);
        buffer[i] = plain;
        step = static_cast<std::uint8_t>(step + 3);
        sum = static_cast<unsigned char>(sum + plain);
    }
    m_receiveStep = step;
    // Key and step have moved on even when the check fails and 0 is returned.
    return sum == 0 ? size : 0;
}
