/*
 * The packet cipher is tested from the client's end, with a reference server as its counterpart.
 * Each packet has a check code and a size in its header, and everything from the command bytes on
 * is enciphered. The client's first packet also carries the key, so the server must receive it
 * before it can send anything the client can decipher. Both directions keep a running step, so
 * packets have to be processed in the order they were sent. The tests cover sizes, padding, steps,
 * reset, corruption and refused packets.
 */
#include "net/CipherState.h"

#include "net/QPCipher.h"
#include "support/CipherVectors.h"
#include "support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Packet = ReferenceServer::Packet;

constexpr std::int64_t kClock = 0x6589A37B;

// Bytes count up from 0x41 and wrap after 0xFF, so a length of 3 gives 41 42 43. Neighbours
// differ, which lets a misplaced byte show up in a comparison.
Bytes payloadOf(int length) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(0x41));
    return bytes;
}

// The client's end as the socket engine drives it: one packet buffer of the
// maximum packet size, main and sub at 4-7, the payload behind them.
class Client {
public:
    // The lambda reads m_clock at each call, so setClock() affects the next key. It captures this,
    // so a copied Client would still read the original's clock. As m_clock is declared after
    // cipher, it gets its value only once the cipher has been constructed.
    explicit Client(std::int64_t clock = kClock)
        : cipher(cipher_vectors::material(), [this] { return m_clock; }), m_clock(clock) {}

    Bytes send(std::uint16_t main, std::uint16_t sub, const Bytes& payload) {
        // The filler makes any write behind the packet visible to tests that look at the buffer
        // afterwards.
        std::memset(buffer, 0xEE, sizeof buffer);
        QPCipher::setPackInfo(buffer, 0, main, sub);
        std::copy(payload.begin(), payload.end(), buffer + 8);
        const auto dataSize = static_cast<unsigned short>(payload.size() + 8);
        // The result includes the 4 key bytes of a first packet but no padding. A refused packet
        // gives 0 and so an empty result.
        const unsigned short wireSize = cipher.EncryptBuffer(buffer, dataSize, sizeof buffer);
        return Bytes(buffer, buffer + wireSize);
    }

    // Deciphers one received packet in a buffer with the room the cipher needs behind it.
    std::optional<Packet> receive(const Bytes& wire) {
        Bytes room(wire);
        // The cipher works on 4-byte words, so up to 3 bytes behind the packet may be touched
        // while the last word is completed.
        room.resize(wire.size() + 3, 0xEE);
        // Success is reported as the full packet size; anything else counts as a packet that
        // failed its check.
        if (cipher.CrevasseBuffer(room.data(), static_cast<unsigned short>(wire.size())) != wire.size()) {
            return std::nullopt;
        }
        Packet packet{QPCipher::getMainCommand(room.data(), 0), QPCipher::getSubConmmand(room.data(), 0), {}};
        packet.payload.assign(room.begin() + 8, room.begin() + static_cast<long>(wire.size()));
        return packet;
    }

    void setClock(std::int64_t clock) { m_clock = clock; }

    CipherState cipher;
    unsigned char buffer[QPCipher::kMaxPacketSize];

private:
    std::int64_t m_clock = 0;
};

// The key of a first packet, from the key-map rule.
std::uint32_t expectedFirstKey(std::int64_t clock) {
    const CipherMaterial& m = cipher_vectors::material();
    auto map = [&](std::uint32_t v) { return (v * m.multiplier + m.addend) >> 16; };
    // Only the low 16 bits of the clock matter: kClock gives 0xA37B, or 41851. Its mapped value is
    // the low part of the key, the mapped 0 times 65536 is the high part, and the sum is combined
    // with packetKey.
    return (map(static_cast<std::uint32_t>(clock % 65536)) + 65536u * map(0)) ^ m.packetKey;
}

std::uint32_t wordAt(const Bytes& b, std::size_t at) {
    // Reads the lowest byte first, so 01 02 03 04 becomes 0x04030201. The last byte is cast before
    // the shift because a set top bit would not fit in a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(CipherState, EmptyPayloadEnciphersOnlyTheCommandBytes) {
    Client client;
    // This packet takes the key with it, leaving the next one at its plain 8 bytes.
    client.send(1, 1, {});
    const Bytes wire = client.send(0x1234, 0xABCD, {});
    ASSERT_EQ(wire.size(), 8u);
    EXPECT_EQ(wire[0], 2);
    EXPECT_EQ(wire[2] | wire[3] << 8, 8);
    const unsigned sum = 0x34 + 0x12 + 0xCD + 0xAB;
    // The check code brings the byte sum to a multiple of 256. Here the sum is 446, 446 % 256 is
    // 190, and the code is 66. The outer % 256 turns 256 into 0 when the sum is already a
    // multiple.
    EXPECT_EQ(wire[1], (256 - sum % 256) % 256);
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(client.buffer[i], 0xEE) << "byte " << i << " behind an 8-byte packet";
    }
}

