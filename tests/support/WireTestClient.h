#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devserver/wire/CipherMaterial.h"
#include "devserver/wire/Packet.h"

// The client's side of the framed cipher, written again from the wire rules
// (not from the dev server's code) so that the two check each other: the
// first packet carries a time-derived key at offsets 8-11, every packet is
// mapped with the send table and a step, then XORed with the key stream.
// Talks to a real server over a loopback socket; every wait is bounded.
class WireTestClient {
public:
    explicit WireTestClient(const devserver::CipherMaterial& material);
    ~WireTestClient();
    WireTestClient(const WireTestClient&) = delete;
    WireTestClient& operator=(const WireTestClient&) = delete;

    // Connects to 127.0.0.1:`port`, from the loopback address `from`
    // (any of 127.0.0.0/8) when one is given.
    bool connect(int port, const char* from = nullptr);
    void close();

    // Enciphers one packet as the client would and returns its wire bytes.
    std::vector<uint8_t> encipher(uint16_t main, uint16_t sub, std::span<const uint8_t> payload);
    bool sendRaw(std::span<const uint8_t> bytes);
    bool send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload);

    // The next packet other than a keep-alive (keep-alives are answered, as
    // the client's engine does); nothing on time-out, close or a bad packet.
    std::optional<devserver::Packet> receive(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Packets until one with `sub` arrived (included), or nothing.
    std::vector<devserver::Packet> receiveUntil(uint16_t main, uint16_t sub);
    // True when the server closes the connection within the time-out.
    bool closedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    int keepAlivesAnswered() const { return m_nKeepAlives; }

private:
    std::optional<devserver::Packet> decipher(std::vector<uint8_t> packet);
    uint32_t nextKey(uint32_t word) const;

    devserver::CipherMaterial m_kMaterial;
    int m_nFd = -1;
    std::vector<uint8_t> m_kPending;
    uint8_t m_cbSendStep = 0;
    uint8_t m_cbReceiveStep = 0;
    uint32_t m_dwSendKey = 0;
    uint32_t m_dwReceiveKey = 0;
    uint32_t m_dwSent = 0;
    int m_nKeepAlives = 0;
};
