/*
 * Defines the command numbers and byte-exact message layouts exchanged with the table, and turns a
 * filled message into bytes for sending. Single-byte packing fixes each layout, and the assertions
 * stop the build when a size or a checked offset moves. A sender fills one structure and passes it
 * to bytesOf(), which copies it whole, so the layout in memory is the layout on the wire.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The game messages of the table (main command 200) as the server sends
// them, packed little-endian; the table checks every size exactly. Fields
// the table does not read are kept zero.
namespace devserver::mahjong {

inline constexpr uint16_t kMainGame = 200;

// Server to table.
inline constexpr uint16_t kSubGameStart = 100;
inline constexpr uint16_t kSubOutCard = 101;
inline constexpr uint16_t kSubSendCard = 102;
inline constexpr uint16_t kSubOperateNotify = 104;
inline constexpr uint16_t kSubOperateResult = 105;
inline constexpr uint16_t kSubGameEnd = 106;
inline constexpr uint16_t kSubUserChiHu = 108;
inline constexpr uint16_t kSubGameEndInfo = 116;
inline constexpr uint16_t kSubGameEndInfoEx = 117;
inline constexpr uint16_t kSubSetCaiShen = 120;
inline constexpr uint16_t kSubBuHua = 121;
inline constexpr uint16_t kSubStartTime = 130;
inline constexpr uint16_t kSubBanGangTou = 131;
inline constexpr uint16_t kSubChooseResult = 132;
inline constexpr uint16_t kSubFeiCangYin = 133;

// Table to server.
inline constexpr uint16_t kSubClientOutCard = 1;
inline constexpr uint16_t kSubClientOperate = 3;
inline constexpr uint16_t kSubClientSmallWin = 5;
inline constexpr uint16_t kSubClientGangTou = 6;

#pragma pack(push, 1)

// Three single bytes put wProvideUser at offset 3. Natural alignment would move it to 4 and grow
// the item to 6 bytes, shifting the later entries of the 4 by 4 tables below.
struct CMD_WeaveItem {
    uint8_t cbWeaveKind;
    uint8_t cbCenterCard;
    uint8_t cbPublicCard;
    uint16_t wProvideUser;
};
static_assert(sizeof(CMD_WeaveItem) == 5);

struct CMD_S_GameStart {
    uint32_t dwSiceCount;  // two throws of two dice
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint8_t cbUserAction;
    uint8_t cbCardData[14];
    uint8_t cbReserved[42];
    uint8_t cbLeftCardCount;
    uint8_t cbFlowerPhase;  // 1: flower replacements follow
    uint8_t cbFlowerCount[4];
};
// The size alone would not notice two fields changing places, so key offsets are checked too: 4 +
// 2 + 2 + 1 = 9 for cbCardData, and 9 + 14 + 42 = 65 for cbLeftCardCount.
static_assert(sizeof(CMD_S_GameStart) == 71);
static_assert(offsetof(CMD_S_GameStart, cbCardData) == 9);
static_assert(offsetof(CMD_S_GameStart, cbLeftCardCount) == 65);
static_assert(offsetof(CMD_S_GameStart, cbFlowerCount) == 67);

struct CMD_S_OutCard {
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
};
static_assert(sizeof(CMD_S_OutCard) == 3);

struct CMD_S_SendCard {
    uint8_t cbCardData;
    uint8_t cbActionCard;
    uint8_t cbActionMask;
    uint16_t wCurrentUser;
    uint8_t cbReserved;
    uint8_t cbTing;
};
static_assert(sizeof(CMD_S_SendCard) == 7);
static_assert(offsetof(CMD_S_SendCard, wCurrentUser) == 3);

struct CMD_S_OperateNotify {
    uint16_t wResumeUser;  // the discarder; 0xFFFF when the offer has no tile
    uint8_t cbActionMask;
    uint8_t cbActionCard;
};
static_assert(sizeof(CMD_S_OperateNotify) == 4);

struct CMD_S_OperateResult {
    uint16_t wOperateUser;
    uint16_t wProvideUser;
    uint8_t cbOperateCode;
    uint8_t cbOperateCard;
};
static_assert(sizeof(CMD_S_OperateResult) == 6);
static_assert(offsetof(CMD_S_OperateResult, cbOperateCode) == 4);

struct CMD_S_ChiHu {
    uint16_t wChiHuUser;
    uint16_t wProvideUser;
    uint8_t cbChiHuCard;
    uint8_t cbReserved[10];
};
static_assert(sizeof(CMD_S_ChiHu) == 15);

// The reserved blocks hold later fields in position and cannot be dropped: lGameScore ends at 132
// + 32 = 164, and the next 24 bytes bring lScoreB to 188.
struct CMD_S_GameEnd {
    uint8_t cbCardCount[4];
    uint8_t cbCardData[4][14];
    uint16_t wProvideUser[4];
    uint32_t dwChiHuRight[4];
    uint8_t cbReserved1[16];
    int64_t lScoreA[4];
    int64_t lGameScore[4];
    uint8_t cbReserved2[24];
    int64_t lScoreB[4];
    uint8_t cbReserved3[38];
    uint8_t cbWeaveCount[4];
    CMD_WeaveItem WeaveItemArray[4][4];
    uint8_t cbReserved4[8];
    uint8_t cbLiuJu;
    uint16_t wFlowerCount;
};
static_assert(sizeof(CMD_S_GameEnd) == 353);
static_assert(offsetof(CMD_S_GameEnd, wProvideUser) == 60);
static_assert(offsetof(CMD_S_GameEnd, dwChiHuRight) == 68);
static_assert(offsetof(CMD_S_GameEnd, lScoreA) == 100);
static_assert(offsetof(CMD_S_GameEnd, lGameScore) == 132);
static_assert(offsetof(CMD_S_GameEnd, lScoreB) == 188);
static_assert(offsetof(CMD_S_GameEnd, cbWeaveCount) == 258);
static_assert(offsetof(CMD_S_GameEnd, WeaveItemArray) == 262);
static_assert(offsetof(CMD_S_GameEnd, cbLiuJu) == 350);
static_assert(offsetof(CMD_S_GameEnd, wFlowerCount) == 351);

// Shared by the two log messages, whose sizes follow from it: 2 * 100 + 4 * 44 = 376 and 6 * 100 =
// 600. A longer log has to be cut to this length before it is copied in.
inline constexpr size_t kLogEntries = 100;

struct CMD_S_GameEndInfo {
    uint8_t cbSendCard[kLogEntries];
    uint8_t cbSendUser[kLogEntries];
    uint8_t cbStartCardIndex[4][44];
};
static_assert(sizeof(CMD_S_GameEndInfo) == 376);
static_assert(offsetof(CMD_S_GameEndInfo, cbStartCardIndex) == 200);

struct CMD_S_GameEndInfoEx {
    uint8_t cbOutCard[kLogEntries];
    uint8_t cbOutUser[kLogEntries];
    uint8_t cbOperateCode[kLogEntries];
    uint8_t cbOperateUser[kLogEntries];
    uint8_t cbSendAction[kLogEntries];  // 255 flower replaced, 0x40 self-drawn win, 0x10 gang from the hand
    uint8_t cbSendActionCard[kLogEntries];
};
static_assert(sizeof(CMD_S_GameEndInfoEx) == 600);
static_assert(offsetof(CMD_S_GameEndInfoEx, cbSendAction) == 400);

struct CMD_S_SetCaiShen {
    uint8_t cbCaiShenCard;
    uint8_t cbReserved[6];
};
static_assert(sizeof(CMD_S_SetCaiShen) == 7);

struct CMD_S_BuHua {
    uint16_t wChairID;
    uint8_t cbFlowerCount;
    uint8_t cbFlowers[14];
    uint8_t cbReplacements[14];
    uint8_t cbTing;
    uint8_t cbActionMask;
    uint8_t cbSource;  // 0 after a draw (the turn goes on), else after the deal
    uint8_t cbActionCard;
};
static_assert(sizeof(CMD_S_BuHua) == 35);
static_assert(offsetof(CMD_S_BuHua, cbReplacements) == 17);
static_assert(offsetof(CMD_S_BuHua, cbActionCard) == 34);

// Packing puts lScore at offset 4, where natural alignment would choose 8 and a total of 16. Read
// and write such fields by value, since a plain int64_t pointer to one may be misaligned.
struct CMD_S_FeiCangYin {
    uint8_t cbCards[4];
    int64_t lScore;
};
static_assert(sizeof(CMD_S_FeiCangYin) == 12);

// The reconnection snapshot of a hand in play, from one chair's view.
struct CMD_S_StatusPlay {
    uint8_t cbReserved1[8];
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint8_t cbReserved2;
    uint8_t cbActionMask;
    uint8_t cbLeftCardCount;
    uint8_t cbReserved3[4];
    int64_t lScore[4];
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
    uint8_t cbDiscardCount[4];
    // The full 60 slots per chair travel however few are filled: 4 * 60 = 240 bytes, from offset
    // 58 to cbCardCount at 298.
    uint8_t cbDiscardCard[4][60];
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
static_assert(sizeof(CMD_S_StatusPlay) == 405);
static_assert(offsetof(CMD_S_StatusPlay, lScore) == 19);
static_assert(offsetof(CMD_S_StatusPlay, wOutCardUser) == 51);
static_assert(offsetof(CMD_S_StatusPlay, cbDiscardCount) == 54);
static_assert(offsetof(CMD_S_StatusPlay, cbCardCount) == 298);
static_assert(offsetof(CMD_S_StatusPlay, cbCaiShenCard) == 314);
static_assert(offsetof(CMD_S_StatusPlay, WeaveItemArray) == 320);
static_assert(offsetof(CMD_S_StatusPlay, cbFlowerCount) == 400);

// The reconnection snapshot while the chairs choose their gang-tou values.
struct CMD_S_StatusGangTou {
    uint8_t cbReserved[2];
    uint8_t cbValue[4];
    uint8_t cbChosen[4];
};
static_assert(sizeof(CMD_S_StatusGangTou) == 10);

#pragma pack(pop)

// The bytes of a packed message.
template <typename T>
std::vector<uint8_t> bytesOf(const T& message) {
    // The copy takes in reserved and unset fields, so a message has to start value-initialised, as
    // in T message{}, or indeterminate bytes are sent. T must be trivially copyable, without
    // pointers or containers. Multi-byte fields keep the host's byte order, which gives the
    // little-endian format only on a little-endian host.
    std::vector<uint8_t> bytes(sizeof(T));
    std::memcpy(bytes.data(), &message, sizeof(T));
    return bytes;
}

}  // namespace devserver::mahjong
