/*
 * Checks the helper that appends records to a caller's buffer, each made of a two-byte size, a
 * two-byte type and the string's bytes. Buffers are filled with '#' so that a byte written too far
 * can be seen.
 */
#include "net/CSendPacketHelper.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(CSendPacketHelper, AppendsSizeTypeAndBytesWithoutTerminator) {
    std::array<char, 32> buffer{};
    buffer.fill('#');
    CSendPacketHelper helper(buffer.data(), 32);
    EXPECT_TRUE(helper.AddPacket("abc", 0x0102));
    EXPECT_TRUE(helper.AddPacket("", 7)) << "an empty string adds nothing";
    EXPECT_TRUE(helper.AddPacket("Z", 0xFFFF));
    EXPECT_EQ(helper.GetDataSize(), 12);
    // Records of 2 + 2 + 3 = 7 and 2 + 2 + 1 = 5 bytes make the 12. Numbers go low byte first, so
    // 0x0102 is stored as 2, 1.
    const std::array<char, 13> expected = {3, 0, 2, 1, 'a', 'b', 'c', 1, 0, '\xFF', '\xFF', 'Z', '#'};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
}

TEST(CSendPacketHelper, ExactlyTheRemainingRoomFitsAndOneByteMoreFails) {
    std::array<char, 16> buffer{};
    buffer.fill('#');
    CSendPacketHelper helper(buffer.data(), 14);
    ASSERT_TRUE(helper.AddPacket("12", 1));
    const std::array<char, 16> before = buffer;
    EXPECT_FALSE(helper.AddPacket("abcdefg", 2)) << "6 + 7 + 4 is over 14";
    EXPECT_EQ(helper.GetDataSize(), 6);
    EXPECT_EQ(buffer, before) << "a failed call leaves the buffer as it was";
    EXPECT_TRUE(helper.AddPacket("abcd", 2)) << "6 + 4 + 4 is exactly 14";
    EXPECT_EQ(helper.GetDataSize(), 14);
    EXPECT_EQ(buffer[14], '#');
    EXPECT_FALSE(helper.AddPacket("x", 3));
}

TEST(CSendPacketHelper, AStringLongerThanAnySizeFailsWithoutWrapping) {
    std::array<char, 8> buffer{};
    CSendPacketHelper helper(buffer.data(), 0xFFFF);
    // Cut to 16 bits, 70000 would become 4464 and seem to fit the 65535 bytes announced. The array
    // really has 8, so the refusal has to come before any copying.
    const std::string huge(70000, 'a');
    EXPECT_FALSE(helper.AddPacket(huge.c_str(), 1));
    EXPECT_EQ(helper.GetDataSize(), 0);
}

}  // namespace
