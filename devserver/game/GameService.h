#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devserver/game/BotPool.h"
#include "devserver/game/GameClock.h"
#include "devserver/game/GameOptions.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoomLedger.h"
#include "devserver/game/UniqueSeconds.h"

// The dev server's game servers, ids 1 … N, with what they share: the room
// ledger, the bots, the unique times and the clock. Open rooms left by a
// killed run are refunded when the service is made.
namespace devserver::game {

struct GameServiceParts {
    StateDatabase& db;
    AccountBook& accounts;
    RoomRecords& records;
    GameServerDirectory& directory;
    SeatRegistry& seats;
    GameClock& clock;
};

class GameService {
public:
    GameService(GameServiceParts parts, const GameOptions& options);

    // Prepares the ledger and refunds what a killed run left open; false with `error`.
    bool prepare(std::string& error);
    size_t count() const { return m_kServers.size(); }
    GameServer& server(size_t index) { return *m_kServers[index]; }
    // Lists server `index` with the port it listens on.
    void listed(size_t index, const std::string& address, uint16_t port);
    // "game_servers":[{"id":1,"port":P},…] for the address line.
    std::string addressJson() const;

private:
    GameServiceParts m_kParts;
    GameOptions m_kOptions;
    RoomLedger m_kLedger;
    BotPool m_kBots;
    std::unique_ptr<UniqueSeconds> m_pSeconds;
    std::vector<std::unique_ptr<GameServer>> m_kServers;
    std::vector<std::pair<uint16_t, uint16_t>> m_kPorts;  // id, port
};

}  // namespace devserver::game
