// The server's framing and cipher without sockets, against the test client's
// independent client side; time is stepped, never slept.
#include <gtest/gtest.h>

#include "devserver/wire/FramedConnection.h"
#include "support/DevServerProcess.h"
#include "support/WireTestClient.h"

using devserver::Clock;
using devserver::FramedConnection;
using devserver::Packet;

namespace {

// Records the packets and answers each with its own payload on sub + 1.
class EchoHandler final : public devserver::PacketHandler {
public:
    // Binds to the fixture's vector, so the tests can still read what arrived after the connection
    // has taken ownership of the handler.
    explicit EchoHandler(std::vector<Packet>& seen) : m_rSeen(seen) {}
    bool onPacket(const Packet& packet, devserver::PacketChannel& channel) override {
        m_rSeen.push_back(packet);
        // A packet with main 9 is recorded but gets no reply; the false result is what
        // UnknownCommandEndsTheConnection expects to turn into a fault.
        if (packet.main == 9) {
            return false;
        }
        channel.send(packet.main, static_cast<uint16_t>(packet.sub + 1), packet.payload);
        return true;
    }

private:
    std::vector<Packet>& m_rSeen;
};

class FramedConnectionTest : public ::testing::Test {
protected:
    FramedConnectionTest()
        : m_kClient(DevServerProcess::deployment().cipher),
          m_kConnection(
              DevServerProcess::deployment().cipher, std::make_unique<EchoHandler>(m_kSeen), "127.0.0.1",
              devserver::ConnectionTimes{std::chrono::seconds(30), std::chrono::seconds(10)}, m_kNow) {}

    void deliver(const std::vector<uint8_t>& bytes) { m_kConnection.receive(bytes, m_kNow); }
    // The tests hand the connection its time: deliver() passes m_kNow unchanged and step() alone
    // moves it, so a limit is hit at an exact second.
    void step(Clock::duration d) {
        m_kNow += d;
        m_kConnection.tick(m_kNow);
    }

