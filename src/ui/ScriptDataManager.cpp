/*
 * Binds each supported value type to its own member table through explicit specialisations of
 * S_LIST, which the templates in the class use for adding and finding. Every access goes through
 * the single instance.
 */
#include "ui/ScriptDataManager.h"

#include "engine/core/Log.h"

ScriptDataManager::ScriptDataManager() = default;

template <>
ScriptDataManager::Table<int>& ScriptDataManager::S_LIST<int>() {
    return getInterface()->m_kIntValues;
}

template <>
ScriptDataManager::Table<float>& ScriptDataManager::S_LIST<float>() {
    return getInterface()->m_kFloatValues;
}

template <>
ScriptDataManager::Table<std::string>& ScriptDataManager::S_LIST<std::string>() {
    return getInterface()->m_kStringValues;
}

template <>
ScriptDataManager::Table<eng::Vec2>& ScriptDataManager::S_LIST<eng::Vec2>() {
    return getInterface()->m_kPointValues;
}

template <>
ScriptDataManager::Table<eng::Size>& ScriptDataManager::S_LIST<eng::Size>() {
    return getInterface()->m_kSizeValues;
}

size_t ScriptDataManager::valueCount() const {
    return m_kIntValues.size() + m_kFloatValues.size() + m_kStringValues.size() + m_kPointValues.size() +
           m_kSizeValues.size();
}

void ScriptDataManager::clear() {
    // Pointers that find returned point into these tables, so none may be kept across this call.
    m_kIntValues.clear();
    m_kFloatValues.clear();
    m_kStringValues.clear();
    m_kPointValues.clear();
    m_kSizeValues.clear();
}

void ScriptDataManager::logMissing(std::string_view key) {
    // A string_view need not end in a null character, so the length is passed as the precision,
    // which printf-style formatting takes as an int.
    eng::log("%.*s Can't Find ScriptConstValue", int(key.size()), key.data());
}

void ScriptDataManager::logDuplicate(std::string_view key) {
    eng::log("have already Value %.*s", int(key.size()), key.data());
}
