#pragma once

#include <cstddef>
#include <cstdint>

// The match records of main command 9, packed and little-endian. No part
// of this client takes part in matches: apart from the gold update they
// only reach the match sink, which nothing sets, so their contents are
// kept as received.
#pragma pack(push, 1)

// Sub 400: the first 136 bytes of the fee notice.
struct CMD_GR_Match_Fee {
    int64_t lMatchFee;
    char szNotifyContent[128];
};
static_assert(sizeof(CMD_GR_Match_Fee) == 136);

// Sub 401.
struct CMD_GR_Match_Num {
    uint32_t dwWaitting;
    uint32_t dwTotal;
};
static_assert(sizeof(CMD_GR_Match_Num) == 8);

// Sub 403.
struct tagMatchInfo {
    uint8_t cbData[260];
};
static_assert(sizeof(tagMatchInfo) == 260);

// Sub 404.
struct tagMatchWaitTip {
    uint8_t cbData[52];
};
static_assert(sizeof(tagMatchWaitTip) == 52);

// Sub 405.
struct tagMatchResult {
    uint8_t cbData[272];
};
static_assert(sizeof(tagMatchResult) == 272);

// Sub 409: the first value becomes the user score of the global user data.
struct CMD_GR_MatchGoldUpdate {
    int64_t lCurrGold;
    int64_t lCurrIngot;
    uint32_t dwCurrExprience;
};
static_assert(sizeof(CMD_GR_MatchGoldUpdate) == 20);

#pragma pack(pop)
