#pragma once

#include "net/CipherMaterial.h"

#include <cstdint>
#include <optional>
#include <vector>

// The server's end of one connection's cipher, written from the wire rules
// alone and sharing no code with CipherState, so that the two check each
// other. It takes the key from the client's first packet, deciphers what the
// client sends and enciphers what it answers with the same key stream.
class ReferenceServer {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Packet {
        std::uint16_t main = 0;
        std::uint16_t sub = 0;
        Bytes payload;
        bool operator==(const Packet&) const = default;
    };

    explicit ReferenceServer(const CipherMaterial& material) : m_material(material) {}

    // Deciphers one packet exactly as it came off the wire; nothing when its
    // header is wrong or its check code fails.
    std::optional<Packet> receive(const Bytes& wire);

    // Enciphers one packet for the client; only possible once the client's
    // first packet has brought the key.
    Bytes send(std::uint16_t main, std::uint16_t sub, const Bytes& payload);

    bool hasKey() const { return m_hasKey; }
    std::uint32_t initialKey() const { return m_initialKey; }
    std::uint8_t receiveStep() const { return m_receiveStep; }

private:
    std::uint32_t keyMap(std::uint32_t word) const;

    CipherMaterial m_material;
    bool m_hasKey = false;
    std::uint32_t m_initialKey = 0;
    std::uint32_t m_receiveKey = 0;
    std::uint32_t m_sendKey = 0;
    std::uint8_t m_receiveStep = 0;
    std::uint8_t m_sendStep = 0;
};
