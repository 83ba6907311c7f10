#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "devserver/wire/PacketChannel.h"

// One table client's connection to a game server: passes its packets to
// the server and sends a keep-alive every keep-alive period whatever else
// flows, since the client counts only those to know the link is alive.
namespace devserver::game {

class GameServer;

class GameConnection final : public PacketHandler {
public:
    explicit GameConnection(GameServer& server);
    ~GameConnection() override;

    bool onPacket(const Packet& packet, PacketChannel& channel) override;
    void onConnectionClosed() override;

    void send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload);
    // Closes once what was sent is written.
    void close();
    const std::string& peerAddress() const;

    uint32_t userId = 0;  // 0 until the logon is accepted

private:
    void keepAlive();

    GameServer& m_rServer;
    PacketChannel* m_pChannel = nullptr;  // not owned; valid until onConnectionClosed()
    std::shared_ptr<GameConnection*> m_pAlive;
};

}  // namespace devserver::game
