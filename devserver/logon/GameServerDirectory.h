#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game servers the logon server lists to the client, all of the mahjong
// kind and of the private-room type. A server's id fixes the room numbers it
// hosts: the client joins room N on server N / 10000 − 10, so server ids run
// from 1 to 89 and server S hosts rooms (S + 10) × 10000 … (S + 11) × 10000 − 1.
// Game-server listeners register here; used on the TCP loop thread only (and
// by DevServer::start() before the loop runs).
namespace devserver {

inline constexpr uint16_t kMahjongKindId = 315;
inline constexpr uint16_t kPrivateRoomType = 8;

struct ListedGameServer {
    uint16_t serverId = 0;
    std::string address;  // dotted IPv4 the client connects to
    uint16_t port = 0;
    std::string name;  // UTF-8
    uint32_t onlineCount = 0;
};

class GameServerDirectory {
public:
    // Adds or replaces the server with that id; false for an id outside 1..89.
    bool add(const ListedGameServer& server);
    void remove(uint16_t serverId);
    void setOnlineCount(uint16_t serverId, uint32_t count);
    std::vector<ListedGameServer> list() const;

    static uint16_t serverIdOfRoom(uint32_t roomNumber) {
        return static_cast<uint16_t>(roomNumber / 10000 - 10);
    }
    static uint32_t firstRoomOf(uint16_t serverId) { return (static_cast<uint32_t>(serverId) + 10) * 10000; }

private:
    std::vector<ListedGameServer> m_kServers;  // ascending id
};

}  // namespace devserver
