#pragma once

#include <functional>
#include <map>

#include "room/GameManagerBase.h"
#include "room/IGameTable.h"
#include "ui/GxSingleton.h"

// The game manager of this client, which plays one game: the four-player
// mahjong table (kind 315). The table registers its maker before the manager
// is created; the manager makes it at construction and hands it to the
// scene manager. Without a registered table CreateGame() gives null, and the
// connection is cut.
class OZGameManager final : public GameManagerBase, public GxSingleton<OZGameManager> {
public:
    static constexpr unsigned short kMahjongKind = 315;
    static constexpr int kMahjongPlayers = 4;
    static constexpr int kMahjongVersion = 0x06060003;

    // The manager's own singleton, not the base's registration.
    using GxSingleton<OZGameManager>::Instance;
    using GxSingleton<OZGameManager>::Existing;
    using GxSingleton<OZGameManager>::Reset;

    using TableMaker = std::function<IGameTable*()>;
    // Registers the table of a game kind; a later registration replaces it.
    static void registerGameTable(unsigned short kindID, TableMaker maker);
    static void clearGameTables();

    OZGameManager();
    ~OZGameManager() override;

    // Hides every screen, then enters the table of the kind and returns it as the kernel.
    IClientKernelSink* CreateGame(unsigned short kindID) override;
    // For the mahjong kind, the game's facts: kind, players, version and name.
    void loadGameBaseData(unsigned short kindID) override;

    void initGame();
    void HideAll();
    void HideFenXiang(bool visible);

    IGameTable* table() const { return m_pTable; }

private:
    static std::map<unsigned short, TableMaker>& makers();

    IGameTable* m_pTable = nullptr;  // the registered table's; not owned
};
