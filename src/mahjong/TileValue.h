#pragma once

#include <cstdint>

// A tile is one byte: high nibble the colour (0 circles, 1 characters,
// 2 bamboos, 3 honours, 4 flowers), low nibble the face. Count tables have one
// entry per index, index = face - 1 + colour * 9, so 34 and 35 are holes.
namespace OZMJ {

inline constexpr uint8_t kMaxIndex = 44;      // entries of a count table; also "no index"
inline constexpr uint8_t kMaxHandCount = 14;  // tiles a hand can hold
inline constexpr uint8_t kDeckCount = 108;    // suit tiles only, four of each
inline constexpr uint8_t kMaxWeaveCount = 4;  // melds one seat can lay down

inline constexpr uint8_t kEmptyCard = 0x00;      // an empty slot in a tile list
inline constexpr uint8_t kFrontMarkCard = 0x99;  // always sorted with the front group
inline constexpr uint8_t kWhiteDragon = 0x37;    // the usual substitute of the magic tile
inline constexpr uint8_t kNoCard = 0xFF;         // callers' "no tile" (also "no substitute")

inline constexpr uint8_t kMaskColor = 0xF0;
inline constexpr uint8_t kMaskValue = 0x0F;

}  // namespace OZMJ
