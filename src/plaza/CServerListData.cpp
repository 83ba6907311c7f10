/*
 * Stores received type, kind and server records in three id-keyed maps that own their items, and
 * reports changes to the listener if one is set. Inserts go through insertItem() and then
 * notifyStored(), while deletions report first and erase afterwards. Servers hold a plain pointer
 * to their kind, which has to be cleared before that kind is destroyed. Online counts flow
 * upwards: a new server or a changed server count makes the kind's total be summed again, and the
 * overall total adds up the kinds.
 */
#include "plaza/CServerListData.h"

// Uses map.find() rather than operator[], so a miss leaves no null entry behind for the loops that
// dereference every item.
template <class Item>
Item* CServerListData::find(ItemMap<Item>& map, unsigned short id) {
    auto found = map.find(id);
    return found != map.end() ? found->second.get() : nullptr;
}

template <class Item, class Record>
Item* CServerListData::insertItem(ItemMap<Item>& map, unsigned short id, const Record& record,
                                  Record Item::*field, bool& inserted) {
    // A new id yields a null slot, which is how an insert is told from an update. For a known id
    // only the record inside the item is overwritten, including its online count; the item keeps
    // its address.
    std::unique_ptr<Item>& slot = map[id];
    inserted = !slot;
    if (inserted) {
        slot = std::make_unique<Item>();
    }
    (*slot).*field = record;
    return slot.get();
}

bool CServerListData::InsertGameType(const tagGameType* pGameType) {
    if (pGameType == nullptr) {
        return false;
    }
    bool inserted = false;
    CGameTypeItem* item =
        insertItem(m_GameTypeItemMap, pGameType->wTypeID, *pGameType, &CGameTypeItem::m_GameType, inserted);
    notifyStored(item, inserted);
    return true;
}

bool CServerListData::InsertGameKind(const tagGameKind* pGameKind) {
    if (pGameKind == nullptr) {
        return false;
    }
    bool inserted = false;
    CGameKindItem* item =
        insertItem(m_GameKindItemMap, pGameKind->wKindID, *pGameKind, &CGameKindItem::m_GameKind, inserted);
    notifyStored(item, inserted);
    return true;
}

bool CServerListData::InsertGameServer(const tagGameServer* pGameServer) {
    if (pGameServer == nullptr) {
        return false;
    }
    bool inserted = false;
    CGameServerItem* item = insertItem(m_GameServerItemMap, pGameServer->wServerID, *pGameServer,
                                       &CGameServerItem::m_GameServer, inserted);
    // Looked up on every insert, so a repeated record refreshes the link; it is null while the
    // kind is unknown.
    item->m_pGameKindItem = SearchGameKind(pGameServer->wKindID);
    // The server is already in the map here, so the sum includes its count.
    if (inserted && item->m_pGameKindItem != nullptr) {
        updateKindOnLineCount(item->m_pGameKindItem);
    }
    notifyStored(item, inserted);
    return true;
}

CGameTypeItem* CServerListData::SearchGameType(unsigned short wTypeID) {
    return find(m_GameTypeItemMap, wTypeID);
}

CGameKindItem* CServerListData::SearchGameKind(unsigned short wKindID) {
    return find(m_GameKindItemMap, wKindID);
}

CGameServerItem* CServerListData::SearchGameServer(unsigned short wServerID) {
    return find(m_GameServerItemMap, wServerID);
}

template <class Item>
void CServerListData::deleteItem(ItemMap<Item>& map, unsigned short id) {
    auto found = map.find(id);
    if (found == map.end()) {
        return;
    }
    // The item must still exist while the listener looks at it. The iterator is held across the
    // call, so the listener must not delete this same item.
    if (m_pServerListDataSink != nullptr) {
        m_pServerListDataSink->OnGameItemDelete(found->second.get());
    }
    map.erase(found);
}

void CServerListData::DeleteGameType(unsigned short wTypeID) {
    deleteItem(m_GameTypeItemMap, wTypeID);
}

void CServerListData::DeleteGameKind(unsigned short wKindID) {
    CGameKindItem* kind = SearchGameKind(wKindID);
    // Unlinking comes before the deletion, so no server is left pointing at a destroyed kind, even
    // while the listener is being told. The servers themselves stay in the list.
    for (auto& [id, server] : m_GameServerItemMap) {
        if (kind != nullptr && server->m_pGameKindItem == kind) {
            server->m_pGameKindItem = nullptr;
        }
    }
    deleteItem(m_GameKindItemMap, wKindID);
}

void CServerListData::DeleteGameServer(unsigned short wServerID) {
    deleteItem(m_GameServerItemMap, wServerID);
}

