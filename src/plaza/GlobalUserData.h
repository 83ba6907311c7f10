#pragma once

#include <cstdint>

// The blocks of the signed-in user's data kept by CGlobalUserInfo. Texts are
// zero-terminated 8-bit strings; the nickname is UTF-8.
struct tagGlobalUserData {
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwExtraValue1;  // logon success offset 22
    uint32_t dwExtraValue2;  // logon success offset 30; 1 once a spreader was set
    char szAccounts[32];
    char szNickName[32];
    char szPassword[33];
    char szUserIP[32];
    char szUserChannel[32];
    int64_t lUserScore;
    int64_t lUserInsure;  // room cards
    uint8_t cbGender;
    uint8_t cbMemberOrder;
    uint16_t wFaceID;
    char szHeadHttp[1024];
    uint8_t cbStatus;
};

// The profile texts a modify request changed.
struct tagIndividualUserData {
    char szUnderWrite[32];
    char szTextType2[256];
    char szTextType8[16];
    char szTextType6[33];
    char szMobilePhone[12];
    char szTextType4[16];
    char szTextType5[33];
};

// The running score and insure totals, set by a transfer and adjusted by the game server.
struct tagUserInsureInfo {
    int64_t lUserScore;
    int64_t lUserInsure;
};
