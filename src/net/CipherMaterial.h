#pragma once

#include <array>
#include <cstdint>
#include <string>

// The constant material both ends of a connection share: the two
// substitution tables, the key map's multiplier, addend and packet key, and
// the validation string. It comes from the deployment settings, never from
// code. The key map turns each enciphered 32-bit word into the next XOR key.
struct CipherMaterial {
    std::array<std::uint8_t, 256> sendTable{};     // a permutation of 0..255
    std::array<std::uint8_t, 256> receiveTable{};  // the inverse of sendTable
    std::uint32_t multiplier = 0;
    std::uint32_t addend = 0;
    std::uint32_t packetKey = 0;
    std::string validation;  // 32 upper-case hexadecimal characters

    // Upper 16 bits of v * multiplier + addend, wrapping at 32 bits.
    std::uint16_t mapHalf(std::uint16_t v) const {
        return static_cast<std::uint16_t>((static_cast<std::uint32_t>(v) * multiplier + addend) >> 16);
    }

    // The key that follows `word`: both halves mapped, then XORed with the packet key.
    std::uint32_t nextKey(std::uint32_t word) const {
        std::uint32_t low = mapHalf(static_cast<std::uint16_t>(word & 0xFFFF));
        std::uint32_t high = mapHalf(static_cast<std::uint16_t>(word >> 16));
        return (low | (high << 16)) ^ packetKey;
    }

    // The material of this process, set once at start from the deployment
    // settings; null until then. Lets a socket engine made without arguments
    // find it. Installing again invalidates what installed() returned before.
    static void install(const CipherMaterial& material);
    static const CipherMaterial* installed();
};