void CServerListData::SetKindOnLineCount(unsigned short wKindID, unsigned int dwOnLineCount) {
    CGameKindItem* kind = SearchGameKind(wKindID);
    if (kind == nullptr) {
        return;
    }
    // This value holds only until the next sum over the kind's servers or the next kind record
    // replaces it.
    kind->m_GameKind.dwOnLineCount = dwOnLineCount;
    notifyUpdate(kind);
}

void CServerListData::SetServerOnLineCount(unsigned short wServerID, unsigned int dwOnLineCount) {
    CGameServerItem* server = SearchGameServer(wServerID);
    if (server == nullptr) {
        return;
    }
    server->m_GameServer.dwOnLineCount = dwOnLineCount;
    notifyUpdate(server);
    // Found by the id in the record, not through the link, so it also works when the link is null.
    // The listener hears of the server first, then of the kind.
    if (CGameKindItem* kind = SearchGameKind(server->m_GameServer.wKindID)) {
        updateKindOnLineCount(kind);
    }
}

unsigned int CServerListData::GetAllOnLineCount() const {
    unsigned int total = 0;
    // Adds the kinds' stored counts, so servers whose kind is not listed contribute nothing.
    for (const auto& [id, kind] : m_GameKindItemMap) {
        total += kind->m_GameKind.dwOnLineCount;
    }
    return total;
}

CGameServerItem* CServerListData::getGameServerByKind(unsigned short wKindID) {
    CGameServerItem* best = nullptr;
    // Ascending ids: the first of equal counts is kept.
    for (auto& [id, server] : m_GameServerItemMap) {
        // With ids 3, 5 and 9 at counts 40, 12 and 12, server 5 replaces 3, and 9 does not replace
        // 5 because the comparison is strict.
        if (server->m_GameServer.wKindID == wKindID &&
            (best == nullptr || server->m_GameServer.dwOnLineCount < best->m_GameServer.dwOnLineCount)) {
            best = server.get();
        }
    }
    return best;
}

void CServerListData::OnEventListFinish() {
    if (m_pServerListDataSink != nullptr) {
        m_pServerListDataSink->OnGameItemFinish();
    }
}

void CServerListData::OnEventKindFinish(unsigned short wKindID) {
    if (m_pServerListDataSink != nullptr) {
        m_pServerListDataSink->OnGameKindFinish(wKindID);
    }
}

void CServerListData::SetServerOnLineFinish() {
    if (m_pServerListDataSink != nullptr) {
        m_pServerListDataSink->OnGameItemUpdateFinish();
    }
}

void CServerListData::OnEventDownLoadFinish(unsigned short wKindID) {
    // Reported as an ordinary update of the kind; an unknown id is ignored.
    if (CGameKindItem* kind = SearchGameKind(wKindID)) {
        notifyUpdate(kind);
    }
}

// Needs a non-null kind. Servers are matched by record id: counts of 30 and 12 give 42, and a kind
// without servers gets 0.
void CServerListData::updateKindOnLineCount(CGameKindItem* kind) {
    unsigned int total = 0;
    for (const auto& [id, server] : m_GameServerItemMap) {
        if (server->m_GameServer.wKindID == kind->m_GameKind.wKindID) {
            total += server->m_GameServer.dwOnLineCount;
        }
    }
    kind->m_GameKind.dwOnLineCount = total;
    notifyUpdate(kind);
}

void CServerListData::notifyStored(CGameListItem* item, bool inserted) {
    if (m_pServerListDataSink != nullptr) {
        inserted ? m_pServerListDataSink->OnGameItemInsert(item)
                 : m_pServerListDataSink->OnGameItemUpdate(item);
    }
}

void CServerListData::notifyUpdate(CGameListItem* item) {
    if (m_pServerListDataSink != nullptr) {
        m_pServerListDataSink->OnGameItemUpdate(item);
    }
}

template <class Item>
Item* CServerListData::enumerate(ItemMap<Item>& map, typename ItemMap<Item>::iterator& position) {
    if (map.empty()) {
        return nullptr;
    }
    // The wrap happens on the call after the last item: with three items, the fourth call returns
    // the first again. A non-empty map therefore never yields null, and callers must bound their
    // loop by the item count. Erasing the item at the position invalidates it.
    if (position == map.end()) {
        position = map.begin();
    }
    Item* item = position->second.get();
    ++position;
    return item;
}

CGameTypeItem* CServerListData::EmunGameTypeItem(TypePosition& position) {
    return enumerate(m_GameTypeItemMap, position);
}

CGameKindItem* CServerListData::EmunGameKindItem(KindPosition& position) {
    return enumerate(m_GameKindItemMap, position);
}

CGameServerItem* CServerListData::EmunGameServerItem(ServerPosition& position) {
    return enumerate(m_GameServerItemMap, position);
}
