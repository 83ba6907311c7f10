#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "devserver/store/RoomRecords.h"
#include "devserver/store/StateDatabase.h"

// The room cards of private rooms in the state file: opening a room charges
// its creator in the same transaction that records it as open, and closing
// it removes that record in the same transaction that stores the room and
// its games. A killed server thus leaves every card either in a balance or
// paid for a room that is stored or still open; open rooms are refunded at
// the next start, since their games died with the process.
namespace devserver::game {

enum class OpenResult { Opened, TooFewCards, StoreFailed };

struct OpenedRoom {
    OpenResult result = OpenResult::StoreFailed;
    int64_t cardsLeft = 0;
};

class RoomLedger {
public:
    RoomLedger(StateDatabase& db, RoomRecords& records);

    // Creates the table of open rooms; false when the store fails.
    bool prepare();
    // Gives every open room's cards back and forgets the rooms; their number.
    int refundOpenRooms();
    OpenedRoom open(uint32_t roomNumber, uint16_t serverId, uint32_t creatorId, int64_t cards,
                    int64_t recordId);
    // The room ended before its first game: its cards go back.
    bool refund(uint32_t roomNumber);
    // The room ended after its games: stored with them, no longer open.
    bool close(uint32_t roomNumber, const RoomRecord& room, const std::vector<GameRecord>& games);
    // The latest room or game time already stored (0 for none), so new ones come after it.
    int64_t latestStoredTime();

private:
    bool refundLocked(uint32_t roomNumber);

    StateDatabase& m_rDb;
    RoomRecords& m_rRecords;
};

}  // namespace devserver::game
