#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The logon server's sign-in records and replies (main 1), packed and
// little-endian as they travel. Texts are zero-terminated 8-bit strings in
// fixed fields; display texts from the server are GB2312. Fields the client
// neither sets nor reads are kept as reserved bytes.
#pragma pack(push, 1)

// Main 1, sub 2: logon with account and password.
struct CMD_GP_LogonAccounts {
    uint32_t dwPlazaVersion;
    char szMachineID[33];
    char szPassword[33];
    char szAccounts[32];
    uint16_t wLogonKind;    // 3 from the logon screen
    uint16_t wLogonOption;  // 0
    uint8_t cbReserved[66];
    uint8_t cbValidateFlags;  // 1
};
static_assert(sizeof(CMD_GP_LogonAccounts) == 173);
static_assert(offsetof(CMD_GP_LogonAccounts, szMachineID) == 4);
static_assert(offsetof(CMD_GP_LogonAccounts, szPassword) == 37);
static_assert(offsetof(CMD_GP_LogonAccounts, szAccounts) == 70);
static_assert(offsetof(CMD_GP_LogonAccounts, wLogonKind) == 102);
static_assert(offsetof(CMD_GP_LogonAccounts, wLogonOption) == 104);
static_assert(offsetof(CMD_GP_LogonAccounts, cbValidateFlags) == 172);

// Main 1, sub 3: registration of a new account.
struct CMD_GP_RegisterAccounts {
    uint32_t dwPlazaVersion;
    char szMachineID[33];
    char szPassword[33];
    uint8_t cbReserved1[33];
    uint16_t wFaceID;  // 0
    uint8_t cbGender;  // WeChat sex - 1
    char szAccounts[32];
    char szNickName[32];  // UTF-8, as WeChat gives it
    uint8_t cbReserved2[67];
    uint8_t cbValidateFlags;  // 3
};
static_assert(sizeof(CMD_GP_RegisterAccounts) == 238);
static_assert(offsetof(CMD_GP_RegisterAccounts, szPassword) == 37);
static_assert(offsetof(CMD_GP_RegisterAccounts, wFaceID) == 103);
static_assert(offsetof(CMD_GP_RegisterAccounts, cbGender) == 105);
static_assert(offsetof(CMD_GP_RegisterAccounts, szAccounts) == 106);
static_assert(offsetof(CMD_GP_RegisterAccounts, szNickName) == 138);
static_assert(offsetof(CMD_GP_RegisterAccounts, cbValidateFlags) == 237);

// Main 1, sub 5: guest logon. The plaza version sits at bytes 3-6.
struct CMD_GP_VisitorLogon {
    uint8_t cbReserved1[3];
    uint32_t dwPlazaVersion;
    uint8_t cbReserved2[65];
    char szPassword[33];
    uint8_t cbReserved3[33];
};
static_assert(sizeof(CMD_GP_VisitorLogon) == 138);
static_assert(offsetof(CMD_GP_VisitorLogon, dwPlazaVersion) == 3);
static_assert(offsetof(CMD_GP_VisitorLogon, szPassword) == 72);

// Logon by user id: accepted by the mission, never sent.
struct CMD_GP_LogonByUserID {
    uint32_t dwUserID;
    char szPassword[33];
    uint8_t cbValidateFlags;
};
static_assert(sizeof(CMD_GP_LogonByUserID) == 38);

