#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devserver/wire/CipherMaterial.h"
#include "devserver/wire/Packet.h"

// The server's half of one connection's cipher. The client speaks first: its
// first packet carries, plainly at offsets 8-11, the key that starts both key
// streams. From then on the client-to-server direction is deciphered with the
// receive step and key, and replies are enciphered with the send step and key
// exactly as the client's receiving side expects. One object per connection;
// nothing is shared between connections.
namespace devserver {

class ConnectionCipher {
public:
    explicit ConnectionCipher(const CipherMaterial& material) : m_kMaterial(material) {}

    // True once the client's first packet has given the key.
    bool keyed() const { return m_bKeyed; }

    // Smallest wire size of the next packet the client may send.
    size_t minimumPacketSize() const { return m_bKeyed ? kHeaderSize : kHeaderSize + 4; }

    // Deciphers one whole packet as it came off the wire (header included,
    // its size field already checked by the caller). Nothing when the packet
    // is too short or its check code fails; the streams have then advanced
    // past it, so the caller must drop the connection.
    std::optional<Packet> decipher(std::span<const uint8_t> wire);

    // Checks a validation packet (mapped-only form, 136 bytes, main 0 sub 2),
    // which a client may send before its first packet: true when its check
    // code holds and it carries the shared validation string.
    bool validates(std::span<const uint8_t> wire) const;

    // Enciphers one reply; only meaningful once keyed(). The result is what
    // goes on the wire (8 + payload bytes; the padding is not sent).
    std::vector<uint8_t> encipher(uint16_t main, uint16_t sub, std::span<const uint8_t> payload);

private:
    const CipherMaterial& m_kMaterial;
    bool m_bKeyed = false;
    uint8_t m_cbReceiveStep = 0;
    uint8_t m_cbSendStep = 0;
    uint32_t m_dwReceiveKey = 0;
    uint32_t m_dwSendKey = 0;
};

}  // namespace devserver
