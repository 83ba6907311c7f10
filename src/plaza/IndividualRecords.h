#pragma once

#include <cstddef>
#include <cstdint>

// The logon server's user-service records (main 3): personal data, profile
// changes, account information, room-card transfer, the in-game-server
// query and notices. Packed and little-endian as they travel; texts are
// zero-terminated 8-bit strings in fixed fields.
#pragma pack(push, 1)

// The profile fields a modify request may carry, one item type each. The
// client fills the phone number, head URL and channel; the other texts are
// sent as the caller put them.
struct tagModifyIndividual {
    uint8_t cbGender;
    char szNickName[32];     // type 1
    char szUnderWrite[32];   // type 3
    char szTextType2[256];   // type 2
    char szTextType8[16];    // type 8
    char szTextType6[33];    // type 6
    char szMobilePhone[12];  // type 7
    char szTextType4[16];    // type 4
    char szTextType5[33];    // type 5
    char szTextType9[128];   // type 9
    char szHeadHttp[256];    // type 10
    char szUserChannel[32];  // type 12
};
static_assert(sizeof(tagModifyIndividual) == 847);
static_assert(offsetof(tagModifyIndividual, szNickName) == 1);
static_assert(offsetof(tagModifyIndividual, szUnderWrite) == 33);
static_assert(offsetof(tagModifyIndividual, szTextType2) == 65);
static_assert(offsetof(tagModifyIndividual, szTextType8) == 321);
static_assert(offsetof(tagModifyIndividual, szTextType6) == 337);
static_assert(offsetof(tagModifyIndividual, szMobilePhone) == 370);
static_assert(offsetof(tagModifyIndividual, szTextType4) == 382);
static_assert(offsetof(tagModifyIndividual, szTextType5) == 398);
static_assert(offsetof(tagModifyIndividual, szTextType9) == 431);
static_assert(offsetof(tagModifyIndividual, szHeadHttp) == 559);
static_assert(offsetof(tagModifyIndividual, szUserChannel) == 815);

// Sub 303: the fixed part of a modify request; items follow.
struct CMD_GP_ModifyIndividual {
    uint8_t cbGender;
    uint32_t dwUserID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GP_ModifyIndividual) == 38);
static_assert(offsetof(CMD_GP_ModifyIndividual, szPassword) == 5);

// Sub 105: the spreader of the own account.
struct CMD_GP_ModifySpreader {
    uint32_t dwUserID;
    char szPassword[33];
    char szSpreader[32];
};
static_assert(sizeof(CMD_GP_ModifySpreader) == 69);

// Sub 402: room-card transfer of an agent.
struct CMD_GP_UserTransferScore {
    uint32_t dwUserID;
    uint32_t dwTargetUserID;  // as typed by the user
    uint8_t cbTransferKind;   // 99, 0, 1 or 2
    int64_t lTransferScore;
};
static_assert(sizeof(CMD_GP_UserTransferScore) == 17);
static_assert(offsetof(CMD_GP_UserTransferScore, cbTransferKind) == 8);
static_assert(offsetof(CMD_GP_UserTransferScore, lTransferScore) == 9);

// Sub 304 answer: the account information of one user.
struct CMD_GP_UserAccountInfo {
    uint16_t wFaceID;
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint8_t cbReserved1[12];
    uint32_t dwExtraValue1;
    uint8_t cbReserved2[4];
    uint32_t dwExtraValue2;
    uint8_t cbReserved3[33];
    char szAccounts[32];
    char szNickName[64];  // GB2312
    char szUserIP[32];
    int64_t lUserScore;
    int64_t lUserInsure;  // room cards
    uint8_t cbGender;
};
static_assert(sizeof(CMD_GP_UserAccountInfo) == 212);
static_assert(offsetof(CMD_GP_UserAccountInfo, dwExtraValue1) == 22);
static_assert(offsetof(CMD_GP_UserAccountInfo, dwExtraValue2) == 30);
static_assert(offsetof(CMD_GP_UserAccountInfo, szAccounts) == 67);
static_assert(offsetof(CMD_GP_UserAccountInfo, szNickName) == 99);
static_assert(offsetof(CMD_GP_UserAccountInfo, szUserIP) == 163);
static_assert(offsetof(CMD_GP_UserAccountInfo, lUserScore) == 195);
static_assert(offsetof(CMD_GP_UserAccountInfo, lUserInsure) == 203);
static_assert(offsetof(CMD_GP_UserAccountInfo, cbGender) == 211);

