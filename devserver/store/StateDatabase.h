#pragma once

#include <mutex>
#include <string>

#include "devserver/store/Statement.h"

struct sqlite3;

// The dev server's state file (accounts, balances, profiles, notices, room
// records, stand-in WeChat players): one SQLite database in write-ahead-log
// mode, so a killed process leaves every committed change and no partial
// one. The TCP loop and the HTTP threads share it: every use holds lock(),
// the one lock between them (not re-entrant: a locked method calls only
// unlocked helpers).
namespace devserver {

class StateDatabase {
public:
    StateDatabase() = default;
    ~StateDatabase();
    StateDatabase(const StateDatabase&) = delete;
    StateDatabase& operator=(const StateDatabase&) = delete;

    // Opens (creating when needed, owner-only) the file and its tables; ":memory:"
    // gives a private database. False with a message in `error`.
    bool open(const std::string& path, std::string& error);

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_kMutex); }
    sqlite3* handle() { return m_pDb; }

    // Runs SQL text that has no parameters (schema, transactions).
    bool exec(const char* sql);

private:
    sqlite3* m_pDb = nullptr;
    std::mutex m_kMutex;
};

// Holds a write transaction; rolled back unless commit() succeeded.
class WriteTransaction {
public:
    explicit WriteTransaction(StateDatabase& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool begun() const { return m_bBegun; }
    bool commit();

private:
    StateDatabase& m_rDb;
    bool m_bBegun = false;
    bool m_bDone = false;
};

}  // namespace devserver
