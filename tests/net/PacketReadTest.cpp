/*
 * Checks that a packet payload is copied into a packed structure only when its size is acceptable.
 * Each row picks the exact or the at-least reader and a payload size; the test hands over bytes at
 * an odd offset and looks at the optional result. An accepted read must give the right fields and
 * log nothing, and a refused one must log the command numbers with the actual and expected sizes.
 */
#include "net/PacketRead.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
// Packed, the fields take 2 + 4 + 1 = 7 bytes. With usual alignment, dwValue would move to offset
// 4 and the size would grow to 12, so the structure would no longer match the bytes.
struct Probe {
    uint16_t wChair;
    uint32_t dwValue;
    uint8_t cbFlag;
};
#pragma pack(pop)
static_assert(sizeof(Probe) == 7);
static_assert(offsetof(Probe, dwValue) == 2);

// A probe's bytes at an odd offset (as a payload sits behind the 8-byte
// header), followed by `extra` more bytes.
std::vector<unsigned char> wireOf(std::size_t extra) {
    // The leading 0xEE only shifts the probe to offset 1. Behind it, 03 00 reads as chair 3, 78 56
    // 34 12 as 0x12345678 and 01 as the flag, low byte first.
    std::vector<unsigned char> bytes = {0xEE, 0x03, 0x00, 0x78, 0x56, 0x34, 0x12, 0x01};
    bytes.resize(bytes.size() + extra, 0xAB);
    return bytes;
}

struct ReadCase {
    const char* name;
    bool exact;
    int size;  // bytes handed over; -1: a null payload
    bool accepted;
    const char* logged;  // the line when refused
};

class PacketReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PacketReadTest, CopiesTheStructureOnlyWhenTheSizeFits) {
    const ReadCase& c = GetParam();
    LogLines log;
    // Four extra bytes leave 11 behind the leading one, enough for the largest size in the table.
    const std::vector<unsigned char> wire = wireOf(4);
    const void* data = c.size < 0 ? nullptr : wire.data() + 1;
    // A null payload goes in with size 0, which is why its expected log line says 0 bytes.
    const int size = c.size < 0 ? 0 : c.size;
    const auto read = c.exact ? wire::readExact<Probe>(200, 101, data, size)
                              : wire::readAtLeast<Probe>(200, 101, data, size);
    // The test must stop on a mismatch, because the fields below are read through the optional.
    ASSERT_EQ(c.accepted, read.has_value());
    if (c.accepted) {
        // Copied out: gtest binds references, which packed fields do not allow.
        const unsigned chair = read->wChair, value = read->dwValue, flag = read->cbFlag;
        EXPECT_EQ(3u, chair);
        EXPECT_EQ(0x12345678u, value);
        EXPECT_EQ(1u, flag);
        EXPECT_TRUE(log.all().empty());
    } else {
        EXPECT_TRUE(log.contains(c.logged)) << "logged: " << (log.all().empty() ? "" : log.all().front());
    }
}

// The sizes sit around the 7-byte limit: 6 is too short for both readers, while a longer payload
// is refused by the exact one and accepted by the other.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PacketReadTest,
    ::testing::Values(ReadCase{"ExactFits", true, 7, true, ""},
                      ReadCase{"ExactRefusesOneShort", true, 6, false,
                               "readExact: main 200 sub 101 carries 6 bytes, expected 7"},
                      ReadCase{"ExactRefusesOneLonger", true, 8, false,
                               "readExact: main 200 sub 101 carries 8 bytes, expected 7"},
                      ReadCase{"ExactRefusesNull", true, -1, false,
                               "readExact: main 200 sub 101 carries 0 bytes, expected 7"},
                      ReadCase{"AtLeastFits", false, 7, true, ""},
                      ReadCase{"AtLeastTakesTheFrontOfALongerOne", false, 11, true, ""},
                      ReadCase{"AtLeastRefusesOneShort", false, 6, false,
                               "readAtLeast: main 200 sub 101 carries 6 bytes, expected at least 7"},
                      ReadCase{"AtLeastRefusesNull", false, -1, false,
                               "readAtLeast: main 200 sub 101 carries 0 bytes, expected at least 7"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