struct PaddingCase {
    const char* name;
    int payload;
    int padding;
};

void PrintTo(const PaddingCase& row, std::ostream* out) {
    *out << row.name;
}

class CipherPaddingTest : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(CipherPaddingTest, ClientPacketsRoundTripThroughTheServerSide) {
    const PaddingCase& c = GetParam();
    // The 4 command bytes are enciphered with the payload, so both count: a payload of 3 makes 7
    // bytes and needs 1 more to reach 8.
    ASSERT_EQ((4 - (c.payload + 4) % 4) % 4, c.padding) << "the case's own arithmetic";
    Client client;
    ReferenceServer server(cipher_vectors::material());
    const Bytes payload = payloadOf(c.payload);
    for (int packet = 0; packet < 3; ++packet) {
        const Bytes wire = client.send(200, static_cast<std::uint16_t>(packet), payload);
        // Padding never shows in the size. With a payload of 3 the first packet has 15 bytes and
        // the later ones 11.
        EXPECT_EQ(wire.size(), 8u + c.payload + (packet == 0 ? 4 : 0)) << "packet " << packet;
        EXPECT_EQ(server.receive(wire), (Packet{200, static_cast<std::uint16_t>(packet), payload}))
            << "packet " << packet;
    }
}

TEST_P(CipherPaddingTest, ServerPacketsDecipherInPlace) {
    const PaddingCase& c = GetParam();
    Client client;
    ReferenceServer server(cipher_vectors::material());
    // The server learns the key from this packet; without it the two ends would share none.
    ASSERT_TRUE(server.receive(client.send(1, 2, {})));
    const Bytes payload = payloadOf(c.payload);
    for (int packet = 0; packet < 3; ++packet) {
        const Bytes wire = server.send(100, static_cast<std::uint16_t>(packet), payload);
        ASSERT_EQ(wire.size(), 8u + c.payload);
        EXPECT_EQ(client.receive(wire), (Packet{100, static_cast<std::uint16_t>(packet), payload}))
            << "packet " << packet;
    }
}

