#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The key/value settings store: user choices and small caches that outlive a
// run (volumes, account name, tokens, record caches). Values are typed: bool,
// int, float, double, string or byte block.
//
// Every value is kept in memory; set() changes it at once for later reads,
// and flush() writes all changes since the last flush to the SQLite file in
// one transaction (WAL, full sync), so a kill or a crash never loses a
// flushed value and never leaves a store that does not open. Unflushed
// changes are flushed by the destructor; the application flushes when it
// goes to the background.
//
// Keys marked secret (tokens) have their string values kept out of the log
// (eng::markSecret): the value held when the key is marked and every later one.
//
// A key read with another type than the one it was last set with gives the
// caller's default, as an absent key does; the stored value is kept.
//
// The file is readable by its owner only. A file that is not a settings
// database is renamed to "<file>.broken-<seconds since 1970>", logged, and a
// fresh store is made in its place. When no file can be used at all (also
// when the store is locked by another process: it is in use, not broken),
// the store keeps its values in memory for the run and says so in the log.
namespace eng {

class SettingsStore {
public:
    using Bytes = std::vector<unsigned char>;

    // The store in the writable directory ("settings.db"), opened on first use.
    static SettingsStore& instance();

    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    Bytes getBytes(const std::string& key, const Bytes& fallback = {}) const;

    void setBool(const std::string& key, bool value) { set(key, value); }
    void setInt(const std::string& key, int value) { set(key, value); }
    void setFloat(const std::string& key, float value) { set(key, value); }
    void setDouble(const std::string& key, double value) { set(key, value); }
    void setString(const std::string& key, std::string value);
    void setBytes(const std::string& key, Bytes value) { set(key, std::move(value)); }

    // Keeps the string values of `key` out of the log from now on.
    void markSecretKey(const std::string& key);

    // Writes every change since the last flush; false (and a log line) when
    // the file cannot take them, in which case they stay pending.
    [[nodiscard]] bool flush();

    // Whether the values reach a file (false: memory only for this run).
    bool isPersistent() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

private:
    // Index order is the type tag stored in the file: do not reorder.
    using Value = std::variant<bool, int, float, double, std::string, Bytes>;

    void set(const std::string& key, Value value);
    template <typename T>
    const T* find(const std::string& key) const;
    // The value of `key` when it holds a T, else `fallback`.
    template <typename T>
    T get(const std::string& key, const T& fallback) const;

    bool openAndLoad();
    bool open();
    bool load();
    void close();
    // Logs the last SQLite error; `brokenText` when it says the file is no
    // settings store, which then marks it to be moved aside.
    void logFailure(const char* brokenText);
    void moveAside();

    std::string m_path;
    bool m_broken = false;             // the file is there but is no settings store
    sqlite3* m_db = nullptr;           // owned
    sqlite3_stmt* m_upsert = nullptr;  // owned
    std::map<std::string, Value> m_values;
    std::set<std::string> m_dirty;  // keys set since the last flush
    std::set<std::string> m_secretKeys;
};

}  // namespace eng
