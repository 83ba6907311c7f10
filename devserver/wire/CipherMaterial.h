#pragma once

#include <array>
#include <cstdint>
#include <string>

// The constant material both ends of a connection share: the two
// substitution tables, the key map's multiplier, addend and packet key, and
// the string a client's optional validation packet must carry.
// The dev server reads it from the deployment file, like the client.
namespace devserver {

struct CipherMaterial {
    std::array<uint8_t, 256> sendTable{};     // enciphers (both ends)
    std::array<uint8_t, 256> receiveTable{};  // deciphers; inverse of sendTable
    uint32_t multiplier = 0;
    uint32_t addend = 0;
    uint32_t packetKey = 0;
    std::string validation;  // 32 upper-case hex digits

    // Upper 16 bits of v × M + A, wrapping in 32 bits.
    uint16_t map(uint16_t value) const {
        return static_cast<uint16_t>((static_cast<uint32_t>(value) * multiplier + addend) >> 16);
    }
    // The key that follows an enciphered word.
    uint32_t nextKey(uint32_t word) const {
        uint32_t low = map(static_cast<uint16_t>(word));
        uint32_t high = map(static_cast<uint16_t>(word >> 16));
        return (low | high << 16) ^ packetKey;
    }
};

}  // namespace devserver
