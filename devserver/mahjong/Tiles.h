#pragma once

#include <array>
#include <cstdint>

// Tile values as the table reads them: high nibble the colour (0 circles,
// 1 characters, 2 bamboos, 3 honours, 4 flowers), low nibble the face; 0 is
// an empty slot. Count tables have 44 entries indexed by colour × 9 + face − 1.
namespace devserver::mahjong {

using Tile = uint8_t;
using CountTable = std::array<uint8_t, 44>;

inline constexpr int kChairs = 4;
inline constexpr uint16_t kNoChair = 0xFFFF;
inline constexpr int kIndexCount = 44;
inline constexpr int kPlayableKinds = 34;  // suits and honours; flowers are set aside
inline constexpr Tile kWhiteDragon = 0x37;

// Action flags of offers and operations.
inline constexpr uint8_t kChiLeft = 0x01;
inline constexpr uint8_t kChiCenter = 0x02;
inline constexpr uint8_t kChiRight = 0x04;
inline constexpr uint8_t kChiAny = kChiLeft | kChiCenter | kChiRight;
inline constexpr uint8_t kPeng = 0x08;
inline constexpr uint8_t kGang = 0x10;
inline constexpr uint8_t kTing = 0x20;
inline constexpr uint8_t kHu = 0x40;

constexpr int colourOf(Tile tile) {
    return tile >> 4;
}
constexpr int faceOf(Tile tile) {
    return tile & 0x0F;
}
constexpr int indexOf(Tile tile) {
    return faceOf(tile) - 1 + colourOf(tile) * 9;
}
constexpr Tile tileOf(int index) {
    return static_cast<Tile>(((index / 9) << 4) | (index % 9 + 1));
}
constexpr bool isSuit(Tile tile) {
    return colourOf(tile) <= 2 && faceOf(tile) >= 1 && faceOf(tile) <= 9;
}
constexpr bool isFlower(Tile tile) {
    return colourOf(tile) == 4 && faceOf(tile) >= 1 && faceOf(tile) <= 8;
}
constexpr bool isValidTile(Tile tile) {
    return isSuit(tile) || (colourOf(tile) == 3 && faceOf(tile) >= 1 && faceOf(tile) <= 7) || isFlower(tile);
}

// The next chair in turn order: play runs counter-clockwise on the table's screen.
constexpr int nextChair(int chair) {
    return (chair + 3) % kChairs;
}

}  // namespace devserver::mahjong
