/*
 * Keeps typed settings in a map in memory, backed by a SQLite table. The constructor loads the
 * whole table, getters read only the map, and setters change the map and note the key as dirty.
 * flush() writes the dirty keys in one transaction, and the destructor flushes a last time. When
 * the database cannot be opened, the same calls work on the map alone and nothing outlasts the
 * run.
 */
#include "engine/services/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace eng {
namespace {

// `value` has no declared type, so SQLite keeps each value as it was bound. IF NOT EXISTS accepts
// any table of this name; a table with other columns shows up when kUpsert is prepared against it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Column `index` as bytes; empty for NULL.
std::string columnText(sqlite3_stmt* statement, int index) {
    // The blob is fetched before its size, the order SQLite asks for, since fetching may convert
    // the value. A zero-length blob comes back as null and gives an empty string.
    const void* data = sqlite3_column_blob(statement, index);
    int size = sqlite3_column_bytes(statement, index);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Whether the last error of `db` says the file is no settings store (not a
// database, damaged, tables of another shape) rather than that it cannot be
// used just now (locked by another process, out of memory, I/O).
bool isNotASettingsStore(sqlite3* db) {
    // The mask drops the detail bits of an extended code: 266 (a failed read) becomes 10,
    // SQLITE_IOERR. SQLITE_ERROR is what a table with the wrong columns gives.
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:
            return true;
        default:
            return false;
    }
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store(FileUtils::instance().writablePath("settings.db"));
    return store;
}

// Only a broken file is moved aside and tried again, once. One that is merely locked or unreadable
// just now stays in place, and this run goes on without it.
SettingsStore::SettingsStore(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) {
        log("SettingsStore: no writable directory; settings last for this run only");
        return;
    }
    if (openAndLoad()) {
        return;
    }
    if (m_broken) {
        moveAside();
        if (openAndLoad()) {
            return;
        }
    }
    log("SettingsStore: cannot use \"%s\"; settings last for this run only", m_path.c_str());
}

SettingsStore::~SettingsStore() {
    // A failed flush has logged its line; nothing more can be done as the store goes.
    (void)flush();
    // After the flush, which needs the connection and the prepared statement.
    close();
}

// On failure the connection is closed and rows already read are dropped, so a half-loaded table
// never mixes with a second attempt. m_broken survives to tell the constructor whether to retry.
bool SettingsStore::openAndLoad() {
    m_broken = false;
    if (open() && load()) {
        return true;
    }
    close();
    m_values.clear();
    return false;
}

bool SettingsStore::open() {
    // Made owner-only before SQLite sees it; SQLite gives its -wal and -shm
    // files the permissions of the database file.
    int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("SettingsStore: cannot open \"%s\"", m_path.c_str());
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);

    // No create flag is needed: the file exists by now, and SQLite takes an empty file as an empty
    // database. On failure m_db is still normally set; its message is read here and close()
    // releases it.
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        log("SettingsStore: \"%s\": %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return false;
    }
    // Lets a statement wait up to two seconds for another process's lock before it fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // The shape is checked before anything is written, so that a file which
    // is not ours is moved aside exactly as it was.
    if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        logFailure("is not a settings database");
        return false;
    }
    return true;
}

// Reads the connection's latest error, so it has to run before another SQLite call replaces it.
void SettingsStore::logFailure(const char* brokenText) {
    m_broken = isNotASettingsStore(m_db);
    log("SettingsStore: \"%s\" %s: %s", m_path.c_str(), m_broken ? brokenText : "cannot be used now",
        sqlite3_errmsg(m_db));
}

bool SettingsStore::load() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, type, value FROM settings", -1, &select, nullptr) !=
        SQLITE_OK) {
        logFailure("is not a settings database");
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = columnText(select, 0);
        // These numbers must agree with the positions of the types in Value, because flush()
        // stores value.index(). Reordering those types would make existing files load wrongly.
        switch (sqlite3_column_int(select, 1)) {
            case 0:
                m_values[key] = sqlite3_column_int(select, 2) != 0;
                break;
            case 1:
                m_values[key] = sqlite3_column_int(select, 2);
                break;
            case 2:
                m_values[key] = static_cast<float>(sqlite3_column_double(select, 2));
                break;
            case 3:
                m_values[key] = sqlite3_column_double(select, 2);
                break;
            case 4:
                m_values[key] = columnText(select, 2);
                break;
            case 5: {
                std::string bytes = columnText(select, 2);
                m_values[key] = Bytes(bytes.begin(), bytes.end());
                break;
            }
            default:
                // The row is skipped but stays in the file, as flush() only writes keys that were
                // set.
                log("SettingsStore: \"%s\": key \"%s\" has an unknown type", m_path.c_str(), key.c_str());
        }
    }
    sqlite3_finalize(select);
    // The loop also ends on an error, so anything but SQLITE_DONE means the table was not read to
    // its end.
    if (rc != SQLITE_DONE) {
        logFailure("cannot be read");
        return false;
    }
    return true;
}

