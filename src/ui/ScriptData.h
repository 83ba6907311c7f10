#pragma once

#include "ui/ScriptDataManager.h"

#include <string_view>

// One script value looked up by key: ScriptData<int>("Port").Value(). A key
// no value file defines logs "<key> Can't Find ScriptConstValue" and yields
// T's zero value (0, 0.0, "", (0, 0)), so a missing value is visible in the
// log but never stops the client.
template <class T>
class ScriptData {
public:
    explicit ScriptData(std::string_view key) {
        if (const T* found = ScriptDataManager::find<T>(key)) {
            m_kValue = *found;
        } else {
            ScriptDataManager::logMissing(key);
        }
    }

    const T& Value() const { return m_kValue; }

private:
    T m_kValue{};
};