INSTANTIATE_TEST_SUITE_P(Padding, CipherPaddingTest,
                         ::testing::Values(PaddingCase{"EmptyPayload", 0, 0}, PaddingCase{"NoPadding", 4, 0},
                                           PaddingCase{"OneByte", 3, 1}, PaddingCase{"TwoBytes", 2, 2},
                                           PaddingCase{"ThreeBytes", 1, 3},
                                           PaddingCase{"LongOneByte", 403, 1},
                                           PaddingCase{"LargestPayload", QPCipher::kMaxPayloadSize, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CipherState, FirstPacketCarriesThePlainKeyAndIsFourBytesLonger) {
    Client client;
    const Bytes first = client.send(7, 8, payloadOf(5));
    ASSERT_EQ(first.size(), 17u);
    EXPECT_EQ(first[2] | first[3] << 8, 17) << "the size field grows by 4";
    EXPECT_EQ(wordAt(first, 8), expectedFirstKey(kClock));
    EXPECT_EQ(client.cipher.receiveKey(), expectedFirstKey(kClock)) << "the server answers on this key";

    const Bytes second = client.send(7, 8, payloadOf(5));
    EXPECT_EQ(second.size(), 13u);
    EXPECT_EQ(second[2] | second[3] << 8, 13);
    EXPECT_EQ(client.cipher.sendPacketCount(), 2u);
}

TEST(CipherState, StepsAdvanceByThreePerByteAcrossPackets) {
    Client client;
    ReferenceServer server(cipher_vectors::material());
    int bytes = 0;
    for (int payload : {0, 9, 16, 70}) {
        ASSERT_TRUE(server.receive(client.send(3, 4, payloadOf(payload))));
        // Only command and payload bytes count, not the key or the padding. The totals are 4, 17,
        // 37 and 111, giving steps of 12, 51, 111 and, as 333 wraps at 256, 77.
        bytes += 4 + payload;
        EXPECT_EQ(client.cipher.sendStep(), (3 * bytes) % 256) << "after " << bytes << " enciphered bytes";
    }
    bytes = 0;
    for (int payload : {5, 0, 33}) {
        ASSERT_TRUE(client.receive(server.send(3, 4, payloadOf(payload))));
        bytes += 4 + payload;
        EXPECT_EQ(client.cipher.receiveStep(), (3 * bytes) % 256) << "after " << bytes << " deciphered bytes";
    }
}

TEST(CipherState, ResetStartsTheNextConnectionAfresh) {
    Client client;
    const Bytes firstOfFirst = client.send(1, 2, payloadOf(6));
    client.send(1, 3, payloadOf(6));
    ReferenceServer oldServer(cipher_vectors::material());
    ASSERT_TRUE(oldServer.receive(firstOfFirst));
    // Moves the receiving side on as well, so that the reset has something to clear in both
    // directions.
    ASSERT_TRUE(client.receive(oldServer.send(9, 9, payloadOf(3))));

    client.cipher.reset();
    EXPECT_EQ(client.cipher.sendStep(), 0);
    EXPECT_EQ(client.cipher.receiveStep(), 0);
    EXPECT_EQ(client.cipher.sendKey(), 0u);
    EXPECT_EQ(client.cipher.receiveKey(), 0u);
    EXPECT_EQ(client.cipher.sendPacketCount(), 0u);
    EXPECT_EQ(client.cipher.receivePacketCount(), 0u);
    EXPECT_EQ(client.send(1, 2, payloadOf(6)), firstOfFirst) << "same clock, same first packet";

    client.cipher.reset();
    // A clock one second later changes the low 16 bits and with them the expected key.
    client.setClock(kClock + 1);
    const Bytes fresh = client.send(1, 2, payloadOf(6));
    ASSERT_EQ(fresh.size(), 18u);
    EXPECT_EQ(wordAt(fresh, 8), expectedFirstKey(kClock + 1));
    ReferenceServer newServer(cipher_vectors::material());
    EXPECT_EQ(newServer.receive(fresh), (Packet{1, 2, payloadOf(6)}));
    EXPECT_EQ(client.receive(newServer.send(5, 6, payloadOf(2))), (Packet{5, 6, payloadOf(2)}));
}

// The parameter is the offset of the byte to damage in an 18-byte packet: 8 bytes of header and
// commands, then 10 of payload.
class CorruptionTest : public ::testing::TestWithParam<int> {};

TEST_P(CorruptionTest, ACorruptedByteFailsTheCheckCode) {
    Client client;
    ReferenceServer server(cipher_vectors::material());
    ASSERT_TRUE(server.receive(client.send(1, 2, {})));
    Bytes wire = server.send(200, 101, payloadOf(10));
    // XOR with a nonzero value is certain to change the byte, whatever the cipher produced there.
    wire[GetParam()] ^= 0x5A;
    EXPECT_FALSE(client.receive(wire));
}

// Check code, each command byte, payload bytes at word starts and ends, the last byte.
INSTANTIATE_TEST_SUITE_P(Offsets, CorruptionTest, ::testing::Values(1, 4, 5, 6, 7, 8, 11, 12, 16, 17));

TEST(CipherState, CountsWhatTheEngineTakesFromTheStream) {
    Client client;
    // The packet count is raised by this call alone, with no packet deciphered, so it is kept
    // apart from the deciphering itself.
    client.cipher.countReceivedPacket();
    client.cipher.countReceivedPacket();
    EXPECT_EQ(client.cipher.receivePacketCount(), 2u);
}

TEST(CipherState, RefusesAPacketThatDoesNotFitOrHasNoHeader) {
    Client client;
    unsigned char small[16] = {};
    EXPECT_EQ(client.cipher.EncryptBuffer(small, 13, sizeof small), 0) << "first packet needs 13 + 4 bytes";
    EXPECT_EQ(client.cipher.EncryptBuffer(small, 7, sizeof small), 0);
    // A refusal must leave the buffer and the packet count as they were. The next accepted packet
    // is then still the first and carries the key.
    for (unsigned char byte : small) {
        EXPECT_EQ(byte, 0);
    }
    EXPECT_EQ(client.cipher.sendPacketCount(), 0u);
    // 12 bytes plus the 4 of the key fill the 16-byte buffer exactly.
    EXPECT_EQ(client.cipher.EncryptBuffer(small, 12, sizeof small), 16);
    // Of 13 bytes, 9 are enciphered, so 3 bytes of padding are needed behind them. That makes 16
    // bytes of room: a capacity of 16 is enough and one of 15 is refused, although only 13 bytes
    // are sent.
    EXPECT_EQ(client.cipher.EncryptBuffer(small, 13, sizeof small), 13)
        << "later packets need 3 bytes of padding";
    EXPECT_EQ(client.cipher.EncryptBuffer(small, 13, 15), 0);
    EXPECT_EQ(client.cipher.CrevasseBuffer(small, 7), 0);
}

}  // namespace