// The statement goes first; sqlite3_close() refuses a connection that still has one. Null is
// accepted by both, so this also suits an open that failed halfway.
void SettingsStore::close() {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
}

// The time in seconds makes the name distinct, as in "settings.db.broken-1700000000", so earlier
// broken files are normally kept.
void SettingsStore::moveAside() {
    std::string aside = m_path + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
        log("SettingsStore: moved the unreadable \"%s\" to \"%s\"; starting a fresh store", m_path.c_str(),
            aside.c_str());
    } else {
        log("SettingsStore: cannot move the unreadable \"%s\" aside", m_path.c_str());
    }
    // Journals belong to the file just moved; a fresh store must not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string journal = m_path + suffix;
        std::rename(journal.c_str(), (aside + suffix).c_str());
    }
}

// Null both for an unknown key and for a value of another type. Nothing is converted: a key set as
// int and read with getFloat() gives the fallback.
template <typename T>
const T* SettingsStore::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <typename T>
T SettingsStore::get(const std::string& key, const T& fallback) const {
    const T* value = find<T>(key);
    return value ? *value : fallback;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    return get(key, fallback);
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    return get(key, fallback);
}

float SettingsStore::getFloat(const std::string& key, float fallback) const {
    return get(key, fallback);
}

double SettingsStore::getDouble(const std::string& key, double fallback) const {
    return get(key, fallback);
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    return get(key, fallback);
}

SettingsStore::Bytes SettingsStore::getBytes(const std::string& key, const Bytes& fallback) const {
    return get(key, fallback);
}

// The value is marked before it is stored, so the log already masks it when the key is known as
// secret.
void SettingsStore::setString(const std::string& key, std::string value) {
    if (m_secretKeys.count(key) != 0) {
        markSecret(value);
    }
    set(key, std::move(value));
}

// Covers a value loaded or set earlier; setString() takes care of later ones, so the order of the
// two calls does not matter.
void SettingsStore::markSecretKey(const std::string& key) {
    m_secretKeys.insert(key);
    if (const std::string* value = find<std::string>(key)) {
        markSecret(*value);
    }
}

// Touches memory only. flush() later writes whatever the map holds then, so only the last of
// several changes to a key reaches the disk.
void SettingsStore::set(const std::string& key, Value value) {
    m_values[key] = std::move(value);
    m_dirty.insert(key);
}

bool SettingsStore::flush() {
    if (m_db == nullptr || m_dirty.empty()) {
        return true;
    }
    // IMMEDIATE takes the write lock now, so a wait for another process happens here and not
    // halfway through the keys.
    bool ok = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = m_dirty.begin(); ok && it != m_dirty.end(); ++it) {
        const Value& value = m_values.at(*it);
        // SQLITE_STATIC means SQLite does not copy the bytes. They belong to m_dirty and m_values,
        // which stay unchanged until the statement has run.
        sqlite3_bind_text(m_upsert, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(value.index()));
        if (const bool* b = std::get_if<bool>(&value)) {
            sqlite3_bind_int(m_upsert, 3, *b ? 1 : 0);
        } else if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(m_upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(m_upsert, 3, *f);
        } else if (const double* d = std::get_if<double>(&value)) {
            sqlite3_bind_double(m_upsert, 3, *d);
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            // Bound as a blob with its length, so a string with zero bytes inside survives;
            // columnText() reads it back the same way.
            sqlite3_bind_blob(m_upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        } else {
            const Bytes& bytes = std::get<Bytes>(value);
            sqlite3_bind_blob(m_upsert, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(m_upsert) == SQLITE_DONE;
        // A statement must be reset before it can be bound again for the next key.
        sqlite3_reset(m_upsert);
    }
    sqlite3_clear_bindings(m_upsert);
    if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // Cleared only once the commit has succeeded. After a failure the keys stay dirty, and the
        // next flush() tries them all again.
        m_dirty.clear();
        return true;
    }
    // Logged before the rollback, which would replace the error message.
    log("SettingsStore: cannot write \"%s\": %s", m_path.c_str(), sqlite3_errmsg(m_db));
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace eng
