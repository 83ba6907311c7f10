/*
 * Saves finished rooms and their games to SQLite and reads them back for record requests. The
 * store methods take the database lock and call the insert methods, which take none and so can
 * also run inside a caller's transaction. A reader would typically get room keys from roomsOf,
 * fetch one room by them, and then ask for single games by the room's record id and the game's
 * start time. Per-chair arrays are spread over numbered columns, so the bind and read positions
 * must follow the SQL column lists.
 */
#include "devserver/store/RoomRecords.h"

#include "devserver/support/ByteReader.h"
#include "devserver/support/ByteWriter.h"

namespace devserver {

// With no transaction open, SQLite commits the single INSERT by itself, so none is started here.
bool RoomRecords::storeRoom(const RoomRecord& room) {
    auto lock = m_rDb.lock();
    return insertRoom(room);
}

bool RoomRecords::storeGame(const GameRecord& game) {
    auto lock = m_rDb.lock();
    return insertGame(game);
}

bool RoomRecords::insertRoom(const RoomRecord& room) {
    // The eight date fields are packed in array order into one blob; room() unpacks them by the
    // same positions.
    ByteWriter date;
    for (uint16_t value : room.date) {
        date.u16(value);
    }
    std::string dateBytes(date.bytes().begin(), date.bytes().end());
    Statement s(
        m_rDb.handle(),
        "INSERT OR REPLACE INTO rooms (record_id, creator_id, room_number, nick0, nick1, nick2, nick3, "
        "user0, user1, user2, user3, scores0, scores1, scores2, scores3, game_times, room_date) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    s.bind(1, room.recordId).bind(2, room.creatorId).bind(3, room.roomNumber);
    // Each group of four columns has its own base. Chair 2 binds its nickname to ?6, its user id
    // to ?10 and its scores to ?14.
    for (int chair = 0; chair < 4; ++chair) {
        s.bind(4 + chair, std::string_view(room.nicknames[chair]));
        s.bind(8 + chair, room.userIds[chair]);
        s.bind(12 + chair, std::string_view(room.scores[chair]));
    }
    s.bind(16, std::string_view(room.gameTimes)).bindBlob(17, dateBytes);
    return s.run();
}

// The table's key is record_id with game_time, so storing the same game again replaces its row
// instead of failing.
bool RoomRecords::insertGame(const GameRecord& game) {
    Statement s(m_rDb.handle(),
                "INSERT OR REPLACE INTO games (record_id, game_time, replay_key, second_value, third_value, "
                "hand0, hand1, hand2, hand3, rights, list_a, list_b) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    s.bind(1, game.recordId).bind(2, game.gameTime).bind(3, game.replayKey).bind(4, game.secondValue);
    s.bind(5, game.thirdValue);
    for (int chair = 0; chair < 4; ++chair) {
        s.bind(6 + chair, std::string_view(game.hands[chair]));
    }
    s.bind(10, std::string_view(game.rightsAndFlowers))
        .bind(11, std::string_view(game.perGameA))
        .bind(12, std::string_view(game.perGameB));
    return s.run();
}

std::vector<RoomListEntry> RoomRecords::roomsOf(uint32_t userId, int64_t since, int limit) {
    auto lock = m_rDb.lock();
    // ?1 is bound once and compared with all four chairs. Record ids are times in seconds, so
    // comparing them with `since` filters by time and sorting them downwards puts the newest
    // first.
    Statement s(m_rDb.handle(),
                "SELECT record_id, creator_id FROM rooms WHERE record_id >= ?2 AND "
                "(user0 = ?1 OR user1 = ?1 OR user2 = ?1 OR user3 = ?1) ORDER BY record_id DESC LIMIT ?3");
    s.bind(1, userId).bind(2, since).bind(3, limit);
    std::vector<RoomListEntry> entries;
    while (s.row()) {
        entries.push_back({s.integer(0), static_cast<uint32_t>(s.integer(1))});
    }
    return entries;
}

// Both values must match: a known record id with another creator gives nullopt, just like an
// unknown record.
std::optional<RoomRecord> RoomRecords::room(int64_t recordId, uint32_t creatorId) {
    auto lock = m_rDb.lock();
    Statement s(m_rDb.handle(),
                "SELECT record_id, creator_id, room_number, nick0, nick1, nick2, nick3, user0, user1, user2, "
                "user3, scores0, scores1, scores2, scores3, game_times, room_date FROM rooms "
                "WHERE record_id = ?1 AND creator_id = ?2");
    s.bind(1, recordId).bind(2, creatorId);
    if (!s.row()) {
        return std::nullopt;
    }
    RoomRecord room;
    room.recordId = s.integer(0);
    room.creatorId = static_cast<uint32_t>(s.integer(1));
    room.roomNumber = static_cast<uint32_t>(s.integer(2));
    // Result columns count from 0 while parameters count from 1, so each base is one lower than in
    // insertRoom. Chair 3 reads columns 6, 10 and 14.
    for (int chair = 0; chair < 4; ++chair) {
        room.nicknames[chair] = s.text(3 + chair);
        room.userIds[chair] = static_cast<uint32_t>(s.integer(7 + chair));
        room.scores[chair] = s.text(11 + chair);
    }
    room.gameTimes = s.text(15);
    std::string date = s.text(16);
    ByteReader reader(std::span(reinterpret_cast<const uint8_t*>(date.data()), date.size()));
    // Field i sits at byte 2 * i, so the last one starts at byte 14. A field the blob is too short
    // for becomes 0 instead of failing the whole read.
    for (size_t i = 0; i < room.date.size(); ++i) {
        room.date[i] = reader.u16(2 * i).value_or(0);
    }
    return room;
}

std::optional<GameRecord> RoomRecords::game(int64_t recordId, uint32_t gameTime) {
    auto lock = m_rDb.lock();
    Statement s(m_rDb.handle(),
                "SELECT replay_key, second_value, third_value, hand0, hand1, hand2, hand3, rights, list_a, "
                "list_b FROM games WHERE record_id = ?1 AND game_time = ?2");
    s.bind(1, recordId).bind(2, gameTime);
    if (!s.row()) {
        return std::nullopt;
    }
    GameRecord game;
    // The key fields are not selected, since the WHERE clause already fixes them to the arguments.
    // Column 0 is therefore replay_key.
    game.recordId = recordId;
    game.gameTime = gameTime;
    game.replayKey = static_cast<uint32_t>(s.integer(0));
    game.secondValue = static_cast<uint32_t>(s.integer(1));
    game.thirdValue = static_cast<uint32_t>(s.integer(2));
    for (int chair = 0; chair < 4; ++chair) {
        game.hands[chair] = s.text(3 + chair);
    }
    game.rightsAndFlowers = s.text(7);
    game.perGameA = s.text(8);
    game.perGameB = s.text(9);
    return game;
}

}  // namespace devserver
