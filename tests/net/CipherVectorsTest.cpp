// Replays the known-answer vector file: the wire bytes of a fixed connection
// must stay what they are, or the servers stop understanding us.
#include "support/CipherVectors.h"

#include "net/CipherState.h"
#include "net/QPCipher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed read is recorded as a test failure with the reader's message, and the caller goes on
// with the value, which starts at 0.
std::uint32_t number(const std::string& section, const std::string& key) {
    std::uint32_t value = 0;
    std::string error;
    EXPECT_TRUE(cipher_vectors::file().readU32(section, key, value, error)) << error;
    return value;
}

// A missing key fails the test but still yields an empty vector, so the caller compares against
// nothing instead of following a null pointer.
Bytes bytes(const std::string& section, const std::string& key) {
    const std::string* text = cipher_vectors::file().find(section, key);
    EXPECT_NE(text, nullptr) << section << "." << key;
    return text ? cipher_vectors::hex(*text) : Bytes{};
}

TEST(CipherVectors, OneConnectionKeepsItsWireBytes) {
    const std::int64_t clock = cipher_vectors::time();
    // The pinned clock gives repeated runs the same time. One cipher object handles the client
    // packets and then the server packets, in file order.
    CipherState cipher(cipher_vectors::material(), [clock] { return clock; });
    int clients = 0;
    // The loop stops at the first number without a wire entry, so client_6 is not reached if
    // client_5 is gone.
    for (int n = 1; cipher_vectors::file().find("client_" + std::to_string(n), "wire"); ++n, ++clients) {
        const std::string section = "client_" + std::to_string(n);
        const Bytes payload = bytes(section, "payload");
        unsigned char buffer[QPCipher::kMaxPacketSize] = {};
        QPCipher::setPackInfo(buffer, 0, static_cast<int>(number(section, "main")),
                              static_cast<int>(number(section, "sub")));
        // The payload goes behind the 8-byte header, and the size given to EncryptBuffer counts
        // both.
        std::copy(payload.begin(), payload.end(), buffer + 8);
        const unsigned short size =
            cipher.EncryptBuffer(buffer, static_cast<unsigned short>(payload.size() + 8), sizeof buffer);
        EXPECT_EQ(Bytes(buffer, buffer + size), bytes(section, "wire")) << section;
    }
    int servers = 0;
    for (int n = 1; cipher_vectors::file().find("server_" + std::to_string(n), "wire"); ++n, ++servers) {
        const std::string section = "server_" + std::to_string(n);
        Bytes packet = bytes(section, "wire");
        const auto size = static_cast<unsigned short>(packet.size());
        // Three spare bytes follow the packet, while CrevasseBuffer is still told the received
        // size.
        packet.resize(size + 3);
        ASSERT_EQ(cipher.CrevasseBuffer(packet.data(), size), size) << section;
        EXPECT_EQ(QPCipher::getMainCommand(packet.data(), 0), number(section, "main")) << section;
        EXPECT_EQ(QPCipher::getSubConmmand(packet.data(), 0), number(section, "sub")) << section;
        EXPECT_EQ(Bytes(packet.begin() + 8, packet.begin() + size), bytes(section, "payload")) << section;
    }
    // An empty or shortened vector file would otherwise pass, because the loops would have nothing
    // to compare.
    EXPECT_GE(clients, 5);
    EXPECT_GE(servers, 5);
}

TEST(CipherVectors, ValidationPacketKeepsItsBytes) {
    unsigned char packet[QPCipher::kValidationSize] = {};
    QPCipher::tcpValidate(cipher_vectors::material(), packet, 0);
    EXPECT_EQ(Bytes(packet, packet + sizeof packet), bytes("validation", "wire"));
}

}  // namespace
