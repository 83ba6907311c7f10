/*
 * Creates the game servers and the ledger, bot pool and unique times they share. The constructor
 * makes no servers, so prepare must succeed before server or listed is used. addressJson reports
 * only the servers that listed has recorded.
 */
#include "devserver/game/GameService.h"

#include <random>

#include "devserver/support/DevLog.h"

namespace devserver::game {

GameService::GameService(GameServiceParts parts, const GameOptions& options)
    : m_kParts(parts),
      m_kOptions(options),
      m_kLedger(parts.db, parts.records),
      m_kBots(parts.db, parts.accounts) {}

bool GameService::prepare(std::string& error) {
    if (!m_kLedger.prepare()) {
        error = "cannot set up the table of open rooms";
        return false;
    }
    // Refunds run before any server exists, so no room opened in this run can be among them.
    int refunded = m_kLedger.refundOpenRooms();
    if (refunded > 0) {
        log("%d rooms left open by the last run refunded", refunded);
    }
    m_pSeconds = std::make_unique<UniqueSeconds>(m_kLedger.latestStoredTime());
    // A configured seed repeats the same sequence of server states; without one, two random draws
    // fill the low and high 32 bits.
    mahjong::Rand48 seeds =
        m_kOptions.seed ? mahjong::Rand48::fromSeed(*m_kOptions.seed)
                        : mahjong::Rand48(std::random_device{}() | uint64_t{std::random_device{}()} << 32);
    // Holds references into this object, so the service must outlive its servers.
    GameParts shared{m_kParts.accounts, m_kParts.directory, m_kParts.seats, m_kLedger,
                     m_kBots,           *m_pSeconds,        m_kParts.clock};
    for (int id = 1; id <= m_kOptions.serverCount; ++id) {
        uint64_t state = uint64_t{seeds.next()} << 17 ^ seeds.next();
        m_kServers.push_back(
            std::make_unique<GameServer>(static_cast<uint16_t>(id), shared, m_kOptions, state));
    }
    return true;
}

void GameService::listed(size_t index, const std::string& address, uint16_t port) {
    m_kServers[index]->list(address, port);
    m_kPorts.emplace_back(m_kServers[index]->id(), port);
}

std::string GameService::addressJson() const {
    std::string json = "\"game_servers\":[";
    for (size_t i = 0; i < m_kPorts.size(); ++i) {
        json += (i == 0 ? "{\"id\":" : ",{\"id\":") + std::to_string(m_kPorts[i].first) +
                ",\"port\":" + std::to_string(m_kPorts[i].second) + "}";
    }
    return json + "]";
}

}  // namespace devserver::game
