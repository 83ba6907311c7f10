#pragma once

#include "plaza/PrivateRecords.h"

#include <cstdint>
#include <string>

namespace eng {
class SettingsStore;
}

// The game records kept in the settings store between runs. Keys are a
// fixed word, the user id and, where given, the entry position, in decimal
// without separators. Entries form a ring of 50 positions: the count grows
// without limit and an entry's position is its index modulo 50.
class PrivateRecordCache {
public:
    static constexpr int kRingSize = 50;

    // Not owned.
    explicit PrivateRecordCache(eng::SettingsStore& store) : m_kStore(store) {}

    // "DuiZhanList" + user id: the number of entries stored so far.
    static std::string listKey(uint32_t userID);
    // "DuiZhanOne" + user id + position: low 32 bits of the record id (the
    // room's time), or 1 for a room without a record.
    static std::string timeKey(uint32_t userID, int position);
    // "CreateUserIDOne" + user id + position: the entry's creator id.
    static std::string creatorKey(uint32_t userID, int position);
    // "PaiPanOne" + user id + position: the entry's room-record list, streamed.
    static std::string roomKey(uint32_t userID, int position);

    // The count, then each entry's time and creator at its index.
    void storeList(uint32_t userID, const tagPrivatePaiPanRecordList& list);
    // An empty list marks the entry empty (time 1); otherwise the list is kept.
    void storeRoom(uint32_t userID, int position, tagPrivatePaiPanRecordOneList& list);
    // False when nothing is kept for the position.
    bool loadRoom(uint32_t userID, int position, tagPrivatePaiPanRecordOneList& list) const;

    // A room the table is playing (its record id and creator) joins the ring
    // as the next entry, unless the list is empty or the newest entry already
    // names it (the room's information comes again after every hand).
    // Whether it was added.
    bool addRoomHistory(uint32_t userID, uint32_t recordID, uint32_t creatorID);
    // The position of the newest entry; -1 when the list is empty.
    int newestPosition(uint32_t userID) const;

private:
    eng::SettingsStore& m_kStore;
};
