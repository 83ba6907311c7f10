#pragma once

#include "room/IClientUserItem.h"

// The one listener of the user manager, told of every change after it was
// made. Implemented by the server item.
class IUserManagerSink {
public:
    virtual ~IUserManagerSink() = default;

    // An item was made active: new, or overwritten by a second enter.
    virtual void OnUserItemAcitve(IClientUserItem* pIClientUserItem) = 0;
    // The item left the active list; its record is still the user's.
    virtual void OnUserItemDelete(IClientUserItem* pIClientUserItem) = 0;
    virtual void OnUserFaceUpdate(IClientUserItem* pIClientUserItem) = 0;
    // Each with the values before the change.
    virtual void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserScore& LastScore) = 0;
    virtual void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserStatus& LastStatus) = 0;
    virtual void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserAttrib& UserAttrib) = 0;
};
