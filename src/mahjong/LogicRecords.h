#pragma once

#include <cstddef>
#include <cstdint>

// Plain records the tile logic reads and fills: a seat's melds as the table
// keeps them, the gangs a hand can declare, and one way of splitting a won
// hand into an eye and four weaves.
namespace OZMJ {

#pragma pack(push, 1)

// A meld as the table keeps it. Only the kind and the centre tile are read
// here; the rest mirrors CMD_WeaveItem with the chair on an even offset.
struct tagWeaveItem {
    uint8_t cbWeaveKind;
    uint8_t cbCenterCard;
    uint8_t cbPublicCard;
    uint8_t cbReserved;
    uint16_t wProvideUser;
};

struct tagGangCardResult {
    uint8_t cbCardCount;
    uint8_t cbCardData[4];
};

struct tagAnalyseItem {
    uint8_t cbCardEye;
    uint8_t cbReserved;
    uint8_t cbWeaveKind[4];
    uint8_t cbCenterCard[4];
    uint8_t cbCardData[4][4];  // the first three hold the run or the triplet
};

#pragma pack(pop)

static_assert(sizeof(tagWeaveItem) == 6);
static_assert(offsetof(tagWeaveItem, wProvideUser) == 4);
static_assert(sizeof(tagGangCardResult) == 5);
static_assert(sizeof(tagAnalyseItem) == 26);
static_assert(offsetof(tagAnalyseItem, cbCenterCard) == 6);
static_assert(offsetof(tagAnalyseItem, cbCardData) == 10);

}  // namespace OZMJ
