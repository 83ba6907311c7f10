#pragma once

#include <cstddef>
#include <cstdint>

// The frame and user records of the game-server protocol that the server
// item sends or reads, packed and little-endian as they travel. Texts are
// zero-terminated 8-bit strings in fixed fields.
#pragma pack(push, 1)

// Main 1, sub 1: logon to the room; zero-filled first.
struct CMD_GR_LogonUserID {
    uint32_t dwPlazaVersion;
    uint32_t dwFrameVersion;  // zero
    uint32_t dwProcessVersion;
    uint32_t dwUserID;
    char szPassword[33];
    char szMachineID[33];  // zero
    char szHeadHttp[512];
    uint16_t wKindID;
};
static_assert(sizeof(CMD_GR_LogonUserID) == 596);
static_assert(offsetof(CMD_GR_LogonUserID, dwProcessVersion) == 8);
static_assert(offsetof(CMD_GR_LogonUserID, dwUserID) == 12);
static_assert(offsetof(CMD_GR_LogonUserID, szPassword) == 16);
static_assert(offsetof(CMD_GR_LogonUserID, szMachineID) == 49);
static_assert(offsetof(CMD_GR_LogonUserID, szHeadHttp) == 82);
static_assert(offsetof(CMD_GR_LogonUserID, wKindID) == 594);

// Main 3, sub 3.
struct CMD_GR_UserSitDown {
    uint16_t wTableID;
    uint16_t wChairID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GR_UserSitDown) == 37);
static_assert(offsetof(CMD_GR_UserSitDown, szPassword) == 4);

// Main 3, sub 4.
struct CMD_GR_UserStandUp {
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbForceLeave;
};
static_assert(sizeof(CMD_GR_UserStandUp) == 5);

// Main 100, sub 1.
struct CMD_GF_GameOption {
    uint8_t cbAllowLookon;
    uint32_t dwFrameVersion;
    uint32_t dwClientVersion;
};
static_assert(sizeof(CMD_GF_GameOption) == 9);
static_assert(offsetof(CMD_GF_GameOption, dwFrameVersion) == 1);
static_assert(offsetof(CMD_GF_GameOption, dwClientVersion) == 5);

// Main 3, sub 100: the fixed head of a user enter; extension items follow.
struct tagUserInfoHead {
    uint32_t dwGameID;
    uint32_t dwUserID;
    uint32_t dwGroupID;
    uint16_t wFaceID;
    uint32_t dwCustomID;
    uint8_t cbGender;
    uint8_t cbMemberOrder;
    uint8_t cbMasterOrder;
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
    int64_t lScore;
    int64_t lEnterValue;
    int64_t lInsure;
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwUnused;
    uint32_t dwExperience;
    uint32_t lLoveLiness;
};
static_assert(sizeof(tagUserInfoHead) == 78);
static_assert(offsetof(tagUserInfoHead, wFaceID) == 12);
static_assert(offsetof(tagUserInfoHead, dwCustomID) == 14);
static_assert(offsetof(tagUserInfoHead, cbGender) == 18);
static_assert(offsetof(tagUserInfoHead, wTableID) == 21);
static_assert(offsetof(tagUserInfoHead, wChairID) == 23);
static_assert(offsetof(tagUserInfoHead, cbUserStatus) == 25);
static_assert(offsetof(tagUserInfoHead, lScore) == 26);
static_assert(offsetof(tagUserInfoHead, lEnterValue) == 34);
static_assert(offsetof(tagUserInfoHead, lInsure) == 42);
static_assert(offsetof(tagUserInfoHead, dwWinCount) == 50);
static_assert(offsetof(tagUserInfoHead, dwFleeCount) == 62);
static_assert(offsetof(tagUserInfoHead, dwExperience) == 70);
static_assert(offsetof(tagUserInfoHead, lLoveLiness) == 74);

// Main 2, sub 101: the part of the server configuration the client reads.
struct CMD_GR_ConfigServer {
    uint16_t wTableCount;
    uint16_t wChairCount;
    uint8_t cbUnread[6];
};
static_assert(sizeof(CMD_GR_ConfigServer) == 10);

// Main 100, sub 100.
struct CMD_GF_GameStatus {
    uint8_t cbGameStatus;
    uint8_t cbAllowLookon;  // not read
};
static_assert(sizeof(CMD_GF_GameStatus) == 2);

// The head of a system message (main 1000 sub 1, main 100 sub 200); the
// text of wLength bytes follows.
struct CMD_CM_SystemMessageHead {
    uint16_t wType;  // SMT_* bits
    uint16_t wLength;
};
static_assert(sizeof(CMD_CM_SystemMessageHead) == 4);

#pragma pack(pop)

// Extension item types behind the user enter's head, with their longest data.
inline constexpr int DTP_GR_NICK_NAME = 10;
inline constexpr int DTP_GR_GROUP_NAME = 11;
inline constexpr int DTP_GR_UNDER_WRITE = 12;
inline constexpr int DTP_GR_HEAD_HTTP = 13;

// The result code in front of a failure text (main 1 sub 101, main 3 sub 103).
inline constexpr int kFailureCodeSize = 4;
