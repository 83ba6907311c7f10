#pragma once

#include "room/CClientUserItem.h"
#include "room/IUserManagerSink.h"

#include <memory>
#include <vector>

// The users of one game-server room: the active items in order of arrival
// and a pool of removed ones. Removed items are never freed while the
// manager lives, so a pointer handed out earlier stays readable; a new
// user always gets a new item. Every change is told to one listener.
class CPlazaUserManager {
public:
    CPlazaUserManager();
    ~CPlazaUserManager();
    CPlazaUserManager(const CPlazaUserManager&) = delete;
    CPlazaUserManager& operator=(const CPlazaUserManager&) = delete;

    // Not owned, may be null.
    bool SetUserManagerSink(IUserManagerSink* sink);
    // The listener hears OnUserItemDelete for each active item, then all go to the pool.
    void ResetUserItem();
    // Removes the item (the others keep their order), tells the listener, then
    // clears its companion mark and record; false when the item is not active.
    bool DeleteUserItem(IClientUserItem* pIClientUserItem);
    // The active item with the record's user id, else a new one appended;
    // note and companion cleared, both blocks copied, then the listener.
    IClientUserItem* ActiveUserItem(const tagUserInfo& UserInfo, const tagCustomFaceInfo& CustomFaceInfo);
    // Each writes the change, then tells the listener with the old values;
    // false, nothing changed, when the item is not active or the record null.
    bool UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore);
    bool UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus);
    bool UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib);
    bool UpdateUserCustomFace(IClientUserItem* pIClientUserItem, unsigned int dwCustomID,
                              const tagCustomFaceInfo& CustomFaceInfo);

    // The active item at that index, or null.
    IClientUserItem* EnumUserItem(unsigned short wEnumIndex);
    IClientUserItem* SearchUserByUserID(unsigned int dwUserID);
    IClientUserItem* SearchUserByGameID(unsigned int dwGameID);
    // The first active item whose nickname equals the text exactly; null for null.
    IClientUserItem* SearchUserByNickName(const char* pszNickName);
    unsigned int GetActiveUserCount() const { return static_cast<unsigned int>(m_UserItemActive.size()); }

private:
    using Items = std::vector<std::unique_ptr<CClientUserItem>>;

    // The active item behind the interface pointer, or null.
    CClientUserItem* findActive(IClientUserItem* pIClientUserItem);
    template <class Match>
    IClientUserItem* searchActive(Match match);

    IUserManagerSink* m_pIUserManagerSink = nullptr;  // not owned
    Items m_UserItemActive;
    Items m_UserItemStorage;  // the pool of removed items
};
