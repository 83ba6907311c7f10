#pragma once

#include <cstdint>

// The offers a seat can get on a tile, one bit each. A set of them travels in
// the game messages as one byte; a weave's kind is one of them.
inline constexpr uint8_t ActionChiLeft = 0x01;    // the offered tile is the lowest of the run
inline constexpr uint8_t ActionChiCenter = 0x02;  // the offered tile is the middle of the run
inline constexpr uint8_t ActionChiRight = 0x04;   // the offered tile is the highest of the run
inline constexpr uint8_t ActionPeng = 0x08;
inline constexpr uint8_t ActionGang = 0x10;
inline constexpr uint8_t ActionTing = 0x20;
inline constexpr uint8_t ActionHu = 0x40;

inline constexpr uint8_t ActionChiAny = ActionChiLeft | ActionChiCenter | ActionChiRight;
