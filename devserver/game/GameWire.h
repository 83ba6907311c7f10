/*
 * Fixes the numbers and payload layouts shared with the table client. A main and a sub together
 * name a message, and a sub means nothing alone: 100 is the logon success under main 1 but a user
 * entry under main 3. Structs go to and from the wire as raw bytes, so fields must keep their
 * order and width and the code needs a little-endian machine. The static_asserts stop the build
 * when a size or a checked offset moves.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The game server's frame messages (mains 1, 2, 3, 10 and 100) as the table
// client sends and reads them, packed little-endian. Requests are read with
// memcpy after an exact size check.
namespace devserver::game {

inline constexpr uint16_t kMainLogon = 1;
inline constexpr uint16_t kSubLogonUser = 1;
inline constexpr uint16_t kSubLogonSuccess = 100;
inline constexpr uint16_t kSubLogonFailure = 101;
inline constexpr uint16_t kSubLogonFinish = 102;

inline constexpr uint16_t kMainConfig = 2;
inline constexpr uint16_t kSubConfigColumn = 100;
inline constexpr uint16_t kSubConfigServer = 101;
inline constexpr uint16_t kSubConfigProperty = 102;
inline constexpr uint16_t kSubConfigFinish = 103;
inline constexpr uint16_t kSubConfigUserRight = 104;

inline constexpr uint16_t kMainUser = 3;
inline constexpr uint16_t kSubSitDown = 3;
inline constexpr uint16_t kSubStandUp = 4;
inline constexpr uint16_t kSubUserEnter = 100;
inline constexpr uint16_t kSubUserStatus = 102;
inline constexpr uint16_t kSubRequestFailure = 103;

inline constexpr uint16_t kMainPrivate = 10;
inline constexpr uint16_t kSubPrivateInfo = 401;
inline constexpr uint16_t kSubCreatePrivate = 402;
inline constexpr uint16_t kSubCreateSuccess = 403;
inline constexpr uint16_t kSubJoinPrivate = 404;
inline constexpr uint16_t kSubRoomInfo = 405;
inline constexpr uint16_t kSubDismiss = 406;
inline constexpr uint16_t kSubRoomEnd = 407;
inline constexpr uint16_t kSubRoomInfoEx = 409;

inline constexpr uint16_t kMainFrame = 100;
inline constexpr uint16_t kSubGameOption = 1;
inline constexpr uint16_t kSubUserReady = 2;
inline constexpr uint16_t kSubVoice = 12;
inline constexpr uint16_t kSubGameStatus = 100;
inline constexpr uint16_t kSubGameScene = 101;

inline constexpr uint16_t kMainKeepAlive = 0;
inline constexpr uint16_t kSubKeepAlive = 1;

// onLogon compares both versions for equality, so a client with any other value is refused, newer
// ones included.
inline constexpr uint32_t kPlazaVersion = 0x060D0003;
inline constexpr uint32_t kFrameVersion = 0x06060003;

// User status values.
inline constexpr uint8_t kStatusNone = 0;
inline constexpr uint8_t kStatusFree = 1;
inline constexpr uint8_t kStatusSeated = 2;
inline constexpr uint8_t kStatusReady = 3;
inline constexpr uint8_t kStatusPlaying = 5;
inline constexpr uint8_t kStatusOffline = 6;

// Game status values of the table.
inline constexpr uint8_t kGameFree = 0;
inline constexpr uint8_t kGamePlaying = 101;
inline constexpr uint8_t kGameGangTou = 103;

// Extension item types behind the user-enter head.
inline constexpr uint16_t kItemNickname = 10;
// sendUserEnter writes an item as a 16-bit length, this type and the text.
inline constexpr uint16_t kItemHeadUrl = 13;

#pragma pack(push, 1)

// 16 bytes of numbers, 33 + 33 of text and the 512-byte URL put wKindID at 594 and the end at 596.
// The texts may lack a terminator, so readers bound them by the field size.
struct CMD_GR_LogonUserID {
    uint32_t dwPlazaVersion;
    uint32_t dwReserved;
    uint32_t dwGameVersion;
    uint32_t dwUserID;
    char szPassword[33];
    char szReserved[33];
    char szHeadHttp[512];
    uint16_t wKindID;
};
static_assert(sizeof(CMD_GR_LogonUserID) == 596);
static_assert(offsetof(CMD_GR_LogonUserID, szPassword) == 16);
static_assert(offsetof(CMD_GR_LogonUserID, szHeadHttp) == 82);
static_assert(offsetof(CMD_GR_LogonUserID, wKindID) == 594);

struct CMD_GR_LogonSuccess {
    uint32_t dwUserRight;
    uint32_t dwMasterRight;
};
static_assert(sizeof(CMD_GR_LogonSuccess) == 8);

// Packing matters here: 2 + 2 + 2 + 4 gives 10 bytes, while default alignment would put 2 bytes of
// padding before dwServerRule.
struct CMD_GR_ConfigServer {
    uint16_t wTableCount;
    uint16_t wChairCount;
    uint16_t wServerType;
    uint32_t dwServerRule;
};
static_assert(sizeof(CMD_GR_ConfigServer) == 10);

// Extension items follow this head directly, so its 78 bytes also decide where the nickname item
// starts. sendUserEnter leaves the fields it has no value for, such as scores and counts, at zero.
struct tagUserInfoHead {
    uint32_t dwGameID;
    uint32_t dwUserID;
    uint32_t dwGroupID;
    uint16_t wFaceID;
    uint32_t dwCustomID;
    uint8_t cbGender;
    uint8_t cbMemberOrder;
    uint8_t cbMasterOrder;
    // 0xFFFF here and in wChairID while the user has no seat.
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
    int64_t lScore;
    int64_t lSecond;
    int64_t lInsure;
    uint32_t dwWinCount;
    uint32_t dwLostCount;
    uint32_t dwDrawCount;
    uint32_t dwFleeCount;
    uint32_t dwReserved;
    uint32_t dwExperience;
    uint32_t dwLoveLiness;
};
static_assert(sizeof(tagUserInfoHead) == 78);
static_assert(offsetof(tagUserInfoHead, cbGender) == 18);
static_assert(offsetof(tagUserInfoHead, wTableID) == 21);
static_assert(offsetof(tagUserInfoHead, cbUserStatus) == 25);
static_assert(offsetof(tagUserInfoHead, lScore) == 26);
static_assert(offsetof(tagUserInfoHead, dwWinCount) == 50);
static_assert(offsetof(tagUserInfoHead, dwLoveLiness) == 74);

struct CMD_GR_UserStatus {
    uint32_t dwUserID;
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
};
static_assert(sizeof(CMD_GR_UserStatus) == 9);

// Only the size of this request is checked; onUserPacket ignores the seat it asks for.
struct CMD_GR_UserSitDown {
    uint16_t wTableID;
    uint16_t wChairID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GR_UserSitDown) == 37);

struct CMD_GR_UserStandUp {
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbForceLeave;
};
static_assert(sizeof(CMD_GR_UserStandUp) == 5);

// Its arrival is what counts: onFrame tells the room which user asked and passes none of these
// fields on.
struct CMD_GF_GameOption {
    uint8_t cbAllowLookon;
    uint32_t dwFrameVersion;
    uint32_t dwClientVersion;
};
static_assert(sizeof(CMD_GF_GameOption) == 9);

struct CMD_GF_GameStatus {
    uint8_t cbGameStatus;
    uint8_t cbAllowLookon;
};
static_assert(sizeof(CMD_GF_GameStatus) == 2);

// What the server offers: the cards and hands of each game-count index.
struct CMD_GR_Private_Info {
    uint16_t wKindID;
    // How many of the four slots below are filled; the unused ones stay zero.
    uint8_t cbOptionCount;
    uint8_t cbReserved;
    uint32_t dwCardCost[4];
    uint32_t dwPlayCount[4];
    uint8_t cbReserved2[258];
};
static_assert(sizeof(CMD_GR_Private_Info) == 294);
static_assert(offsetof(CMD_GR_Private_Info, dwPlayCount) == 20);

// dwRules starts at offset 3, right after three single bytes, so the request is copied into a
// local struct rather than read in place.
struct CMD_GR_Create_Private {
    uint8_t cbRoomType;
    // Picks an entry of the offered cards and hands, counted from 0; createRoom refuses an index
    // past the last.
    uint8_t cbGameCountIndex;
    uint8_t cbGameTypeIndex;
    uint32_t dwRules;
    uint8_t cbReserved[32];
};
static_assert(sizeof(CMD_GR_Create_Private) == 39);
static_assert(offsetof(CMD_GR_Create_Private, dwRules) == 3);

struct CMD_GR_Create_Private_Sucess {
    uint32_t dwRoomNum;
    uint32_t dwCardCost;
    uint32_t dwCardsLeft;
};
static_assert(sizeof(CMD_GR_Create_Private_Sucess) == 12);

// 4 + 16 × 4 puts dwCreateUserID at 68 and the size at 72.
struct CMD_GF_Private_Room_InfoEx {
    uint32_t dwRecordID;
    uint32_t dwGameTimes[16];
    uint32_t dwCreateUserID;
};
static_assert(sizeof(CMD_GF_Private_Room_InfoEx) == 72);
static_assert(offsetof(CMD_GF_Private_Room_InfoEx, dwCreateUserID) == 68);

// Each count takes 4 bytes and its list 400, so the refuse half starts at 404 and the whole is 808
// bytes.
struct CMD_GF_Private_Dismiss_Info {
    uint32_t dwAgreeCount;
    uint32_t dwAgreeChairs[100];
    uint32_t dwRefuseCount;
    uint32_t dwRefuseChairs[100];
};
static_assert(sizeof(CMD_GF_Private_Dismiss_Info) == 808);
static_assert(offsetof(CMD_GF_Private_Dismiss_Info, dwRefuseCount) == 404);

#pragma pack(pop)

}  // namespace devserver::game
