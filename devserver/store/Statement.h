#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQL statement with bound parameters: outside values only ever
// reach SQLite through bind(), never through the SQL text. Finalized by the
// destructor; a statement that failed to prepare reports failure on step().
namespace devserver {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?1".
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::string_view bytes);

    // True while a row is available; the first call runs the statement.
    bool row();
    // Runs a statement that returns no rows; false on any error.
    bool run();

    int64_t integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3* m_pDb;  // not owned
    sqlite3_stmt* m_pStatement = nullptr;
    bool m_bFailed = false;
};

}  // namespace devserver
