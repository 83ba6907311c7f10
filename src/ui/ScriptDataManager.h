#pragma once

#include "engine/core/Geometry.h"
#include "ui/GxSingleton.h"

#include <map>
#include <string>
#include <string_view>

// The store of script values: named integers, floats, texts, points and
// sizes read from the value files at start-up and asked for by key all over
// the client. Five independent tables, so one key may name an integer and a
// text with different meanings. Within a table the first definition read
// wins, which lets the region files that are parsed first override the
// common file. One instance (GxSingleton's rule), created on first use;
// main thread only.
class ScriptDataManager : public GxSingleton<ScriptDataManager> {
public:
    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    // The single instance; created on first use.
    static ScriptDataManager* getInterface() { return Instance(); }

    // The table for T: int, float, std::string, eng::Vec2 or eng::Size.
    template <class T>
    static Table<T>& S_LIST();

    // Adds key -> value unless the table already holds the key; a repeated
    // key keeps its first value and logs "have already Value <key>".
    template <class T>
    static void addValue(std::string_view key, const T& value) {
        Table<T>& table = S_LIST<T>();
        auto at = table.lower_bound(key);
        if (at != table.end() && at->first == key) {
            logDuplicate(key);
            return;
        }
        table.emplace_hint(at, key, value);
    }

    // The stored value, or null when the table does not hold the key.
    template <class T>
    static const T* find(std::string_view key) {
        const Table<T>& table = S_LIST<T>();
        auto it = table.find(key);
        return it == table.end() ? nullptr : &it->second;
    }

    // How many values the five tables hold together.
    size_t valueCount() const;

    // Empties all five tables (before the value files are read again).
    void clear();

    // Logs "<key> Can't Find ScriptConstValue": a script or the code names a
    // value no file defines.
    static void logMissing(std::string_view key);

private:
    friend class GxSingleton<ScriptDataManager>;
    ScriptDataManager();
    static void logDuplicate(std::string_view key);

    Table<int> m_kIntValues;
    Table<float> m_kFloatValues;
    Table<std::string> m_kStringValues;
    Table<eng::Vec2> m_kPointValues;
    Table<eng::Size> m_kSizeValues;
};

template <>
ScriptDataManager::Table<int>& ScriptDataManager::S_LIST<int>();
template <>
ScriptDataManager::Table<float>& ScriptDataManager::S_LIST<float>();
template <>
ScriptDataManager::Table<std::string>& ScriptDataManager::S_LIST<std::string>();
template <>
ScriptDataManager::Table<eng::Vec2>& ScriptDataManager::S_LIST<eng::Vec2>();
template <>
ScriptDataManager::Table<eng::Size>& ScriptDataManager::S_LIST<eng::Size>();
