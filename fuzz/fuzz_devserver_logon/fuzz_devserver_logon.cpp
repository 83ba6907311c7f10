// Arbitrary packets through the logon server's request handlers, and the
// same bytes as a raw stream through a connection's framing and cipher.
//
// Input: records of main (1 byte, taken modulo 4), sub (2 bytes), payload
// length (2 bytes) and payload, until the input ends.
#include <cstdint>
#include <cstring>
#include <span>

#include "devserver/logon/LogonService.h"
#include "devserver/support/DevLog.h"
#include "devserver/wire/FramedConnection.h"
#include "devserver/wire/Packet.h"

using namespace devserver;

namespace {

// Takes the replies when packets are handed to the service directly, without a connection; it
// keeps only their total payload size.
class CollectingChannel final : public PacketChannel {
public:
    void send(uint16_t, uint16_t, std::span<const uint8_t> payload) override { bytes += payload.size(); }
    void closeAfterWrite() override {}
    const std::string& peerAddress() const override { return m_kPeer; }

    size_t bytes = 0;

private:
    std::string m_kPeer = "127.0.0.1";
};

CipherMaterial fixedMaterial() {
    CipherMaterial material;
    for (int i = 0; i < 256; ++i) {
        // The cast keeps the low 8 bits: 0 gives 13, 1 gives 180, and 2 gives 347 - 256 = 91.
        material.sendTable[i] = static_cast<uint8_t>(i * 167 + 13);  // 167 is odd: a permutation
    }
    for (int i = 0; i < 256; ++i) {
        // The inverse table: receiveTable[180] is 1. Each entry gets filled only because sendTable
        // holds every byte value once.
        material.receiveTable[material.sendTable[i]] = static_cast<uint8_t>(i);
    }
    material.multiplier = 0x61ADE161;
    material.addend = 0x4B885BEB;
    material.packetKey = 0xC4E0B120;
    return material;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setLogQuiet(true);
    // A new in-memory database for each input, so no result depends on the inputs run before.
    StateDatabase db;
    std::string error;
    if (!db.open(":memory:", error)) {
        return 0;
    }
    AccountBook accounts(db, AccountDefaults{});
    NoticeBoard notices(db);
    notices.seedDefaults();
    RoomRecords records(db);
    GameServerDirectory gameServers;
    gameServers.add(ListedGameServer{1, "127.0.0.1", 4000, "one", 0});
    SeatRegistry seats;
    LogonService service(LogonParts{accounts, notices, records, gameServers, seats});
    CollectingChannel channel;

    size_t at = 0;
    while (at + 5 <= size) {
        Packet packet;
        packet.main = data[at] % 4;
        packet.sub = static_cast<uint16_t>(data[at + 1] | data[at + 2] << 8);
        // The length is little-endian and cut to what is left: bytes 44 and 1 declare 300, but
        // with 10 bytes remaining the payload is 10. The loop condition keeps the subtraction from
        // wrapping below zero.
        size_t length = std::min<size_t>(static_cast<size_t>(data[at + 3] | data[at + 4] << 8), size - at - 5);
        packet.payload.assign(data + at + 5, data + at + 5 + length);
        at += 5 + length;
        service.onPacket(packet, channel);
    }

    static const CipherMaterial material = fixedMaterial();
    Clock::time_point now{};
    FramedConnection connection(material, service.newConnectionHandler(), "127.0.0.1", ConnectionTimes{}, now);
    // The whole input again, from byte 0 and without the record layout, this time as received wire
    // data.
    connection.receive(std::span<const uint8_t>(data, size), now);
    // Time is passed in by hand, so a minute goes by without waiting and each run sees the same
    // clock.
    connection.tick(now + std::chrono::minutes(1));
    return 0;
}
