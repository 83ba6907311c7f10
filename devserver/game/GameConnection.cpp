/*
 * Ties one client's packet channel to a game server and keeps its keep-alive timer going. The
 * first packet supplies the channel and starts the timer; before that, send() and close() do
 * nothing, and a closing is not reported to the server.
 */
#include "devserver/game/GameConnection.h"

#include "devserver/game/GameServer.h"
#include "devserver/game/GameWire.h"

namespace devserver::game {

GameConnection::GameConnection(GameServer& server)
    : m_rServer(server), m_pAlive(std::make_shared<GameConnection*>(this)) {}

GameConnection::~GameConnection() = default;

bool GameConnection::onPacket(const Packet& packet, PacketChannel& channel) {
    if (m_pChannel == nullptr) {
        m_pChannel = &channel;
        keepAlive();
    }
    return m_rServer.onPacket(*this, packet);
}

void GameConnection::onConnectionClosed() {
    m_pAlive.reset();
    if (m_pChannel != nullptr) {
        m_rServer.onClosed(*this);
    }
    m_pChannel = nullptr;
}

void GameConnection::keepAlive() {
    // The timer holds only a weak reference. Once m_pAlive is reset on closing, or destroyed with
    // the object, lock() fails and the chain of timers ends without touching the connection.
    std::weak_ptr<GameConnection*> alive = m_pAlive;
    m_rServer.clock().after(m_rServer.options().keepAlive, [alive] {
        if (std::shared_ptr<GameConnection*> self = alive.lock()) {
            (*self)->send(kMainKeepAlive, kSubKeepAlive, {});
            (*self)->keepAlive();
        }
    });
}

void GameConnection::send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    if (m_pChannel != nullptr) {
        m_pChannel->send(main, sub, payload);
    }
}

void GameConnection::close() {
    if (m_pChannel != nullptr) {
        m_pChannel->closeAfterWrite();
    }
}

const std::string& GameConnection::peerAddress() const {
    static const std::string none;
    return m_pChannel != nullptr ? m_pChannel->peerAddress() : none;
}

}  // namespace devserver::game
