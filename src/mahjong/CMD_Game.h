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

// Game messages the server sends (main command 200), by sub-command.
enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_OUT_CARD = 101,
    SUB_S_SEND_CARD = 102,
    SUB_S_OPERATE_NOTIFY = 104,
    SUB_S_OPERATE_RESULT = 105,
    SUB_S_GAME_END = 106,
    SUB_S_TRUSTEE = 107,
    SUB_S_CHI_HU = 108,
    SUB_S_GAME_END_INFO = 116,
    SUB_S_GAME_END_INFO_EX = 117,
    SUB_S_SET_CAISHEN = 120,
    SUB_S_BUHUA = 121,
    SUB_S_GAME_START_TIME = 130,
    SUB_S_BANGANGTOU = 131,
    SUB_S_CHOOSE_RESULT = 132,
    SUB_S_FEICANGYIN = 133,
};

// Game messages the table sends (main command 200).
enum : uint16_t {
    SUB_C_OUT_CARD = 1,
    SUB_C_OPERATE_CARD = 3,
    SUB_C_XIAOHU = 5,
    SUB_C_CHOOSE_GANGTOU = 6,
};

// Scene statuses of the reconnection snapshot.
enum : uint8_t {
    GS_MJ_FREE = 0,
    GS_MJ_PLAY = 101,
    GS_MJ_GANGTOU = 103,
};

inline constexpr uint16_t kInvalidChair = 0xFFFF;
inline constexpr int kMaxDiscardCount = 60;  // a seat's pond in the snapshot
inline constexpr int kReplayEntries = 100;   // draws and discards the end records hold

// Game start (100): the deal as the receiving player sees it.
struct CMD_S_GameStart {
    uint32_t dwDiceValue;  // two throws of two dice; not read by the table
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint8_t cbUserAction;
    uint8_t cbCardData[14];  // the receiving player's tiles
    uint8_t cbReserved[42];
    uint8_t cbLeftCardCount;   // tiles left in the wall
    uint8_t cbFlowerPhase;     // 1: a flower replacement phase follows
    uint8_t cbFlowerCount[4];  // per chair
};

// Out card (101).
struct CMD_S_OutCard {
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
};

// Send card (102): a tile drawn from the wall and the drawer's choices.
struct CMD_S_SendCard {
    uint8_t cbCardData;  // 0: nothing drawn
    uint8_t cbActionCard;
    uint8_t cbActionMask;
    uint16_t wCurrentUser;  // the drawer
    uint8_t cbReserved;
    uint8_t cbTing;  // the drawer is in ting
};

// Operate notify (104): an offer to the receiving player.
struct CMD_S_OperateNotify {
    uint16_t wResumeUser;  // kInvalidChair: the offer comes with no tile
    uint8_t cbActionMask;
    uint8_t cbActionCard;
};

// Operate result (105): an operation applied.
struct CMD_S_OperateResult {
    uint16_t wOperateUser;
    uint16_t wProvideUser;
    uint8_t cbOperateCode;
    uint8_t cbOperateCard;
};

// Game end (106).
struct CMD_S_GameEnd {
    uint8_t cbCardCount[4];
    uint8_t cbCardData[4][14];
    uint16_t wProvideUser[4];  // who supplied each chair's winning tile
    uint32_t dwChiHuRight[4];  // win rights; bit 0: this chair won
    uint8_t cbReserved1[16];
    int64_t lScorePartA[4];
    int64_t lGameScore[4];  // totals
    uint8_t cbReserved2[24];
    int64_t lScorePartB[4];
    uint8_t cbReserved3[38];
    uint8_t cbWeaveCount[4];
    CMD_WeaveItem WeaveItemArray[4][4];
    uint8_t cbReserved4[8];
    uint8_t cbLiuJu;  // 1: nobody won
    uint16_t wWinnerFlowerCount;
};

// User chi hu (108): a win.
struct CMD_S_ChiHu {
    uint16_t wChiHuUser;
    uint16_t wProviderUser;  // the winner itself when self-drawn
    uint8_t cbChiHuCard;
    uint8_t cbReserved[10];
};

// Game end info (116): every draw of the hand and the starting hands.
struct CMD_S_GameEndInfo {
    uint8_t cbSendCardData[kReplayEntries];  // drawn tiles in order; 0 none
    uint8_t cbSendCardUser[kReplayEntries];  // drawing chair of each
    uint8_t cbCardIndex[4][44];              // starting hands as count tables
};

