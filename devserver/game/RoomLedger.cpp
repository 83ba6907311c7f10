/*
 * Keeps the cards paid for open rooms in SQLite, so that a balance and the matching open_rooms row
 * change together. open charges the creator and adds the row; refund and close both end it, one by
 * returning the cards, the other by storing the finished room. Each write holds the database lock
 * and commits last, so an early return commits nothing. prepare has to come first, because these
 * writes use its table.
 */
#include "devserver/game/RoomLedger.h"

#include <sqlite3.h>

#include <ctime>

#include "devserver/store/Statement.h"
#include "devserver/support/DevLog.h"

namespace devserver::game {

RoomLedger::RoomLedger(StateDatabase& db, RoomRecords& records) : m_rDb(db), m_rRecords(records) {}

bool RoomLedger::prepare() {
    auto lock = m_rDb.lock();
    return m_rDb.exec(
        "CREATE TABLE IF NOT EXISTS open_rooms ("
        "room_number INTEGER PRIMARY KEY, server_id INTEGER NOT NULL, creator_id INTEGER NOT NULL, "
        "cards INTEGER NOT NULL CHECK (cards >= 0), record_id INTEGER NOT NULL, opened_at INTEGER NOT "
        "NULL);");
}

int RoomLedger::refundOpenRooms() {
    std::vector<uint32_t> rooms;
    auto lock = m_rDb.lock();
    {
        // The numbers are collected first because refundLocked deletes from the table this query
        // walks.
        Statement s(m_rDb.handle(), "SELECT room_number FROM open_rooms");
        while (s.row()) {
            rooms.push_back(static_cast<uint32_t>(s.integer(0)));
        }
    }
    int refunded = 0;
    for (uint32_t room : rooms) {
        refunded += refundLocked(room) ? 1 : 0;
    }
    return refunded;
}

OpenedRoom RoomLedger::open(uint32_t roomNumber, uint16_t serverId, uint32_t creatorId, int64_t cards,
                            int64_t recordId) {
    auto lock = m_rDb.lock();
    WriteTransaction transaction(m_rDb);
    if (!transaction.begun()) {
        return {};
    }
    {
        // Test and charge are one statement: with 5 cards and a price of 8 no row matches, the
        // change count is 0 and the answer is TooFewCards. An unknown creator gets the same
        // answer.
        Statement charge(
            m_rDb.handle(),
            "UPDATE accounts SET room_cards = room_cards - ?2 WHERE user_id = ?1 AND room_cards >= ?2");
        charge.bind(1, creatorId).bind(2, cards);
        if (!charge.run()) {
            return {};
        }
        if (sqlite3_changes(m_rDb.handle()) != 1) {
            return {OpenResult::TooFewCards, 0};
        }
    }
    // A room number that is already open violates the primary key, so its charge is not committed.
    // The CHECK on cards likewise stops a negative price, which the UPDATE above would add to the
    // balance.
    Statement record(
        m_rDb.handle(),
        "INSERT INTO open_rooms (room_number, server_id, creator_id, cards, record_id, opened_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    record.bind(1, roomNumber).bind(2, serverId).bind(3, creatorId).bind(4, cards).bind(5, recordId);
    record.bind(6, static_cast<int64_t>(std::time(nullptr)));
    Statement balance(m_rDb.handle(), "SELECT room_cards FROM accounts WHERE user_id = ?1");
    balance.bind(1, creatorId);
    if (!record.run() || !balance.row()) {
        return {};
    }
    int64_t left = balance.integer(0);
    if (!transaction.commit()) {
        return {};
    }
    return {OpenResult::Opened, left};
}

// The caller must hold the database lock. Giving comes before deleting, since both subqueries read
// the row.
bool RoomLedger::refundLocked(uint32_t roomNumber) {
    WriteTransaction transaction(m_rDb);
    if (!transaction.begun()) {
        return false;
    }
    Statement give(m_rDb.handle(),
                   "UPDATE accounts SET room_cards = room_cards + "
                   "(SELECT cards FROM open_rooms WHERE room_number = ?1) "
                   "WHERE user_id = (SELECT creator_id FROM open_rooms WHERE room_number = ?1)");
    give.bind(1, roomNumber);
    Statement forget(m_rDb.handle(), "DELETE FROM open_rooms WHERE room_number = ?1");
    forget.bind(1, roomNumber);
    return give.run() && forget.run() && transaction.commit();
}

bool RoomLedger::refund(uint32_t roomNumber) {
    auto lock = m_rDb.lock();
    return refundLocked(roomNumber);
}

bool RoomLedger::close(uint32_t roomNumber, const RoomRecord& room, const std::vector<GameRecord>& games) {
    auto lock = m_rDb.lock();
    WriteTransaction transaction(m_rDb);
    if (!transaction.begun()) {
        return false;
    }
    Statement forget(m_rDb.handle(), "DELETE FROM open_rooms WHERE room_number = ?1");
    forget.bind(1, roomNumber);
    if (!forget.run() || !m_rRecords.insertRoom(room)) {
        return false;
    }
    for (const GameRecord& game : games) {
        if (!m_rRecords.insertGame(game)) {
            return false;
        }
    }
    return transaction.commit();
}

int64_t RoomLedger::latestStoredTime() {
    auto lock = m_rDb.lock();
    // MAX over an empty table is NULL, and SQLite's two-argument MAX is NULL if either argument
    // is, hence the zeros.
    Statement s(m_rDb.handle(),
                "SELECT MAX(COALESCE((SELECT MAX(record_id) FROM rooms), 0), "
                "COALESCE((SELECT MAX(game_time) FROM games), 0))");
    return s.row() ? s.integer(0) : 0;
}

}  // namespace devserver::game
