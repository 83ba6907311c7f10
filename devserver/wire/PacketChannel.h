#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "devserver/wire/Packet.h"

// What a packet handler may do with the connection a packet came from: send
// replies (enciphered in order) and ask for the connection to be closed once
// the queued replies are written.
namespace devserver {

class PacketChannel {
public:
    virtual ~PacketChannel() = default;

    virtual void send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) = 0;
    virtual void closeAfterWrite() = 0;
    // Dotted IPv4 address of the peer.
    virtual const std::string& peerAddress() const = 0;
};

// Receives the deciphered packets of one connection; one object per
// connection, created by the listener's factory. The channel it is given
// stays valid until onConnectionClosed(), so a handler may keep it to send
// later (a game server telling one player what another did).
class PacketHandler {
public:
    virtual ~PacketHandler() = default;

    // False when the packet was not understood: the connection is dropped.
    virtual bool onPacket(const Packet& packet, PacketChannel& channel) = 0;
    // The connection is gone; its channel must not be used any more.
    virtual void onConnectionClosed() {}
};

}  // namespace devserver
