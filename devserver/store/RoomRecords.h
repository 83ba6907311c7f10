#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/store/StateDatabase.h"

// The private rooms played, kept for the records requests of the logon
// server. The game servers store a room when it ends and each game as it
// ends; the logon server lists and reads them. Texts are UTF-8 here.
namespace devserver {

struct RoomRecord {
    int64_t recordId = 0;  // the room's time in seconds since 1970; key
    uint32_t creatorId = 0;
    uint32_t roomNumber = 0;
    std::array<std::string, 4> nicknames;
    std::array<uint32_t, 4> userIds{};
    std::array<std::string, 4> scores;  // per chair: game scores joined by "|"
    std::string gameTimes;              // start time of each game joined by "|"
    std::array<uint16_t, 8> date{};     // year, month, day of week, day, hour, minute, second, ms
};

struct GameRecord {
    int64_t recordId = 0;
    uint32_t gameTime = 0;  // start time; the game's key within its room
    uint32_t replayKey = 0;
    uint32_t secondValue = 0;
    uint32_t thirdValue = 0;
    std::array<std::string, 4> hands;
    std::string rightsAndFlowers;
    std::string perGameA;
    std::string perGameB;
};

struct RoomListEntry {
    int64_t recordId = 0;
    uint32_t creatorId = 0;
};

class RoomRecords {
public:
    explicit RoomRecords(StateDatabase& db) : m_rDb(db) {}

    bool storeRoom(const RoomRecord& room);
    bool storeGame(const GameRecord& game);
    // The same inside a transaction of the caller's, who holds the database's lock().
    bool insertRoom(const RoomRecord& room);
    bool insertGame(const GameRecord& game);

    // The rooms `userId` sat in since `since` (seconds since 1970), newest first, at most `limit`.
    std::vector<RoomListEntry> roomsOf(uint32_t userId, int64_t since, int limit);
    std::optional<RoomRecord> room(int64_t recordId, uint32_t creatorId);
    std::optional<GameRecord> game(int64_t recordId, uint32_t gameTime);

private:
    StateDatabase& m_rDb;
};

}  // namespace devserver
