/*
 * Holds the listed game servers in a vector sorted by id, with at most one entry per id. add keeps
 * that order, and list returns a copy that later changes do not touch.
 */
#include "devserver/logon/GameServerDirectory.h"

#include <algorithm>

namespace devserver {

bool GameServerDirectory::add(const ListedGameServer& server) {
    // Server 89 hosts rooms 990000 to 999999, so a higher id would need seven digits.
    if (server.serverId < 1 || server.serverId > 89) {
        return false;
    }
    std::erase_if(m_kServers, [&server](const ListedGameServer& s) { return s.serverId == server.serverId; });
    // With ids 3 and 7 present, 5 goes in before 7.
    auto at = std::lower_bound(m_kServers.begin(), m_kServers.end(), server.serverId,
                               [](const ListedGameServer& s, uint16_t id) { return s.serverId < id; });
    m_kServers.insert(at, server);
    return true;
}

void GameServerDirectory::remove(uint16_t serverId) {
    std::erase_if(m_kServers, [serverId](const ListedGameServer& s) { return s.serverId == serverId; });
}

void GameServerDirectory::setOnlineCount(uint16_t serverId, uint32_t count) {
    for (ListedGameServer& s : m_kServers) {
        if (s.serverId == serverId) {
            s.onlineCount = count;
        }
    }
}

std::vector<ListedGameServer> GameServerDirectory::list() const {
    return m_kServers;
}

}  // namespace devserver
