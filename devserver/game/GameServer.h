#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "devserver/game/BotPool.h"
#include "devserver/game/GameClock.h"
#include "devserver/game/GameOptions.h"
#include "devserver/game/GameUser.h"
#include "devserver/game/PrivateRoom.h"
#include "devserver/game/RoomLedger.h"
#include "devserver/game/UniqueSeconds.h"
#include "devserver/logon/GameServerDirectory.h"
#include "devserver/logon/SeatRegistry.h"
#include "devserver/mahjong/Rand48.h"
#include "devserver/store/AccountBook.h"
#include "devserver/wire/Packet.h"
#include "devserver/wire/PacketChannel.h"

// One game server of the mahjong kind with private rooms: the room logon
// and its configuration and user lists, seating, the users of each table
// and their status changes, room creation and joining, and the routing of
// frame and game messages to the rooms. Everything runs on the game clock's
// thread. Requests of the wrong size close their connection; moves that are
// not legal now are logged and change nothing.
namespace devserver::game {

class GameConnection;

struct GameParts {
    AccountBook& accounts;
    GameServerDirectory& directory;
    SeatRegistry& seats;
    RoomLedger& ledger;
    BotPool& bots;
    UniqueSeconds& seconds;
    GameClock& clock;
};

inline constexpr uint16_t kTableCount = 200;

class GameServer {
public:
    GameServer(uint16_t serverId, GameParts parts, const GameOptions& options, uint64_t randomState);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    uint16_t id() const { return m_uId; }
    std::unique_ptr<PacketHandler> newConnection();
    // Lists the server with the port it listens on.
    void list(const std::string& address, uint16_t port);

    bool onPacket(GameConnection& connection, const Packet& packet);
    void onClosed(GameConnection& connection);

    // What rooms use.
    GameUser* user(uint32_t userId);
    // To an online player; game messages only once its table asked for them.
    void send(GameUser& user, uint16_t main, uint16_t sub, std::span<const uint8_t> payload);
    // Sets the seat and status and tells the user and the players at its table.
    void setStatus(GameUser& user, uint16_t table, uint16_t chair, uint8_t status);
    void sendUserEnter(GameUser& to, const GameUser& who);
    void seatRegistryLeave(GameUser& user);
    GameUser* addBot();
    void removeBot(uint32_t userId);
    // The room is to go once the current event is handled.
    void roomOver(PrivateRoom& room);
    GameClock& clock() { return m_kParts.clock; }
    const GameOptions& options() const { return m_kOptions; }
    RoomLedger& ledger() { return m_kParts.ledger; }
    UniqueSeconds& seconds() { return m_kParts.seconds; }
    size_t roomCount() const { return m_kRooms.size(); }

private:
    bool onLogon(GameConnection& connection, const Packet& packet);
    bool onUserPacket(GameUser& user, const Packet& packet);
    bool onFrame(GameUser& user, const Packet& packet);
    void sendLogonReplies(GameUser& user);
    void sendFailure(GameUser& user, uint32_t code, const char* message);
    void createRoom(GameUser& user, std::span<const uint8_t> payload);
    void joinRoom(GameUser& user, uint32_t number);
    void standUp(GameUser& user);
    void forget(GameUser& user);
    void updateOnline();

    uint16_t m_uId;
    GameParts m_kParts;
    GameOptions m_kOptions;
    mahjong::Rand48 m_kRandom;  // room numbers and the rooms' generator states
    std::map<uint32_t, std::unique_ptr<GameUser>> m_kUsers;
    std::map<uint32_t, std::unique_ptr<PrivateRoom>> m_kRooms;  // by room number
    std::set<uint32_t> m_kRoomsOver;
    std::vector<bool> m_kTablesUsed;
    std::shared_ptr<GameServer*> m_pAlive;
};

}  // namespace devserver::game
