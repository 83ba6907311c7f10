#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devserver/game/GameService.h"
#include "devserver/logon/GameServerDirectory.h"
#include "devserver/logon/SeatRegistry.h"
#include "devserver/store/AccountBook.h"
#include "devserver/store/RoomRecords.h"
#include "devserver/store/StateDatabase.h"
#include "devserver/wire/Packet.h"

// The game servers in one process with an injected clock: delayed calls run
// only when a test advances the time, in deadline order, so a whole room
// plays out without waiting. Clients are packet handlers fed directly.
class ManualClock final : public devserver::game::GameClock {
public:
    devserver::game::GameTime::time_point now() const override { return m_kNow; }
    void after(devserver::game::GameTime::duration delay, std::function<void()> fire) override;
    // Runs every call due within `span`, moving the time along; false when
    // the bound of calls was reached (something re-arms for ever).
    bool advance(devserver::game::GameTime::duration span, size_t bound = 1000000);
    size_t pending() const { return m_kDue.size(); }

private:
    devserver::game::GameTime::time_point m_kNow{};
    uint64_t m_uOrder = 0;
    std::map<std::pair<devserver::game::GameTime::time_point, uint64_t>, std::function<void()>> m_kDue;
};

class HarnessClient;

class GameHarness {
public:
    explicit GameHarness(devserver::game::GameOptions options, const std::string& path = ":memory:");
    ~GameHarness();

    devserver::game::GameServer& server() { return m_pService->server(0); }
    ManualClock& clock() { return m_kClock; }
    devserver::AccountBook& accounts() { return *m_pAccounts; }
    devserver::RoomRecords& records() { return *m_pRecords; }
    devserver::StateDatabase& db() { return m_kDb; }
    devserver::SeatRegistry& seats() { return m_kSeats; }
    // A registered account with its password.
    uint32_t account(const std::string& name, const std::string& password);
    std::unique_ptr<HarnessClient> connect();

private:
    devserver::StateDatabase m_kDb;
    std::unique_ptr<devserver::AccountBook> m_pAccounts;
    std::unique_ptr<devserver::RoomRecords> m_pRecords;
    devserver::GameServerDirectory m_kDirectory;
    devserver::SeatRegistry m_kSeats;
    ManualClock m_kClock;
    std::unique_ptr<devserver::game::GameService> m_pService;
};

// A table client fed straight into its connection's handler; keeps every
// packet the server sent it, keep-alives included.
class HarnessClient final : public devserver::PacketChannel {
public:
    explicit HarnessClient(std::unique_ptr<devserver::PacketHandler> handler)
        : m_pHandler(std::move(handler)) {}
    ~HarnessClient() override { disconnect(); }

    void send(uint16_t main, uint16_t sub, std::span<const uint8_t> payload) override;
    void closeAfterWrite() override { closed = true; }
    const std::string& peerAddress() const override { return m_kAddress; }

    // The client sends; false when the server refused the packet (it would close).
    bool request(uint16_t main, uint16_t sub, std::vector<uint8_t> payload);
    void disconnect();
    bool logon(uint32_t userId, const std::string& password);
    // Packets received since the last take().
    std::vector<devserver::Packet> take();

    std::vector<devserver::Packet> received;
    bool closed = false;

private:
    std::unique_ptr<devserver::PacketHandler> m_pHandler;
    std::string m_kAddress = "127.0.0.1";
    size_t m_uTaken = 0;
    bool m_bGone = false;
};

std::vector<uint8_t> logonRequest(uint32_t userId, const std::string& password);
std::vector<uint8_t> createRequest(uint8_t countIndex, uint32_t rules);
std::vector<uint8_t> gameOptionRequest();
uint32_t u32Of(const std::vector<uint8_t>& bytes, size_t at);