// Game end info ex (117): every discard, its operation, and the draws' actions.
struct CMD_S_GameEndInfoEx {
    uint8_t cbOutCardData[kReplayEntries];
    uint8_t cbOutCardUser[kReplayEntries];
    uint8_t cbOperateCode[kReplayEntries];  // taken on each discard; 0 none
    uint8_t cbOperateUser[kReplayEntries];
    uint8_t cbSendCardAction[kReplayEntries];  // per draw: 255 flower, 0x40 self-drawn win, 0x10 gang
    uint8_t cbSendActionCard[kReplayEntries];  // per draw: the flower or the gang tile
};

// Set cai shen (120): the magic tile.
struct CMD_S_SetCaiShen {
    uint8_t cbCaiShenCard;
    uint8_t cbReserved[6];
};

// Bu hua (121): a flower replacement.
struct CMD_S_BuHua {
    uint16_t wChairID;
    uint8_t cbFlowerCount;      // after this replacement
    uint8_t cbFlowerCard[14];   // replaced, 0-terminated
    uint8_t cbReplaceCard[14];  // replacements, same order
    uint8_t cbTing;
    uint8_t cbActionMask;
    uint8_t cbSource;  // 0: after a draw; other: after an operation
    uint8_t cbActionCard;
};

// Game start time (130): the record id that names the hand's record file.
struct CMD_S_GameStartTime {
    uint32_t dwRecordID;
};

// Bangangtou (131): the gang-tou choice begins.
struct CMD_S_Bangangtou {
    uint8_t cbReserved;
};

// Choose result (132): each chair's gang-tou value.
struct CMD_S_ChooseResult {
    uint8_t cbGangTou[4];
};

// Feicangyin (133): four tiles from the wall's end and the winner's bonus.
struct CMD_S_Feicangyin {
    uint8_t cbCardData[4];
    int64_t lScore;
};

// Reconnection snapshot while playing (status 101), from the receiving chair's view.
struct CMD_S_StatusPlay {
    uint8_t cbReserved1[8];
    uint16_t wBankerUser;
    uint16_t wCurrentUser;  // kInvalidChair: none
    uint8_t cbReserved2;
    uint8_t cbActionMask;
    uint8_t cbLeftCardCount;
    uint8_t cbReserved3[4];
    int64_t lScore[4];
    uint16_t wOutCardUser;  // the last discard's chair; kInvalidChair: none
    uint8_t cbOutCardData;
    uint8_t cbDiscardCount[4];
    uint8_t cbDiscardCard[4][kMaxDiscardCount];
    uint8_t cbCardCount;
    uint8_t cbCardData[14];
    uint8_t cbReserved4;
    uint8_t cbCaiShenCard;
    uint8_t cbActionCard;
    uint8_t cbWeaveCount[4];
    CMD_WeaveItem WeaveItemArray[4][4];
    uint8_t cbFlowerCount[4];
    uint8_t cbTing;
};

// Reconnection snapshot during the gang-tou choice (status 103).
struct CMD_S_StatusGangTou {
    uint8_t cbReserved[2];
    uint8_t cbGangTou[4];
    uint8_t cbChosen[4];  // per chair: has chosen
};

// Out card request (1).
struct CMD_C_OutCard {
    uint8_t cbCardData;
};

// Operate request (3): an action flag or 0 to pass, and the tile (a gang's).
struct CMD_C_OperateCard {
    uint8_t cbOperateCode;
    uint8_t cbOperateCard;
};

// Gang-tou choice (6).
struct CMD_C_ChooseGangTou {
    uint8_t cbChoice;
};

#pragma pack(pop)

static_assert(sizeof(CMD_WeaveItem) == 5);
static_assert(offsetof(CMD_WeaveItem, cbCenterCard) == 1);
static_assert(offsetof(CMD_WeaveItem, wProvideUser) == 3);

