#include "devserver/store/StateDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devserver/support/DevLog.h"

namespace devserver {
namespace {

// Runs at every open, so each statement needs IF NOT EXISTS. A table that is already there keeps
// its columns: editing a definition here does not alter existing files. The CHECK on room_cards
// makes SQLite itself refuse a negative balance.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts (
    user_id INTEGER PRIMARY KEY,
    account TEXT NOT NULL UNIQUE,
    salt TEXT NOT NULL,
    digest TEXT NOT NULL,
    nickname TEXT NOT NULL,
    gender INTEGER NOT NULL,
    face_id INTEGER NOT NULL DEFAULT 0,
    member_order INTEGER NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    room_cards INTEGER NOT NULL CHECK (room_cards >= 0),
    head_url TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    channel TEXT NOT NULL DEFAULT '',
    last_ip TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS profile_texts (
    user_id INTEGER NOT NULL,
    type INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (user_id, type));
CREATE TABLE IF NOT EXISTS transfers (
    id INTEGER PRIMARY KEY,
    from_user INTEGER NOT NULL,
    to_user INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS notices (
    key TEXT PRIMARY KEY,
    text TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS rooms (
    record_id INTEGER PRIMARY KEY,
    creator_id INTEGER NOT NULL,
    room_number INTEGER NOT NULL,
    nick0 TEXT NOT NULL, nick1 TEXT NOT NULL, nick2 TEXT NOT NULL, nick3 TEXT NOT NULL,
    user0 INTEGER NOT NULL, user1 INTEGER NOT NULL, user2 INTEGER NOT NULL, user3 INTEGER NOT NULL,
    scores0 TEXT NOT NULL, scores1 TEXT NOT NULL, scores2 TEXT NOT NULL, scores3 TEXT NOT NULL,
    game_times TEXT NOT NULL,
    room_date BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS games (
    record_id INTEGER NOT NULL,
    game_time INTEGER NOT NULL,
    replay_key INTEGER NOT NULL,
    second_value INTEGER NOT NULL,
    third_value INTEGER NOT NULL,
    hand0 TEXT NOT NULL, hand1 TEXT NOT NULL, hand2 TEXT NOT NULL, hand3 TEXT NOT NULL,
    rights TEXT NOT NULL,
    list_a TEXT NOT NULL,
    list_b TEXT NOT NULL,
    PRIMARY KEY (record_id, game_time));
CREATE TABLE IF NOT EXISTS wechat_players (
    name TEXT PRIMARY KEY,
    openid TEXT NOT NULL UNIQUE,
    unionid TEXT NOT NULL,
    sex INTEGER NOT NULL);
)SQL";

}  // namespace

// sqlite3_close refuses to close while prepared statements remain, so every Statement must be gone
// before this runs.
StateDatabase::~StateDatabase() {
    sqlite3_close(m_pDb);
}

bool StateDatabase::open(const std::string& path, std::string& error) {
    // An in-memory database has no file to create. For an existing file the mode has no effect, as
    // it applies only on creation.
    if (path != ":memory:") {
        // Create the file owner-only before SQLite does: it holds the stand-in's unionids.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = path + ": cannot be created";
            return false;
        }
        ::close(fd);
    }
    // NOMUTEX turns off SQLite's own locking of the connection, so threads that share it must take
    // turns through lock().
    if (sqlite3_open_v2(path.c_str(), &m_pDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally sets the handle even when opening fails, which is why the message can be
        // read from it.
        error = path + ": " + sqlite3_errmsg(m_pDb);
        return false;
    }
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_pDb, 5000);
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") ||
        !exec("PRAGMA foreign_keys=ON;") || !exec(kSchema)) {
        error = path + ": cannot set up the tables: " + sqlite3_errmsg(m_pDb);
        return false;
    }
    return true;
}

bool StateDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        log("SQL failed: %s", message != nullptr ? message : "?");
        // SQLite allocates the message and leaves freeing it to the caller; sqlite3_free accepts
        // null.
        sqlite3_free(message);
        return false;
    }
    return true;
}

WriteTransaction::WriteTransaction(StateDatabase& db) : m_rDb(db) {
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the changes.
    m_bBegun = m_rDb.exec("BEGIN IMMEDIATE;");
}

WriteTransaction::~WriteTransaction() {
    if (m_bBegun && !m_bDone) {
        m_rDb.exec("ROLLBACK;");
    }
}

bool WriteTransaction::commit() {
    if (!m_bBegun || m_bDone) {
        return false;
    }
    // A failed COMMIT leaves m_bDone false, so the destructor still rolls back. After a successful
    // one, a second commit() returns false.
    m_bDone = m_rDb.exec("COMMIT;");
    return m_bDone;
}

}  // namespace devserver
