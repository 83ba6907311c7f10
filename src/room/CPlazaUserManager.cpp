/*
 * Keeps the users of a room in two lists, active and removed, and reports changes to a single
 * listener. Lookups go through searchActive and see active items only. The update methods first
 * confirm through findActive that the pointer is an active item, then save the old values where
 * the listener wants them, write the new ones and notify. Items are held by unique_ptr, so moving
 * one between the lists leaves its address unchanged.
 */
#include "room/CPlazaUserManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>

CPlazaUserManager::CPlazaUserManager() = default;

CPlazaUserManager::~CPlazaUserManager() = default;

bool CPlazaUserManager::SetUserManagerSink(IUserManagerSink* sink) {
    m_pIUserManagerSink = sink;
    return true;
}

void CPlazaUserManager::ResetUserItem() {
    if (m_pIUserManagerSink != nullptr) {
        // The listener may look the users up while it hears of them.
        for (const std::unique_ptr<CClientUserItem>& item : m_UserItemActive) {
            // The listener must not add or delete users from this callback, because the loop is
            // still walking the active list.
            m_pIUserManagerSink->OnUserItemDelete(item.get());
        }
    }
    for (std::unique_ptr<CClientUserItem>& item : m_UserItemActive) {
        // Unlike DeleteUserItem, this leaves record and companion mark as they were. The moved
        // entries are null until the clear() below, so no lookup may run in between.
        m_UserItemStorage.push_back(std::move(item));
    }
    m_UserItemActive.clear();
}

bool CPlazaUserManager::DeleteUserItem(IClientUserItem* pIClientUserItem) {
    eng::log("CPlazaUserManager::DeleteUserItem\n");
    auto found =
        std::find_if(m_UserItemActive.begin(), m_UserItemActive.end(),
                     [pIClientUserItem](const auto& item) { return item.get() == pIClientUserItem; });
    if (found == m_UserItemActive.end()) {
        return false;
    }
    // The plain pointer is taken first: the move empties the list entry and erase() invalidates
    // the iterator.
    CClientUserItem* item = found->get();
    m_UserItemStorage.push_back(std::move(*found));
    m_UserItemActive.erase(found);
    if (m_pIUserManagerSink != nullptr) {
        // At this point the item is no longer found by any search, but its record is still whole,
        // so the listener can read which table and chair the user had.
        m_pIUserManagerSink->OnUserItemDelete(item);
    }
    item->SetUserCompanion(COMPANION_NULL);
    item->clearRecord();
    return true;
}

IClientUserItem* CPlazaUserManager::ActiveUserItem(const tagUserInfo& UserInfo,
                                                   const tagCustomFaceInfo& CustomFaceInfo) {
    // Reusing the item for a known user id keeps pointers to it valid and avoids a second entry.
    // The listener then gets the activation call again, not an update with old values.
    CClientUserItem* item = static_cast<CClientUserItem*>(SearchUserByUserID(UserInfo.dwUserID));
    if (item == nullptr) {
        m_UserItemActive.push_back(std::make_unique<CClientUserItem>());
        item = m_UserItemActive.back().get();
    }
    item->SetUserNoteInfo("");
    item->SetUserCompanion(COMPANION_NULL);
    item->assign(UserInfo, CustomFaceInfo);
    if (m_pIUserManagerSink != nullptr) {
        m_pIUserManagerSink->OnUserItemAcitve(item);
    }
    return item;
}

bool CPlazaUserManager::UpdateUserItemScore(IClientUserItem* pIClientUserItem,
                                            const tagUserScore* pUserScore) {
    // The lookup compares addresses and does not read through the passed pointer, so one to a
    // removed item simply fails here.
    CClientUserItem* item = findActive(pIClientUserItem);
    if (item == nullptr || pUserScore == nullptr) {
        return false;
    }
    tagUserInfo* info = item->GetUserInfo();
    // info points at the live record, so the old values have to be copied before the writes. The
    // listener reads the new ones from the item and the old ones from last.
    tagUserScore last{};
    last.lScore = info->lScore;
    last.lInsure = info->lInsure;
    last.dwWinCount = info->dwWinCount;
    last.dwLostCount = info->dwLostCount;
    last.dwDrawCount = info->dwDrawCount;
    last.dwFleeCount = info->dwFleeCount;
    last.dwExperience = info->dwExperience;

    info->lScore = pUserScore->lScore;
    info->lInsure = pUserScore->lInsure;
    info->dwWinCount = pUserScore->dwWinCount;
    info->dwLostCount = pUserScore->dwLostCount;
    info->dwDrawCount = pUserScore->dwDrawCount;
    info->dwFleeCount = pUserScore->dwFleeCount;
    info->dwExperience = pUserScore->dwExperience;
    if (m_pIUserManagerSink != nullptr) {
        m_pIUserManagerSink->OnUserItemUpdate(item, last);
    }
    return true;
}

