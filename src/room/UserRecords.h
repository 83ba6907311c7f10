#pragma once

#include <cstddef>
#include <cstdint>

// The records of one user on a game server, packed and little-endian as
// the user items keep them. Texts are zero-terminated 8-bit strings in
// fixed fields; display texts are GB2312 as the server sent them.
#pragma pack(push, 1)

// One user as the server announced it; zeroed before filling.
struct tagUserInfo {
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwGroupID;
    char szNickName[32];
    char szServerHeadHttp[512];  // the enter message's head-image address
    char szGroupName[32];
    char szUnderWrite[32];
    char szLogonIP[32];    // written by the game table from the account information
    char szHeadHttp[256];  // written by the game table, read by the seat
    uint16_t wFaceID;
    uint32_t dwCustomID;
    uint8_t cbGender;
    uint8_t cbMemberOrder;
    uint8_t cbMasterOrder;
    uint16_t wTableID;      // 0xFFFF: none
    uint16_t wLastTableID;  // not filled
    uint16_t wChairID;      // 0xFFFF: none
    uint8_t cbUserStatus;   // US_*
    int64_t lScore;
    int64_t lGrade;  // not filled by any message
    int64_t lInsure;
    int64_t lEnterValue;  // the enter message's second 64-bit value; nothing reads it
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwExperience;
    uint32_t lLoveLiness;
    uint8_t cbReserved[16];
};
static_assert(sizeof(tagUserInfo) == 996);
static_assert(offsetof(tagUserInfo, szNickName) == 12);
static_assert(offsetof(tagUserInfo, szServerHeadHttp) == 44);
static_assert(offsetof(tagUserInfo, szGroupName) == 556);
static_assert(offsetof(tagUserInfo, szUnderWrite) == 588);
static_assert(offsetof(tagUserInfo, szLogonIP) == 620);
static_assert(offsetof(tagUserInfo, szHeadHttp) == 652);
static_assert(offsetof(tagUserInfo, wFaceID) == 908);
static_assert(offsetof(tagUserInfo, dwCustomID) == 910);
static_assert(offsetof(tagUserInfo, wTableID) == 917);
static_assert(offsetof(tagUserInfo, wChairID) == 921);
static_assert(offsetof(tagUserInfo, cbUserStatus) == 923);
static_assert(offsetof(tagUserInfo, lScore) == 924);
static_assert(offsetof(tagUserInfo, lInsure) == 940);
static_assert(offsetof(tagUserInfo, lEnterValue) == 948);
static_assert(offsetof(tagUserInfo, dwWinCount) == 956);
static_assert(offsetof(tagUserInfo, dwExperience) == 972);
static_assert(offsetof(tagUserInfo, lLoveLiness) == 976);

// A user's custom face picture; always zero in this client.
struct tagCustomFaceInfo {
    uint32_t dwDataSize;
    uint32_t dwCustomFace[2304];
};
static_assert(sizeof(tagCustomFaceInfo) == 9220);

// The score message's payload behind the user id (main 3, sub 101).
struct tagUserScore {
    int64_t lScore;
    int64_t lUnused1;
    int64_t lInsure;
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwUnused2;
    uint32_t dwExperience;
    uint32_t dwUnused3;
};
static_assert(sizeof(tagUserScore) == 52);
static_assert(offsetof(tagUserScore, lInsure) == 16);
static_assert(offsetof(tagUserScore, dwWinCount) == 24);
static_assert(offsetof(tagUserScore, dwFleeCount) == 36);
static_assert(offsetof(tagUserScore, dwExperience) == 44);

// The status message's payload behind the user id (main 3, sub 102).
struct tagUserStatus {
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
};
static_assert(sizeof(tagUserStatus) == 5);
static_assert(offsetof(tagUserStatus, cbUserStatus) == 4);

// The attributes the client sets on a user.
struct tagUserAttrib {
    uint8_t cbCompanion;  // COMPANION_*
};
static_assert(sizeof(tagUserAttrib) == 1);

#pragma pack(pop)

// User status values, as the server reports them.
inline constexpr uint8_t US_NULL = 0;  // the user left
inline constexpr uint8_t US_FREE = 1;
inline constexpr uint8_t US_SIT = 2;
inline constexpr uint8_t US_READY = 3;
inline constexpr uint8_t US_LOOKON = 4;
inline constexpr uint8_t US_PLAYING = 5;
inline constexpr uint8_t US_OFFLINE = 6;

// Companion marks.
inline constexpr uint8_t COMPANION_NULL = 0;
inline constexpr uint8_t COMPANION_FRIEND = 1;  // raises the import order
inline constexpr uint8_t COMPANION_DETEST = 2;  // refused by the table rule

inline constexpr uint16_t INVALID_TABLE = 0xFFFF;
inline constexpr uint16_t INVALID_CHAIR = 0xFFFF;
