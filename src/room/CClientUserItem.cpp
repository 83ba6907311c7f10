/*
 * Keeps one user's record, face block, companion mark and note, and derives an order value and
 * percentage rates from them.
 */
#include "room/CClientUserItem.h"

#include <cstring>

CClientUserItem::CClientUserItem() {
    std::memset(&m_CustomFaceInfo, 0, sizeof m_CustomFaceInfo);
    clearRecord();
}

int CClientUserItem::GetImportOrder() {
    // The weights add up: a friend with member order 2 and master order 1 gets 1000 + 200 + 10000
    // = 11200.
    int order = m_cbCompanion == COMPANION_FRIEND ? 1000 : 0;
    order += m_UserInfo.cbMemberOrder * 100;
    order += m_UserInfo.cbMasterOrder * 10000;
    return order;
}

uint32_t CClientUserItem::GetUserPlayCount() {
    return m_UserInfo.dwWinCount + m_UserInfo.dwLostCount + m_UserInfo.dwDrawCount + m_UserInfo.dwFleeCount;
}

float CClientUserItem::rateOf(uint32_t count) {
    const uint32_t played = GetUserPlayCount();
    if (played == 0) {
        return 0.0f;
    }
    // The 100.0 makes this a double calculation, so large counts do not overflow: 3 of 8 gives
    // 37.5.
    return static_cast<float>(count * 100.0 / played);
}

void CClientUserItem::SetUserNoteInfo(const char* note) {
    if (note == nullptr) {
        return;
    }
    const std::size_t length = strnlen(note, kNoteLength);
    std::memcpy(m_szUserNote, note, length);
    // Clearing the rest removes the tail of a longer earlier note.
    std::memset(m_szUserNote + length, 0, sizeof m_szUserNote - length);
}

void CClientUserItem::assign(const tagUserInfo& userInfo, const tagCustomFaceInfo& customFaceInfo) {
    m_UserInfo = userInfo;
    m_CustomFaceInfo = customFaceInfo;
}

void CClientUserItem::clearRecord() {
    std::memset(&m_UserInfo, 0, sizeof m_UserInfo);
    // Zero would read as a real table or chair.
    m_UserInfo.wTableID = INVALID_TABLE;
    m_UserInfo.wLastTableID = INVALID_TABLE;
    m_UserInfo.wChairID = INVALID_CHAIR;
}