bool CPlazaUserManager::UpdateUserItemStatus(IClientUserItem* pIClientUserItem,
                                             const tagUserStatus* pUserStatus) {
    eng::log("CPlazaUserManager::UpdateUserItemStatus\n");
    CClientUserItem* item = findActive(pIClientUserItem);
    if (item == nullptr || pUserStatus == nullptr) {
        return false;
    }
    tagUserInfo* info = item->GetUserInfo();
    // The braces fill the members by position, so table, chair and status must keep the order
    // declared in tagUserStatus.
    const tagUserStatus last{info->wTableID, info->wChairID, info->cbUserStatus};
    info->wTableID = pUserStatus->wTableID;
    info->wChairID = pUserStatus->wChairID;
    info->cbUserStatus = pUserStatus->cbUserStatus;
    if (m_pIUserManagerSink != nullptr) {
        m_pIUserManagerSink->OnUserItemUpdate(item, last);
    }
    return true;
}

bool CPlazaUserManager::UpdateUserItemAttrib(IClientUserItem* pIClientUserItem,
                                             const tagUserAttrib* pUserAttrib) {
    CClientUserItem* item = findActive(pIClientUserItem);
    if (item == nullptr || pUserAttrib == nullptr) {
        return false;
    }
    // The companion mark lives on the item, outside the user record, so it goes through the
    // setter.
    const tagUserAttrib last{item->GetUserCompanion()};
    item->SetUserCompanion(pUserAttrib->cbCompanion);
    if (m_pIUserManagerSink != nullptr) {
        m_pIUserManagerSink->OnUserItemUpdate(item, last);
    }
    return true;
}

bool CPlazaUserManager::UpdateUserCustomFace(IClientUserItem* pIClientUserItem, unsigned int dwCustomID,
                                             const tagCustomFaceInfo& CustomFaceInfo) {
    CClientUserItem* item = findActive(pIClientUserItem);
    if (item == nullptr) {
        return false;
    }
    // The custom id sits in the user record and the picture data in a separate block; both are
    // written before the listener is called, so it sees a matching pair.
    item->GetUserInfo()->dwCustomID = dwCustomID;
    *item->GetCustomFaceInfo() = CustomFaceInfo;
    if (m_pIUserManagerSink != nullptr) {
        m_pIUserManagerSink->OnUserFaceUpdate(item);
    }
    return true;
}

IClientUserItem* CPlazaUserManager::EnumUserItem(unsigned short wEnumIndex) {
    // The index is a position in the active list, not a lasting id: when the user at 1 is deleted,
    // the one at 3 moves to 2.
    return wEnumIndex < m_UserItemActive.size() ? m_UserItemActive[wEnumIndex].get() : nullptr;
}

// A linear scan in order of arrival, where the first match wins. The template can be defined here
// because it is private and used in this source alone.
template <class Match>
IClientUserItem* CPlazaUserManager::searchActive(Match match) {
    for (const std::unique_ptr<CClientUserItem>& item : m_UserItemActive) {
        if (match(*item)) {
            return item.get();
        }
    }
    return nullptr;
}

IClientUserItem* CPlazaUserManager::SearchUserByUserID(unsigned int dwUserID) {
    return searchActive([dwUserID](CClientUserItem& item) { return item.GetUserID() == dwUserID; });
}

IClientUserItem* CPlazaUserManager::SearchUserByGameID(unsigned int dwGameID) {
    return searchActive([dwGameID](CClientUserItem& item) { return item.GetGameID() == dwGameID; });
}

IClientUserItem* CPlazaUserManager::SearchUserByNickName(const char* pszNickName) {
    if (pszNickName == nullptr) {
        return nullptr;
    }
    return searchActive([pszNickName](CClientUserItem& item) {
        // strncmp stops at the size of the name array, so a longer text could match on its first
        // part; the length test rejects it.
        return std::strncmp(item.GetNickName(), pszNickName, sizeof(tagUserInfo::szNickName)) == 0 &&
               std::strlen(pszNickName) < sizeof(tagUserInfo::szNickName);
    });
}

CClientUserItem* CPlazaUserManager::findActive(IClientUserItem* pIClientUserItem) {
    return static_cast<CClientUserItem*>(
        searchActive([pIClientUserItem](CClientUserItem& item) { return &item == pIClientUserItem; }));
}
