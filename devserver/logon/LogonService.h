#pragma once

#include <map>
#include <memory>
#include <string>

#include "devserver/logon/GameServerDirectory.h"
#include "devserver/logon/SeatRegistry.h"
#include "devserver/store/AccountBook.h"
#include "devserver/store/NoticeBoard.h"
#include "devserver/store/RoomRecords.h"
#include "devserver/wire/PacketChannel.h"

// The logon server's request handlers: logon and registration with the
// server list, personal data, account information, profile changes,
// room-card transfers, records, the in-game-server query and notices. Each
// packet is answered on its own channel; nothing here touches a socket, so
// tests and the fuzz target call onPacket() directly. It runs on the TCP
// loop thread, so its own state needs no lock; the store has its own.
//
// A transfer request carries no password, so it is accepted only from the
// address the sender last logged on from during this run.
namespace devserver {

struct LogonParts {
    AccountBook& accounts;
    NoticeBoard& notices;
    RoomRecords& records;
    GameServerDirectory& gameServers;
    SeatRegistry& seats;
};

class LogonService final : public PacketHandler {
public:
    explicit LogonService(LogonParts parts) : m_kParts(parts) {}

    bool onPacket(const Packet& packet, PacketChannel& channel) override;

    // A handler for one more connection; all of them share this service.
    std::unique_ptr<PacketHandler> newConnectionHandler();

private:
    bool onLogon(const Packet& packet, PacketChannel& channel);
    bool onLogonAccounts(const Packet& packet, PacketChannel& channel);
    bool onRegister(const Packet& packet, PacketChannel& channel);
    void sendLogonFailure(PacketChannel& channel, uint32_t code, const char* message);
    void sendLogonSuccess(PacketChannel& channel, const Account& account);
    void sendServerList(PacketChannel& channel);

    bool onUserService(const Packet& packet, PacketChannel& channel);
    bool onQueryIndividual(const Packet& packet, PacketChannel& channel);
    bool onModifyIndividual(const Packet& packet, PacketChannel& channel);
    bool onQueryAccountInfo(const Packet& packet, PacketChannel& channel);
    bool onInGameServer(const Packet& packet, PacketChannel& channel);
    bool onTransfer(const Packet& packet, PacketChannel& channel);
    bool onNotice(const Packet& packet, PacketChannel& channel);
    bool onRecordList(const Packet& packet, PacketChannel& channel);
    bool onRoomRecord(const Packet& packet, PacketChannel& channel);
    bool onGameRecord(const Packet& packet, PacketChannel& channel);
    void sendOperateResult(PacketChannel& channel, uint16_t sub, const char* message);

    LogonParts m_kParts;
    std::map<uint32_t, std::string> m_kLogonAddresses;  // user id → address of the last logon
};

}  // namespace devserver
