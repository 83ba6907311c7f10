/*
 * Binds a table seat to a user item and answers questions about that user by forwarding to the
 * item. Nothing is cached here, so each accessor shows the item's state at the moment of the call.
 * Record texts go through one bounded reader before they are returned, converted or stored.
 */
#include "room/GamePlayer.h"

#include "engine/services/SettingsStore.h"
#include "ui/UtilityText.h"

#include <cstring>

namespace {

// A fixed-size record text that may fill its array without a terminator.
std::string fieldText(const char* field, size_t size) {
    // strnlen stops at the first zero byte or at size, so a 32-byte field with no terminator gives
    // 32 characters and nothing behind it is read.
    return std::string(field, strnlen(field, size));
}

}  // namespace

void GamePlayer::setUserItem(IClientUserItem* pUserItem) {
    m_pUserItem = pUserItem;
    if (m_pUserItem) {
        const tagUserInfo* info = m_pUserItem->GetUserInfo();
        // sizeof supplies the bound, so the field has to stay an array in the record; for a
        // pointer it would be the pointer's size.
        std::string headUrl = fieldText(info->szServerHeadHttp, sizeof info->szServerHeadHttp);
        // A user without an address (a replayed hand's) keeps the stored one.
        if (!headUrl.empty()) {
            eng::SettingsStore::instance().setString(headUrlKey(m_pUserItem->GetUserID()), headUrl);
        }
    }
    // Runs last because an override may call the accessors, which by now answer for the new user,
    // or with zeros after a release.
    upPlayerInfo();
}

IClientUserItem* GamePlayer::getUserItem(bool) const {
    return m_pUserItem;
}

uint16_t GamePlayer::GetTableID() const {
    return m_pUserItem ? m_pUserItem->GetTableID() : 0;
}
uint16_t GamePlayer::GetChairID() const {
    return m_pUserItem ? m_pUserItem->GetChairID() : 0;
}
uint8_t GamePlayer::GetUserStatus() const {
    return m_pUserItem ? m_pUserItem->GetUserStatus() : 0;
}
int64_t GamePlayer::GetUserScore() const {
    // A bound user may also have a score of 0; only a null getUserItem() shows that the seat is
    // released.
    return m_pUserItem ? m_pUserItem->GetUserScore() : 0;
}
uint16_t GamePlayer::GetFaceID() const {
    return m_pUserItem ? m_pUserItem->GetFaceID() : 0;
}
uint8_t GamePlayer::GetGender() const {
    return m_pUserItem ? m_pUserItem->GetGender() : 0;
}
uint32_t GamePlayer::GetUserID() const {
    return m_pUserItem ? m_pUserItem->GetUserID() : 0;
}
uint32_t GamePlayer::GetGameID() const {
    return m_pUserItem ? m_pUserItem->GetGameID() : 0;
}
tagUserInfo* GamePlayer::GetUserInfo() const {
    return m_pUserItem ? m_pUserItem->GetUserInfo() : nullptr;
}

std::string GamePlayer::GetNickName() const {
    if (!m_pUserItem) {
        return {};
    }
    const tagUserInfo* info = m_pUserItem->GetUserInfo();
    return utility::a_u8(fieldText(info->szNickName, sizeof info->szNickName));
}

std::string GamePlayer::GetHeadHttp() const {
    if (!m_pUserItem) {
        return {};
    }
    const tagUserInfo* info = m_pUserItem->GetUserInfo();
    // A different field from szServerHeadHttp, the one setUserItem() stores in the settings.
    return fieldText(info->szHeadHttp, sizeof info->szHeadHttp);
}

std::string GamePlayer::headUrlKey(uint32_t userID) {
    // User 1234 gives "headurl1234". Writer and readers must share this form, or stored addresses
    // are no longer found.
    return "headurl" + std::to_string(userID);
}
