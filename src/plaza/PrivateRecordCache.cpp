/*
 * Stores a user's played rooms in the settings store as a count plus separate values for each
 * position, all found again through keys built from the user id and position. A whole list or one
 * newly played room updates the count, times and creators, while a room's details are streamed to
 * bytes under their own key. storeList must have written a non-empty list before addRoomHistory
 * will add anything.
 */
#include "plaza/PrivateRecordCache.h"

#include "engine/services/SettingsStore.h"
#include "net/datastream.h"

std::string PrivateRecordCache::listKey(uint32_t userID) {
    return "DuiZhanList" + std::to_string(userID);
}

std::string PrivateRecordCache::timeKey(uint32_t userID, int position) {
    return "DuiZhanOne" + std::to_string(userID) + std::to_string(position);
}

std::string PrivateRecordCache::creatorKey(uint32_t userID, int position) {
    return "CreateUserIDOne" + std::to_string(userID) + std::to_string(position);
}

std::string PrivateRecordCache::roomKey(uint32_t userID, int position) {
    return "PaiPanOne" + std::to_string(userID) + std::to_string(position);
}

void PrivateRecordCache::storeList(uint32_t userID, const tagPrivatePaiPanRecordList& list) {
    m_kStore.setInt(listKey(userID), static_cast<int>(list.kList.size()));
    for (size_t i = 0; i < list.kList.size(); ++i) {
        const int position = static_cast<int>(i);
        const auto time = static_cast<uint32_t>(list.kList[i].iRecordID);
        // Values are kept as int, so a time above 2147483647 is stored as a negative number:
        // 3000000000 becomes -1294967296. addRoomHistory casts back to uint32_t before it
        // compares.
        m_kStore.setInt(timeKey(userID, position), static_cast<int>(time));
        m_kStore.setInt(creatorKey(userID, position), static_cast<int>(list.kList[i].dwCreateUserID));
    }
}

void PrivateRecordCache::storeRoom(uint32_t userID, int position, tagPrivatePaiPanRecordOneList& list) {
    if (list.kList.empty()) {
        m_kStore.setInt(timeKey(userID, position), 1);
        return;
    }
    datastream stream;
    // StreamValue also serves reading and so needs a non-const record, which is why list is not
    // const here.
    list.StreamValue(stream, true);
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    m_kStore.setBytes(roomKey(userID, position), eng::SettingsStore::Bytes(bytes, bytes + stream.size()));
}

bool PrivateRecordCache::loadRoom(uint32_t userID, int position, tagPrivatePaiPanRecordOneList& list) const {
    const eng::SettingsStore::Bytes bytes = m_kStore.getBytes(roomKey(userID, position));
    // Returning before any streaming leaves the caller's list untouched.
    if (bytes.empty()) {
        return false;
    }
    datastream stream(bytes.data(), static_cast<int>(bytes.size()));
    list.StreamValue(stream, false);
    return true;
}

bool PrivateRecordCache::addRoomHistory(uint32_t userID, uint32_t recordID, uint32_t creatorID) {
    const int count = m_kStore.getInt(listKey(userID), 0);
    if (count <= 0) {
        return false;
    }
    const auto newest = static_cast<uint32_t>(m_kStore.getInt(timeKey(userID, (count - 1) % kRingSize), 0));
    if (newest == recordID) {
        return false;
    }
    // With a count of 50 the newest entry is at 49 and the new one goes to 50 % 50 = 0, replacing
    // the oldest, while the count becomes 51.
    const int position = count % kRingSize;
    m_kStore.setInt(listKey(userID), count + 1);
    m_kStore.setInt(timeKey(userID, position), static_cast<int>(recordID));
    m_kStore.setInt(creatorKey(userID, position), static_cast<int>(creatorID));
    return true;
}

int PrivateRecordCache::newestPosition(uint32_t userID) const {
    const int count = m_kStore.getInt(listKey(userID), 0);
    return count <= 0 ? -1 : (count - 1) % kRingSize;
}
