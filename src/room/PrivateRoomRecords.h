#pragma once

#include "net/datastream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The private-room records of main command 10. The fixed ones travel
// packed and little-endian; room info and end info are data streams and
// are handed over as records with their lists. The table scene gives the
// fields their meaning.
#pragma pack(push, 1)

// Sub 402, sent by the table: create a room.
struct CMD_GR_Create_Private {
    uint8_t cbRoomType;      // 0: created by the user
    uint8_t bPlayCoutIdex;   // game-count index
    uint8_t bGameTypeIdex;   // 6
    uint32_t bGameRuleIdex;  // rule bits
    uint8_t cbReserved[32];
};
static_assert(sizeof(CMD_GR_Create_Private) == 39);
static_assert(offsetof(CMD_GR_Create_Private, bGameRuleIdex) == 3);

// Sub 401: the server offers its private-room service; kept whole by the table.
struct CMD_GR_Private_Info {
    uint8_t cbData[294];
};
static_assert(sizeof(CMD_GR_Private_Info) == 294);

// Sub 403: the room was created.
struct CMD_GR_Create_Private_Sucess {
    uint8_t cbData[12];
};
static_assert(sizeof(CMD_GR_Create_Private_Sucess) == 12);

// Sub 406: the dismissal vote so far.
struct CMD_GF_Private_Dismiss_Info {
    uint32_t dwDissUserCout;
    uint32_t dwDissChairID[100];
    uint32_t dwNotAgreeUserCout;
    uint32_t dwNotAgreeChairID[100];
};
static_assert(sizeof(CMD_GF_Private_Dismiss_Info) == 808);
static_assert(offsetof(CMD_GF_Private_Dismiss_Info, dwNotAgreeUserCout) == 404);

// Sub 409: the room's record id, one value per hand, the creator.
struct CMD_GF_Private_Room_InfoEx {
    uint32_t dwRecordID;  // seconds since 1970
    uint32_t dwGameTimes[16];
    uint32_t dwCreateUserID;
};
static_assert(sizeof(CMD_GF_Private_Room_InfoEx) == 72);
static_assert(offsetof(CMD_GF_Private_Room_InfoEx, dwCreateUserID) == 68);

// The fixed fields of the room info, in stream order.
struct tagPrivateRoomFields {
    uint8_t bRoomKind;  // 0, 1 or 2
    uint8_t bPlayCoutIdex;
    uint32_t dwRuleFlags;
    uint8_t bStartGame;
    uint32_t dwPlayCout;  // hands played
    uint32_t dwRoomNum;
    uint32_t dwCreateUserID;
    uint32_t dwPlayTotal;  // hands of the room
};
static_assert(sizeof(tagPrivateRoomFields) == 23);
static_assert(offsetof(tagPrivateRoomFields, dwRuleFlags) == 2);
static_assert(offsetof(tagPrivateRoomFields, bStartGame) == 6);
static_assert(offsetof(tagPrivateRoomFields, dwPlayCout) == 7);
static_assert(offsetof(tagPrivateRoomFields, dwRoomNum) == 11);
static_assert(offsetof(tagPrivateRoomFields, dwCreateUserID) == 15);
static_assert(offsetof(tagPrivateRoomFields, dwPlayTotal) == 19);

#pragma pack(pop)

// Sub 405: the room information, the fixed fields followed by one value per chair.
// A stream that ends early leaves the rest zero and the list empty.
struct CMD_GF_Private_Room_Info : tagPrivateRoomFields {
    CMD_GF_Private_Room_Info() : tagPrivateRoomFields{} {}

    std::vector<int> kWinLoseScore;

    void StreamValue(datastream& stream, bool write);
};

// Sub 407: the room's end, four totals (one per chair) and the hand scores
// (chair c, hand r at c x 16 + r).
struct CMD_GF_Private_End_Info {
    std::vector<long long> lPlayerWinLose;
    std::vector<long long> lPlayerAction;

    void StreamValue(datastream& stream, bool write);
};
