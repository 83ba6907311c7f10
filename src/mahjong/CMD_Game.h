#pragma once

#include <cstddef>
#include <cstdint>

// Wire structures of the mahjong game messages: packed, little-endian, sizes
// pinned so that a wrong field fails to compile instead of desynchronising.

#pragma pack(push, 1)

// One meld as the server sends it (a seat's weaves, the end-of-hand summary,
// the reconnection snapshot).
struct CMD_WeaveItem {
    uint8_t cbWeaveKind;    // an action flag: chi, peng or gang
    uint8_t cbCenterCard;   // the tile the weave was made on
    uint8_t cbPublicCard;   // public flag
    uint16_t wProvideUser;  // chair that gave the tile
};

#pragma pack(pop)

static_assert(sizeof(CMD_WeaveItem) == 5);
static_assert(offsetof(CMD_WeaveItem, cbCenterCard) == 1);
static_assert(offsetof(CMD_WeaveItem, wProvideUser) == 3);
