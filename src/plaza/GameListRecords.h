#pragma once

#include <cstddef>
#include <cstdint>

// The server list records as the logon server sends them: packed,
// little-endian, copied into the list items as they are. Strings are
// zero-terminated 8-bit texts in fixed fields. The client reads only the
// fields the list needs; the others are kept as received.
#pragma pack(push, 1)

struct tagGameType {
    uint16_t wJoinID;
    uint16_t wSortID;
    uint16_t wTypeID;  // key
    char szTypeName[32];
};
static_assert(sizeof(tagGameType) == 38);
static_assert(offsetof(tagGameType, wSortID) == 2);
static_assert(offsetof(tagGameType, wTypeID) == 4);

struct tagGameKind {
    uint16_t wTypeID;
    uint16_t wJoinID;
    uint16_t wSortID;
    uint16_t wKindID;  // key
    uint16_t wGameID;
    uint32_t dwOnLineCount;
    uint32_t dwFullCount;
    char szKindName[32];
    char szProcessName[32];
};
static_assert(sizeof(tagGameKind) == 82);
static_assert(offsetof(tagGameKind, wSortID) == 4);
static_assert(offsetof(tagGameKind, wKindID) == 6);
static_assert(offsetof(tagGameKind, dwOnLineCount) == 10);

struct tagGameServer {
    uint16_t wKindID;
    uint16_t wNodeID;
    uint16_t wSortID;
    uint16_t wServerID;    // key
    uint16_t wServerType;  // GAME_GENRE_* bits
    uint16_t wServerPort;
    uint8_t cbReserved1[20];
    uint32_t dwOnLineCount;
    uint8_t cbReserved2[8];
    char szServerAddr[32];  // dotted IPv4
    char szServerName[32];
};
static_assert(sizeof(tagGameServer) == 108);
static_assert(offsetof(tagGameServer, wServerType) == 8);
static_assert(offsetof(tagGameServer, wServerPort) == 10);
static_assert(offsetof(tagGameServer, dwOnLineCount) == 32);
static_assert(offsetof(tagGameServer, szServerAddr) == 44);
static_assert(offsetof(tagGameServer, szServerName) == 76);

// The match a server runs; zero until a match list names the server.
struct tagGameMatch {
    uint16_t wServerID;
    uint32_t dwMatchID;  // what a sign-up reply is compared with
    uint8_t cbMatchData[93];
};
static_assert(sizeof(tagGameMatch) == 99);
static_assert(offsetof(tagGameMatch, dwMatchID) == 2);

#pragma pack(pop)

// Server type bits.
inline constexpr uint16_t GAME_GENRE_MATCH = 0x0004;
inline constexpr uint16_t GAME_GENRE_PRIVATE = 0x0008;
