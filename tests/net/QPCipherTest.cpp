/*
 * Pins down the packet header layout, the stateless byte mapping and the validation packet, using
 * the material from the vector file. Packets are built by hand or by tcpValidate, mapped with the
 * send table and taken back with the receive table. Guard bytes and non-zero offsets show that
 * nothing outside the packet is touched. The last test covers the installed copy of the material.
 */
#include "net/QPCipher.h"

#include "support/CipherVectors.h"

#include <gtest/gtest.h>

#include <array>

namespace {

const CipherMaterial& material() {
    return cipher_vectors::material();
}

TEST(QPCipher, PackInfoIsLittleEndianAndTruncatedTo16Bits) {
    unsigned char buffer[8] = {};
    // The arguments are size, main and sub. Only the low 16 bits survive: 0x12345 becomes 0x2345,
    // stored as 45 23, 0x1FFFE becomes 0xFFFE, and -1 becomes 0xFFFF.
    QPCipher::setPackInfo(buffer, 0x12345, 0x1FFFE, -1);
    EXPECT_EQ(buffer[2], 0x45);
    EXPECT_EQ(buffer[3], 0x23);
    EXPECT_EQ(QPCipher::getPackSize(buffer, 0), 0x2345);
    EXPECT_EQ(QPCipher::getMainCommand(buffer, 0), 0xFFFE);
    EXPECT_EQ(QPCipher::getSubConmmand(buffer, 0), 0xFFFF);
    buffer[0] = 2;
    buffer[1] = 0x9C;
    EXPECT_EQ(QPCipher::getCipher(buffer, 0), 2);
    EXPECT_EQ(QPCipher::getCipherCode(buffer, 0), 0x9C);
    EXPECT_EQ(QPCipher::getCipherMode(), 1);
}

TEST(QPCipher, GettersReadAtTheOffset) {
    unsigned char buffer[20] = {};
    QPCipher::setPackInfo(buffer + 5, 300, 200, 101);
    EXPECT_EQ(QPCipher::getPackSize(buffer, 5), 300);
    EXPECT_EQ(QPCipher::getMainCommand(buffer, 5), 200);
    EXPECT_EQ(QPCipher::getSubConmmand(buffer, 5), 101);
}

TEST(QPCipher, MappedOnlyFormMapsWithoutStepAndSetsModeAndCheckCode) {
    // The size field says 12 and the four 0xEE bytes behind are guards. The repeated 7s matter: a
    // mapping that depended on position would turn them into different bytes.
    std::array<unsigned char, 16> packet = {2, 0, 12, 0, 7, 0, 7, 0, 7, 7, 9, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    const std::array<unsigned char, 16> plain = packet;
    QPCipher::encryptBuffer(material(), packet.data(), 12);
    EXPECT_EQ(packet[0], 3) << "bit 0 set, bit 1 kept";
    unsigned sum = 0;
    for (int i = 4; i < 12; ++i) {
        sum += plain[i];
        EXPECT_EQ(packet[i], material().sendTable[plain[i]]) << "byte " << i << " mapped on its own, no step";
    }
    // The plain bytes from 4 on add up to 37, so the check code is 219. The outer remainder turns
    // 256 into 0 when the sum is a multiple of 256.
    EXPECT_EQ(packet[1], (256 - sum % 256) % 256);
    EXPECT_EQ(packet[2], 12) << "the size is not touched";
    EXPECT_EQ(packet[12], 0xEE);

    // Deciphering at an offset maps back through the receive table only,
    // whatever the check code says.
    std::array<unsigned char, 20> shifted{};
    std::copy(packet.begin(), packet.begin() + 12, shifted.begin() + 3);
    // Index 4 is the check code of the packet that starts at 3. Damaging it must not change the
    // deciphered bytes.
    shifted[4] ^= 0xFF;
    shifted[15] = 0x77;
    QPCipher::decryptBuffer(material(), shifted.data(), 3, 12);
    for (int i = 4; i < 12; ++i) {
        EXPECT_EQ(shifted[3 + i], plain[i]) << "byte " << i;
    }
    EXPECT_EQ(shifted[3], 3) << "header bytes 0-3 are left alone";
    EXPECT_EQ(shifted[5], 12);
    EXPECT_EQ(shifted[15], 0x77) << "nothing past the packet";
}

class ValidationTest : public ::testing::TestWithParam<int> {};

// The size is the 8-byte header plus 64 code units of two bytes: 8 + 128 = 136. Four more bytes in
// the buffer serve as guards.
TEST_P(ValidationTest, BuildsThe136ByteMappedPacket) {
    const int offset = GetParam();
    std::vector<unsigned char> buffer(offset + 140, 0);
    ASSERT_EQ(QPCipher::tcpValidate(material(), buffer.data(), offset), 136);
    unsigned char* packet = buffer.data() + offset;
    EXPECT_EQ(packet[0], 1);
    EXPECT_EQ(QPCipher::getPackSize(packet, 0), 136);
    EXPECT_EQ(buffer[offset + 136], 0) << "nothing past the packet";

    const unsigned char code = packet[1];
    QPCipher::decryptBuffer(material(), packet, 0, 136);
    EXPECT_EQ(QPCipher::getMainCommand(packet, 0), 0);
    EXPECT_EQ(QPCipher::getSubConmmand(packet, 0), 2);
    // The code was computed before mapping, so the sum is taken after deciphering; code and plain
    // bytes together must come to 0 modulo 256.
    unsigned sum = code;
    for (int i = 4; i < 136; ++i) {
        sum += packet[i];
    }
    EXPECT_EQ(sum % 256, 0u) << "check code of the plaintext";
    const std::string& text = material().validation;
    for (int unit = 0; unit < 64; ++unit) {
        // The 32 characters of the text fill the first half, and the remaining units are zero.
        const int expected = unit < 32 ? text[unit] : 0;
        EXPECT_EQ(packet[8 + 2 * unit] | packet[9 + 2 * unit] << 8, expected) << "code unit " << unit;
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ValidationTest, ::testing::Values(0, 9));

TEST(QPCipher, ValidationKeepsTheOtherDataKindBitsAndWidensWithTheSignBit) {
    CipherMaterial m = material();
    // The byte 0xC1 is character 31, so it lands at 8 + 2 * 31 = 70. As a signed char it is -63,
    // which is 0xFFC1 in 16 bits.
    m.validation = std::string(31, 'A') + "\xC1";
    unsigned char packet[136] = {0x02};
    QPCipher::tcpValidate(m, packet, 0);
    EXPECT_EQ(packet[0], 3);
    QPCipher::decryptBuffer(m, packet, 0, 136);
    EXPECT_EQ(packet[8 + 62], 0xC1);
    EXPECT_EQ(packet[8 + 63], 0xFF) << "a byte with its top bit set widens to 0xFFC1";
}

}  // namespace

namespace {

TEST(CipherMaterial, TheInstalledMaterialIsTheProcessCopy) {
    CipherMaterial m = material();
    CipherMaterial::install(m);
    // Changing the local object after installing shows whether the installed one is separate from
    // it.
    m.packetKey ^= 1;
    ASSERT_NE(CipherMaterial::installed(), nullptr);
    EXPECT_EQ(CipherMaterial::installed()->packetKey, material().packetKey) << "install copies";
    EXPECT_EQ(CipherMaterial::installed()->sendTable, material().sendTable);
}

}  // namespace
