#pragma once

#include "plaza/CGameListItem.h"
#include "plaza/IServerListDataSink.h"
#include "ui/GxSingleton.h"

#include <map>
#include <memory>

// The game types, kinds and servers the logon server listed, process-wide,
// each kept in ascending id order. Every logon sends the list again: items
// with a known id are updated in place, so pointers to them stay valid
// across logons. One listener hears of every change. Kind online counts
// follow the sums of their servers' counts; getGameServerByKind() picks the
// least crowded server of a kind for the game manager.
class CServerListData : public GxSingleton<CServerListData> {
public:
    template <class Item>
    using ItemMap = std::map<unsigned short, std::unique_ptr<Item>>;
    using TypePosition = ItemMap<CGameTypeItem>::iterator;
    using KindPosition = ItemMap<CGameKindItem>::iterator;
    using ServerPosition = ItemMap<CGameServerItem>::iterator;

    static CServerListData* shared() { return Instance(); }

    // One listener at a time; not owned, may be null.
    void SetServerListDataSink(IServerListDataSink* sink) { m_pServerListDataSink = sink; }

    // Copies the record into the item of its id, creating it when new.
    // False for null.
    bool InsertGameType(const tagGameType* pGameType);
    bool InsertGameKind(const tagGameKind* pGameKind);
    // Links the server to its kind; a new server of a known kind recomputes
    // the kind's online count, reported before the server's insertion.
    bool InsertGameServer(const tagGameServer* pGameServer);

    CGameTypeItem* SearchGameType(unsigned short wTypeID);
    CGameKindItem* SearchGameKind(unsigned short wKindID);
    CGameServerItem* SearchGameServer(unsigned short wServerID);

    // The listener hears of the item before it is destroyed.
    void DeleteGameType(unsigned short wTypeID);
    // Servers of the kind lose their link to it.
    void DeleteGameKind(unsigned short wKindID);
    void DeleteGameServer(unsigned short wServerID);

    void SetKindOnLineCount(unsigned short wKindID, unsigned int dwOnLineCount);
    // Then the kind's count becomes the sum over its servers.
    void SetServerOnLineCount(unsigned short wServerID, unsigned int dwOnLineCount);
    // Sum over all kinds.
    unsigned int GetAllOnLineCount() const;
    // The kind's server with the lowest online count, the lowest id among
    // equals; null when the kind has none.
    CGameServerItem* getGameServerByKind(unsigned short wKindID);

    void OnEventListFinish();
    void OnEventKindFinish(unsigned short wKindID);
    void SetServerOnLineFinish();
    void OnEventDownLoadFinish(unsigned short wKindID);

    // Start positions for the Emun functions.
    TypePosition GameTypeBegin() { return m_GameTypeItemMap.begin(); }
    KindPosition GameKindBegin() { return m_GameKindItemMap.begin(); }
    ServerPosition GameServerBegin() { return m_GameServerItemMap.begin(); }
    // The item at `position`, which then advances; a position at the end
    // wraps to the first item. Null when there is none.
    CGameTypeItem* EmunGameTypeItem(TypePosition& position);
    CGameKindItem* EmunGameKindItem(KindPosition& position);
    CGameServerItem* EmunGameServerItem(ServerPosition& position);

    size_t GetGameTypeCount() const { return m_GameTypeItemMap.size(); }
    size_t GetGameKindCount() const { return m_GameKindItemMap.size(); }
    size_t GetGameServerCount() const { return m_GameServerItemMap.size(); }

private:
    friend class GxSingleton<CServerListData>;
    CServerListData() = default;

    // The kind's count becomes the sum of its servers' counts; reported.
    void updateKindOnLineCount(CGameKindItem* kind);
    void notifyUpdate(CGameListItem* item);
    void notifyStored(CGameListItem* item, bool inserted);

    template <class Item, class Record>
    Item* insertItem(ItemMap<Item>& map, unsigned short id, const Record& record, Record Item::*field,
                     bool& inserted);
    template <class Item>
    static Item* find(ItemMap<Item>& map, unsigned short id);
    template <class Item>
    void deleteItem(ItemMap<Item>& map, unsigned short id);
    template <class Item>
    static Item* enumerate(ItemMap<Item>& map, typename ItemMap<Item>::iterator& position);

    IServerListDataSink* m_pServerListDataSink = nullptr;  // not owned
    ItemMap<CGameTypeItem> m_GameTypeItemMap;
    ItemMap<CGameKindItem> m_GameKindItemMap;
    ItemMap<CGameServerItem> m_GameServerItemMap;
};
