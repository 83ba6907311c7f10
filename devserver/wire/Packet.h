#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One deciphered packet: main and sub command and the payload behind the
// 8-byte header. Sizes the wire imposes on every packet in both directions.
namespace devserver {

inline constexpr size_t kHeaderSize = 8;
inline constexpr size_t kMaxPacketSize = 16384;  // header included, as on the wire
inline constexpr uint8_t kDataKind = 2;
inline constexpr uint8_t kMappedOnlyBit = 1;  // data-kind bit of the validation packet
inline constexpr size_t kValidationSize = 136;

struct Packet {
    uint16_t main = 0;
    uint16_t sub = 0;
    std::vector<uint8_t> payload;
};

}  // namespace devserver