// Sub 405 answer: the transfer is done; a GB2312 message follows.
struct CMD_GP_UserTransferSuccess {
    uint32_t dwReserved;
    int64_t lUserScore;
    int64_t lUserInsure;  // room cards
};
static_assert(sizeof(CMD_GP_UserTransferSuccess) == 20);

// Sub 520 answer: the spreader result; a message follows.
struct CMD_GP_SpreaderResoult {
    int32_t lResultCode;  // 0 accepted
    int64_t lScore;
};
static_assert(sizeof(CMD_GP_SpreaderResoult) == 12);

// Sub 305 answer: the game server the user is seated on.
struct CMD_GP_InGameSeverID {
    uint32_t dwUserID;
    uint32_t dwServerID;  // 0 none
};
static_assert(sizeof(CMD_GP_InGameSeverID) == 8);

// Sub 500: a notice request.
struct CMD_GP_PublicNotice {
    char szKeyName[32];  // no terminator when the key fills it
};
static_assert(sizeof(CMD_GP_PublicNotice) == 32);

#pragma pack(pop)

// Item types of the modify request and of the personal-data answer.
inline constexpr uint16_t DTP_GP_UI_NICKNAME = 1;
inline constexpr uint16_t DTP_GP_UI_TEXT2 = 2;
inline constexpr uint16_t DTP_GP_UI_UNDER_WRITE = 3;
inline constexpr uint16_t DTP_GP_UI_TEXT4 = 4;
inline constexpr uint16_t DTP_GP_UI_TEXT5 = 5;
inline constexpr uint16_t DTP_GP_UI_TEXT6 = 6;
inline constexpr uint16_t DTP_GP_UI_MOBILE_PHONE = 7;
inline constexpr uint16_t DTP_GP_UI_TEXT8 = 8;
inline constexpr uint16_t DTP_GP_UI_TEXT9 = 9;
inline constexpr uint16_t DTP_GP_UI_HEAD_HTTP = 10;
inline constexpr uint16_t DTP_GP_UI_USER_IP = 11;
inline constexpr uint16_t DTP_GP_UI_CHANNEL = 12;

// The user service and its sub commands.
inline constexpr int MDM_GP_USER_SERVICE = 3;
inline constexpr int SUB_GP_MODIFY_SPREADER = 105;
inline constexpr int SUB_GP_USER_INDIVIDUAL = 301;
inline constexpr int SUB_GP_QUERY_INDIVIDUAL = 302;
inline constexpr int SUB_GP_MODIFY_INDIVIDUAL = 303;
inline constexpr int SUB_GP_QUERY_ACCOUNTINFO = 304;
inline constexpr int SUB_GP_QUERY_INGAME_SEVERID = 305;
inline constexpr int SUB_GP_USER_TRANSFER_SCORE = 402;
inline constexpr int SUB_GP_TRANSFER_SUCCESS = 405;
inline constexpr int SUB_GP_TRANSFER_FAILURE = 406;
inline constexpr int SUB_GP_PUBLIC_NOTICE = 500;
inline constexpr int SUB_GP_PUBLIC_NOTICE_RESULT = 501;
inline constexpr int SUB_GP_SPREADER_RESOULT = 520;
inline constexpr int SUB_GP_OPERATE_SUCCESS = 900;
inline constexpr int SUB_GP_OPERATE_FAILURE = 901;
inline constexpr int SUB_GP_GET_PAIPAN_LIST = 1202;
inline constexpr int SUB_GP_GET_PAIPAN_ONE = 1203;
inline constexpr int SUB_GP_GET_PAIJU = 1204;