static_assert(sizeof(CMD_S_GameStart) == 71);
static_assert(offsetof(CMD_S_GameStart, wBankerUser) == 4);
static_assert(offsetof(CMD_S_GameStart, cbCardData) == 9);
static_assert(offsetof(CMD_S_GameStart, cbLeftCardCount) == 65);
static_assert(offsetof(CMD_S_GameStart, cbFlowerCount) == 67);
static_assert(sizeof(CMD_S_OutCard) == 3);
static_assert(sizeof(CMD_S_SendCard) == 7);
static_assert(offsetof(CMD_S_SendCard, wCurrentUser) == 3);
static_assert(offsetof(CMD_S_SendCard, cbTing) == 6);
static_assert(sizeof(CMD_S_OperateNotify) == 4);
static_assert(sizeof(CMD_S_OperateResult) == 6);
static_assert(offsetof(CMD_S_OperateResult, cbOperateCode) == 4);
static_assert(sizeof(CMD_S_GameEnd) == 353);
static_assert(offsetof(CMD_S_GameEnd, wProvideUser) == 60);
static_assert(offsetof(CMD_S_GameEnd, dwChiHuRight) == 68);
static_assert(offsetof(CMD_S_GameEnd, lScorePartA) == 100);
static_assert(offsetof(CMD_S_GameEnd, lGameScore) == 132);
static_assert(offsetof(CMD_S_GameEnd, lScorePartB) == 188);
static_assert(offsetof(CMD_S_GameEnd, cbWeaveCount) == 258);
static_assert(offsetof(CMD_S_GameEnd, WeaveItemArray) == 262);
static_assert(offsetof(CMD_S_GameEnd, cbLiuJu) == 350);
static_assert(offsetof(CMD_S_GameEnd, wWinnerFlowerCount) == 351);
static_assert(sizeof(CMD_S_ChiHu) == 15);
static_assert(offsetof(CMD_S_ChiHu, cbChiHuCard) == 4);
static_assert(sizeof(CMD_S_GameEndInfo) == 376);
static_assert(offsetof(CMD_S_GameEndInfo, cbCardIndex) == 200);
static_assert(sizeof(CMD_S_GameEndInfoEx) == 600);
static_assert(offsetof(CMD_S_GameEndInfoEx, cbSendCardAction) == 400);
static_assert(offsetof(CMD_S_GameEndInfoEx, cbSendActionCard) == 500);
static_assert(sizeof(CMD_S_SetCaiShen) == 7);
static_assert(sizeof(CMD_S_BuHua) == 35);
static_assert(offsetof(CMD_S_BuHua, cbReplaceCard) == 17);
static_assert(offsetof(CMD_S_BuHua, cbTing) == 31);
static_assert(offsetof(CMD_S_BuHua, cbActionCard) == 34);
static_assert(sizeof(CMD_S_GameStartTime) == 4);
static_assert(sizeof(CMD_S_Bangangtou) == 1);
static_assert(sizeof(CMD_S_ChooseResult) == 4);
static_assert(sizeof(CMD_S_Feicangyin) == 12);
static_assert(offsetof(CMD_S_Feicangyin, lScore) == 4);
static_assert(sizeof(CMD_S_StatusPlay) == 405);
static_assert(offsetof(CMD_S_StatusPlay, wBankerUser) == 8);
static_assert(offsetof(CMD_S_StatusPlay, cbActionMask) == 13);
static_assert(offsetof(CMD_S_StatusPlay, lScore) == 19);
static_assert(offsetof(CMD_S_StatusPlay, wOutCardUser) == 51);
static_assert(offsetof(CMD_S_StatusPlay, cbDiscardCount) == 54);
static_assert(offsetof(CMD_S_StatusPlay, cbDiscardCard) == 58);
static_assert(offsetof(CMD_S_StatusPlay, cbCardCount) == 298);
static_assert(offsetof(CMD_S_StatusPlay, cbCaiShenCard) == 314);
static_assert(offsetof(CMD_S_StatusPlay, cbWeaveCount) == 316);
static_assert(offsetof(CMD_S_StatusPlay, WeaveItemArray) == 320);
static_assert(offsetof(CMD_S_StatusPlay, cbFlowerCount) == 400);
static_assert(offsetof(CMD_S_StatusPlay, cbTing) == 404);
static_assert(sizeof(CMD_S_StatusGangTou) == 10);
static_assert(offsetof(CMD_S_StatusGangTou, cbGangTou) == 2);
static_assert(offsetof(CMD_S_StatusGangTou, cbChosen) == 6);
static_assert(sizeof(CMD_C_OutCard) == 1);
static_assert(sizeof(CMD_C_OperateCard) == 2);
static_assert(sizeof(CMD_C_ChooseGangTou) == 1);
