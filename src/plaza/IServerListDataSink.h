#pragma once

class CGameListItem;

// The listener of the server list: list and kind completion, and every
// insertion, update and deletion of an item. The home screen and the game
// manager implement it.
class IServerListDataSink {
public:
    virtual ~IServerListDataSink() = default;

    virtual void OnGameItemFinish() = 0;
    virtual void OnGameKindFinish(unsigned short wKindID) = 0;
    virtual void OnGameItemUpdateFinish() = 0;
    virtual void OnGameItemInsert(CGameListItem* pGameListItem) = 0;
    virtual void OnGameItemUpdate(CGameListItem* pGameListItem) = 0;
    // Called before the item is destroyed.
    virtual void OnGameItemDelete(CGameListItem* pGameListItem) = 0;
};
