#pragma once

#include "net/datastream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game records of private rooms as the logon server streams them: the
// record list (one entry per room played), the room record of one entry
// (players, per-game scores and start times, the room's date) and the
// detail of one game (final hands and per-game values). Each type's
// StreamValue(stream, true) writes it and StreamValue(stream, false) reads
// it, in one field order. A stream that ends early leaves the remaining
// fields as they were; a list whose count promises more records than the
// stream holds keeps those that were there. Nicknames are GB2312.

#pragma pack(push, 1)

// One entry of the record list.
struct tagPrivatePaiPanRecord {
    int64_t iRecordID;  // the room's time, seconds since 1970 (UTC)
    uint32_t dwCreateUserID;
};
static_assert(sizeof(tagPrivatePaiPanRecord) == 12);

// A local date: year, month, day of week, day, hour, minute, second, millisecond.
struct tagPrivateRecordDate {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
    bool operator==(const tagPrivateRecordDate&) const = default;
};
static_assert(sizeof(tagPrivateRecordDate) == 16);

#pragma pack(pop)

// Sub 1202 answer.
struct tagPrivatePaiPanRecordList {
    std::vector<tagPrivatePaiPanRecord> kList;

    void StreamValue(datastream& stream, bool write);
};

// One played room, four chairs.
struct tagPrivatePaiPanRecordOne {
    static constexpr int kChairs = 4;

    std::string kNickName[kChairs];
    int64_t iRecordID = 0;
    uint32_t dwDetailValue = 0;  // the creator's user id, passed back with a game-detail request
    uint32_t dwRoomNum = 0;
    uint32_t dwUserID[kChairs] = {};
    std::string kScores[kChairs];  // per game, decimal, "|"-separated
    std::string kGameTimes;        // start of each game, seconds since 1970, "|"-separated
    tagPrivateRecordDate kDate{};

    void StreamValue(datastream& stream, bool write);
    bool operator==(const tagPrivatePaiPanRecordOne&) const = default;
};

// Sub 1203 answer; the client uses the first record.
struct tagPrivatePaiPanRecordOneList {
    std::vector<tagPrivatePaiPanRecordOne> kList;

    void StreamValue(datastream& stream, bool write);
};

// The detail of one game of a room.
struct tagPrivatePaiJuRecord {
    static constexpr int kChairs = 4;
    static constexpr int kMaxHandTiles = 20;

    uint32_t dwReplayKey = 0;  // its decimal text names the local replay file
    uint32_t dwValue2 = 0;
    uint32_t dwValue3 = 0;
    std::string kHand[kChairs];     // tile codes, decimal, "|"-separated; empty items allowed
    std::string kRightsAndFlowers;  // win rights of chairs 0-3, then the winner's flowers
    std::string kGameListA;         // per game: "_"-separated numbers, items "|"-separated
    std::string kGameListB;

    void StreamValue(datastream& stream, bool write);

    // Chair's final tiles: item i of its hand string, when not empty, gives
    // tiles[i]; others stay 0. Returns the index of the last non-empty item
    // + 1 (0 for none); at most kMaxHandTiles items are read.
    int getHandTiles(int chair, unsigned char (&tiles)[kMaxHandTiles]) const;
};

// Sub 1204 answer; the client uses the first record.
struct tagPrivatePaiJuRecordList {
    std::vector<tagPrivatePaiJuRecord> kList;

    void StreamValue(datastream& stream, bool write);
};