    // Declaration order matters: the connection is built with m_kNow and with a handler bound to
    // m_kSeen, so both must exist before it, and m_kSeen must outlive it.
    Clock::time_point m_kNow{};
    std::vector<Packet> m_kSeen;
    WireTestClient m_kClient;
    FramedConnection m_kConnection;
};

TEST_F(FramedConnectionTest, PayloadsOfEveryPaddingRoundTripBothWays) {
    // Sizes 0..9 cover every padding of both directions, first packet included.
    for (size_t size = 0; size < 10; ++size) {
        std::vector<uint8_t> payload(size);
        for (size_t i = 0; i < size; ++i) {
            // The bytes depend on position and on size, so a shifted or left-over byte shows: size
            // 3 gives 3, 40, 77.
            payload[i] = static_cast<uint8_t>(i * 37 + size);
        }
        std::vector<uint8_t> wire = m_kClient.encipher(3, 20, payload);
        // The head takes 8 bytes and padding adds nothing to the length: size 0 goes first and
        // makes 8 + 0 + 4 = 12 bytes, size 3 makes 11.
        EXPECT_EQ(wire.size(), 8 + size + (size == 0 ? 4 : 0)) << "only the first packet carries the key";
        deliver(wire);
        ASSERT_EQ(m_kSeen.size(), size + 1) << "payload size " << size;
        EXPECT_EQ(m_kSeen.back().payload, payload);
        EXPECT_EQ(m_kSeen.back().sub, 20);
    }
    ASSERT_FALSE(m_kConnection.faulted()) << m_kConnection.fault();
}

TEST_F(FramedConnectionTest, PacketsSplitAnywhereAreReassembled) {
    std::vector<uint8_t> bytes = m_kClient.encipher(3, 1, std::vector<uint8_t>{1, 2, 3});
    std::vector<uint8_t> second = m_kClient.encipher(3, 2, std::vector<uint8_t>(100, 7));
    bytes.insert(bytes.end(), second.begin(), second.end());
    // The packets take 8 + 3 + 4 = 15 and 108 bytes, so the 123 bytes arrive as 24 pieces of 5 and
    // one of 3, and even the 8-byte head is split.
    for (size_t i = 0; i < bytes.size(); i += 5) {
        deliver(std::vector<uint8_t>(bytes.begin() + i, bytes.begin() + std::min(bytes.size(), i + 5)));
    }
    ASSERT_EQ(m_kSeen.size(), 2u);
    EXPECT_EQ(m_kSeen[1].payload.size(), 100u);
}

TEST_F(FramedConnectionTest, UnknownCommandEndsTheConnection) {
    deliver(m_kClient.encipher(9, 1, {}));
    EXPECT_TRUE(m_kConnection.faulted());
}

TEST_F(FramedConnectionTest, PeerThatNeverReadsIsDropped) {
    std::vector<uint8_t> request = m_kClient.encipher(3, 1, std::vector<uint8_t>(16000, 1));
    // The echo handler answers each request with 16000 bytes that stay in output(). The clock
    // stands still, so no time limit can cause the fault; 100 rounds bound the loop if none comes.
    for (int i = 0; i < 100 && !m_kConnection.faulted(); ++i) {
        deliver(request);
        // Enciphered anew for the next round, because the first packet carries the key and later
        // ones do not.
        request = m_kClient.encipher(3, 1, std::vector<uint8_t>(16000, 1));
    }
    EXPECT_TRUE(m_kConnection.faulted()) << "replies were never taken from output()";
    EXPECT_EQ(m_kConnection.fault(), "peer does not read its replies");
}

TEST_F(FramedConnectionTest, HalfAPacketIsGivenUpAfterTheIdleLimit) {
    deliver(m_kClient.encipher(3, 1, std::vector<uint8_t>{1, 2, 3}));
    std::vector<uint8_t> next = m_kClient.encipher(3, 2, std::vector<uint8_t>(20, 1));
    // Of the 8 + 20 bytes only the head and two payload bytes are delivered. The complete packet
    // before it has already brought the key, so what times out is the unfinished packet.
    next.resize(10);
    deliver(next);
    step(std::chrono::seconds(29));
    EXPECT_FALSE(m_kConnection.faulted());
    step(std::chrono::seconds(1));
    EXPECT_TRUE(m_kConnection.faulted());
    EXPECT_EQ(m_kConnection.fault(), "incomplete packet, peer silent");
}

TEST_F(FramedConnectionTest, QuietConnectionIsSentKeepAlivesAndDroppedWithoutAnswer) {
    deliver(m_kClient.encipher(3, 1, {}));
    // Drops the echo of the request, so that the size checked next is that of the keep-alive
    // alone.
    m_kConnection.output().clear();
    step(std::chrono::seconds(10));
    ASSERT_EQ(m_kConnection.output().size(), 8u) << "a keep-alive, main 0 sub 1";
    // The 30 seconds run from the keep-alive, not from the client's last packet: 39 seconds after
    // that packet the connection still stands, at 40 it is dropped.
    step(std::chrono::seconds(29));
    EXPECT_FALSE(m_kConnection.faulted());
    step(std::chrono::seconds(1));
    EXPECT_TRUE(m_kConnection.faulted());
    EXPECT_EQ(m_kConnection.fault(), "keep-alive not answered");
}

// The validation packet as the client builds it: main 0, sub 2, the string as
// UTF-16LE code units in a 128-byte field, all of it from offset 4 mapped.
std::vector<uint8_t> validationPacket(const std::string& text) {
    const devserver::CipherMaterial& material = DevServerProcess::deployment().cipher;
    // 8 bytes of head and the 128-byte field make 136, which fits the low size byte at offset 2.
    std::vector<uint8_t> b(136, 0);
    b[2] = 136;
    b[6] = 2;
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
        b[8 + 2 * i] = static_cast<uint8_t>(text[i]);
    }
    uint8_t sum = 0;
    for (size_t i = 4; i < b.size(); ++i) {
        // The checksum covers the plain bytes, so each is added before the table replaces it.
        sum = static_cast<uint8_t>(sum + b[i]);
        b[i] = material.sendTable[b[i]];
    }
    b[0] = 1;
    // Makes checksum and plain bytes add up to 0 modulo 256: a sum of 2 gives 254, and a sum of 0
    // gives 256, stored as 0.
    b[1] = static_cast<uint8_t>(256 - sum);
    return b;
}

TEST_F(FramedConnectionTest, ValidationPacketWithTheSharedStringMayComeFirst) {
    std::vector<uint8_t> bytes = validationPacket(DevServerProcess::deployment().cipher.validation);
    std::vector<uint8_t> first = m_kClient.encipher(3, 1, std::vector<uint8_t>{4, 5});
    // Both packets come in one delivery. The validation packet is built without m_kClient, whose
    // own first packet therefore still carries the key; the handler must see only that one.
    bytes.insert(bytes.end(), first.begin(), first.end());
    deliver(bytes);
    ASSERT_FALSE(m_kConnection.faulted()) << m_kConnection.fault();
    ASSERT_EQ(m_kSeen.size(), 1u);
    EXPECT_EQ(m_kSeen[0].payload, (std::vector<uint8_t>{4, 5}));
}

TEST_F(FramedConnectionTest, ValidationPacketWithAnotherStringEndsTheConnection) {
    deliver(validationPacket("00000000000000000000000000000000"));
    EXPECT_TRUE(m_kConnection.faulted());
    EXPECT_EQ(m_kConnection.fault(), "validation string does not match");
}

TEST_F(FramedConnectionTest, NoFirstPacketIsGivenUpAfterTheIdleLimit) {
    // One step passes both the 10-second keep-alive time and the 30-second limit, yet output()
    // must stay empty.
    step(std::chrono::seconds(30));
    EXPECT_TRUE(m_kConnection.faulted());
    EXPECT_TRUE(m_kConnection.output().empty()) << "nothing can be sent before the client's key";
}

}  // namespace
