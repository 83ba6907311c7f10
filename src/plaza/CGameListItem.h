#pragma once

#include "plaza/GameListRecords.h"

// What a server list item holds.
enum enItemGenre {
    ItemGenre_Type = 0,
    ItemGenre_Kind = 1,
    ItemGenre_Server = 4,
    ItemGenre_Inside = 5,
};

// Base of the items of the server list: a game type, a game kind, a game
// server or an inside item. Items are owned by CServerListData and keep
// their address for the whole run, so holders may keep pointers to them.
class CGameListItem {
public:
    virtual ~CGameListItem() = default;
    CGameListItem(const CGameListItem&) = delete;
    CGameListItem& operator=(const CGameListItem&) = delete;

    virtual unsigned short GetSortID() = 0;

    enItemGenre GetItemGenre() const { return m_ItemGenre; }
    // Always null: the list is flat.
    CGameListItem* GetParentListItem() const { return m_pParentListItem; }

protected:
    explicit CGameListItem(enItemGenre genre) : m_ItemGenre(genre) {}

private:
    enItemGenre m_ItemGenre;
    CGameListItem* m_pParentListItem = nullptr;  // not owned
};

// A game type (tagGameType).
class CGameTypeItem final : public CGameListItem {
public:
    CGameTypeItem() : CGameListItem(ItemGenre_Type) {}
    unsigned short GetSortID() override { return m_GameType.wSortID; }

    tagGameType m_GameType{};
};

// A game kind (tagGameKind).
class CGameKindItem final : public CGameListItem {
public:
    CGameKindItem() : CGameListItem(ItemGenre_Kind) {}
    unsigned short GetSortID() override { return m_GameKind.wSortID; }

    tagGameKind m_GameKind{};
};

// A game server (tagGameServer), its match and its kind.
class CGameServerItem final : public CGameListItem {
public:
    CGameServerItem() : CGameListItem(ItemGenre_Server) {}
    unsigned short GetSortID() override { return m_GameServer.wSortID; }

    bool IsMatchRoom() const { return (m_GameServer.wServerType & GAME_GENRE_MATCH) != 0; }
    bool IsPrivateRoom() const { return (m_GameServer.wServerType & GAME_GENRE_PRIVATE) != 0; }

    tagGameServer m_GameServer{};
    tagGameMatch m_GameMatch{};
    bool m_bSignUp = false;
    CGameKindItem* m_pGameKindItem = nullptr;  // not owned; null while its kind is unknown
};

// An inside item: no record.
class CGameInsideItem final : public CGameListItem {
public:
    CGameInsideItem() : CGameListItem(ItemGenre_Inside) {}
    unsigned short GetSortID() override { return 0; }
};