// Main 1, sub 100: the fixed part of the logon success; extension items
// (16-bit size, 16-bit type, data) follow up to the end of the payload.
struct CMD_GP_LogonSuccess {
    uint16_t wFaceID;
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint8_t cbReserved1[12];
    uint32_t dwExtraValue1;
    uint8_t cbReserved2[4];
    uint32_t dwExtraValue2;
    uint8_t cbStatus;
    int64_t lUserScore;
    int64_t lUserInsure;
    uint8_t cbGender;
    uint8_t cbReserved3;
    char szAccounts[32];
    char szNickName[65];  // GB2312
};
static_assert(sizeof(CMD_GP_LogonSuccess) == 150);
static_assert(offsetof(CMD_GP_LogonSuccess, dwUserID) == 2);
static_assert(offsetof(CMD_GP_LogonSuccess, dwGameID) == 6);
static_assert(offsetof(CMD_GP_LogonSuccess, dwExtraValue1) == 22);
static_assert(offsetof(CMD_GP_LogonSuccess, dwExtraValue2) == 30);
static_assert(offsetof(CMD_GP_LogonSuccess, cbStatus) == 34);
static_assert(offsetof(CMD_GP_LogonSuccess, lUserScore) == 35);
static_assert(offsetof(CMD_GP_LogonSuccess, lUserInsure) == 43);
static_assert(offsetof(CMD_GP_LogonSuccess, cbGender) == 51);
static_assert(offsetof(CMD_GP_LogonSuccess, szAccounts) == 53);
static_assert(offsetof(CMD_GP_LogonSuccess, szNickName) == 85);

// Header of one extension item behind a reply's fixed part.
struct tagDataDescribe {
    uint16_t wDataSize;
    uint16_t wDataDescribe;  // type; 0 ends the list
};
static_assert(sizeof(tagDataDescribe) == 4);

// Main 1, sub 101: result code; a zero-terminated GB2312 message follows.
struct CMD_GP_LogonFailure {
    uint32_t lResultCode;
};
static_assert(sizeof(CMD_GP_LogonFailure) == 4);

// Main 1, sub 106: one match sign-up record.
struct CMD_GP_MatchSignUpItem {
    uint16_t wServerID;
    uint32_t dwMatchID;
    uint8_t cbReserved[4];
};
static_assert(sizeof(CMD_GP_MatchSignUpItem) == 10);
static_assert(offsetof(CMD_GP_MatchSignUpItem, dwMatchID) == 2);

#pragma pack(pop)

// Main 1, sub 108: the WeChat profile the server kept. The client reads
// nothing of it and passes the payload on as it came, so the record holds
// those bytes with their size rather than a layout.
struct CMD_GP_LogonUserWxInfo {
    std::vector<unsigned char> payload;
};

// Extension item type carrying the member order.
inline constexpr uint16_t DTP_GP_MEMBER_INFO = 2;

// Commands of the logon.
inline constexpr int MDM_GP_LOGON = 1;
inline constexpr int SUB_GP_LOGON_ACCOUNTS = 2;
inline constexpr int SUB_GP_REGISTER_ACCOUNTS = 3;
inline constexpr int SUB_GP_LOGON_VISITOR = 5;
inline constexpr int SUB_GP_LOGON_SUCCESS = 100;
inline constexpr int SUB_GP_LOGON_FAILURE = 101;
inline constexpr int SUB_GP_LOGON_FINISH = 102;
inline constexpr int SUB_GP_VALIDATE_MBCARD = 103;
inline constexpr int SUB_GP_MATCH_SIGNUPINFO = 106;
inline constexpr int SUB_GP_LOGON_RESERVED = 107;
inline constexpr int SUB_GP_LOGON_WXINFO = 108;
inline constexpr int SUB_GP_UPDATE_NOTIFY = 200;

// Commands of the server list (main 2, or main 3, MDM_GP_USER_SERVICE, during logon).
inline constexpr int MDM_GP_SERVER_LIST = 2;
inline constexpr int SUB_GP_LIST_TYPE = 100;
inline constexpr int SUB_GP_LIST_KIND = 101;
inline constexpr int SUB_GP_LIST_SERVER = 104;
inline constexpr int SUB_GP_LIST_MATCH = 105;
inline constexpr int SUB_GP_LIST_FINISH = 200;
inline constexpr int SUB_GP_KINE_ONLINE = 300;
inline constexpr int SUB_GP_SERVER_ONLINE = 301;
inline constexpr int SUB_GP_ONLINE_FINISH = 302;
