/*
 * Wraps one SQLite prepared statement from compilation to finalization. Values are bound first,
 * row() then steps through the results, and the column readers take values from the row it stopped
 * on. A failed prepare or step sets m_bFailed, after which row() returns false without stepping
 * and run() reports the error.
 */
#include "devserver/store/Statement.h"

#include <sqlite3.h>

#include "devserver/support/DevLog.h"

namespace devserver {

Statement::Statement(sqlite3* db, std::string_view sql) : m_pDb(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_pStatement, nullptr) !=
        SQLITE_OK) {
        log("SQL prepare failed: %s", sqlite3_errmsg(db));
        m_bFailed = true;
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_pStatement);
}

Statement& Statement::bind(int index, int64_t value) {
    if (m_pStatement != nullptr) {
        sqlite3_bind_int64(m_pStatement, index, value);
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    if (m_pStatement != nullptr) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view may
        // end before the statement is stepped.
        sqlite3_bind_text(m_pStatement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (m_pStatement != nullptr) {
        sqlite3_bind_blob(m_pStatement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

bool Statement::row() {
    if (m_bFailed) {
        return false;
    }
    int result = sqlite3_step(m_pStatement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result != SQLITE_DONE) {
        log("SQL step failed: %s", sqlite3_errmsg(m_pDb));
        m_bFailed = true;
    }
    return false;
}

bool Statement::run() {
    // row() returns false both at the normal end and on an error, so the result has to come from
    // the flag.
    row();
    return !m_bFailed;
}

int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_pStatement, column);
}

std::string Statement::text(int column) const {
    const void* bytes = sqlite3_column_blob(m_pStatement, column);
    // The size is asked after the blob because fetching the blob may convert the value and change
    // its length. SQL NULL gives a null pointer, hence the empty string.
    int size = sqlite3_column_bytes(m_pStatement, column);
    return bytes != nullptr ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
                            : std::string();
}

}  // namespace devserver
