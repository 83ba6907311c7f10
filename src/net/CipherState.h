#pragma once

#include "net/CipherMaterial.h"

#include <cstdint>
#include <functional>

// The stream cipher of one connection: send and receive steps, keys and
// packet counts. A socket engine owns one per connection and calls reset()
// on every connect and disconnect, so that each connection starts with a
// first packet carrying a fresh key derived from the clock. The client
// sends first: the receive key starts as the key of its own first packet.
class CipherState {
public:
    // Calendar time in seconds; only its low 16 bits reach the key.
    using Clock = std::function<std::int64_t()>;

    explicit CipherState(const CipherMaterial& material);
    CipherState(const CipherMaterial& material, Clock clock);

    // Back to the state of a fresh connection.
    void reset();

    // Enciphers in place the packet of dataSize bytes at buffer (header with
    // main and sub in bytes 4-7, then the payload) and fills bytes 0-3.
    // Returns the bytes to send: dataSize, or dataSize + 4 for the first
    // packet, which carries the plain key at offsets 8-11. The buffer must
    // hold bufferSize bytes; up to 3 bytes behind the packet take part as
    // padding. Returns 0 and changes nothing when dataSize is below the
    // header size or the buffer is too small.
    unsigned short EncryptBuffer(unsigned char* buffer, unsigned short dataSize, unsigned short bufferSize);

    // Deciphers in place one complete received packet of `size` bytes and
    // returns size, or 0 when the check code fails or size is below the
    // header size. Up to 3 bytes behind the packet are overwritten, so the
    // buffer needs that room.
    unsigned short CrevasseBuffer(unsigned char* buffer, unsigned short size);

    // The engine counts each packet it takes from the stream.
    void countReceivedPacket() { ++m_receivePacketCount; }

    std::uint8_t sendStep() const { return m_sendStep; }
    std::uint8_t receiveStep() const { return m_receiveStep; }
    std::uint32_t sendKey() const { return m_sendKey; }
    std::uint32_t receiveKey() const { return m_receiveKey; }
    std::uint32_t sendPacketCount() const { return m_sendPacketCount; }
    std::uint32_t receivePacketCount() const { return m_receivePacketCount; }

private:
    CipherMaterial m_material;
    Clock m_clock;
    std::uint8_t m_sendStep = 0;
    std::uint8_t m_receiveStep = 0;
    std::uint32_t m_sendKey = 0;
    std::uint32_t m_receiveKey = 0;
    std::uint32_t m_sendPacketCount = 0;
    std::uint32_t m_receivePacketCount = 0;
};
