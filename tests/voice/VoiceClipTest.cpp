/*
 * Checks how `AmrClip` validates a recorded voice clip held in memory, and how it works out a
 * frame's size from its header byte. The `clip` helper builds the byte strings: the magic, a
 * number of equal frames, then an optional loose tail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voice/AmrClip.h"

namespace {

// The payload size comes from `AmrClip` itself, so these clips agree with it by construction; the
// last test checks the sizes against fixed numbers.
std::vector<uint8_t> clip(int frames, uint8_t header, std::vector<uint8_t> tail = {}) {
    std::vector<uint8_t> b(AmrClip::kMagic, AmrClip::kMagic + AmrClip::kMagicSize);
    for (int i = 0; i < frames; ++i) {
        b.push_back(header);
        b.insert(b.end(), size_t(AmrClip::payloadSize(header)), uint8_t(0x55));
    }
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// Bits 3 to 6 hold the frame type: 0x14 >> 3 is 2. With its header byte such a frame takes 16
// bytes.
constexpr uint8_t kMode2 = 0x14;   // 5.9 kbit/s: 15 payload bytes
constexpr uint8_t kNoData = 0x7C;  // frame type 15: no payload

struct ClipCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
    size_t usable;
    int frames;
};

class VoiceClipCheckTest : public ::testing::TestWithParam<ClipCase> {};

// A reason must be given exactly when the clip is refused. The byte and frame counts are compared
// for accepted clips only.
TEST_P(VoiceClipCheckTest, AcceptsWholeFramesWithinTheCap) {
    const ClipCase& c = GetParam();
    AmrClip::Check r = AmrClip::check(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.accepted, c.accepted) << r.reason;
    EXPECT_EQ(r.reason.empty(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(r.usableBytes, c.usable);
        EXPECT_EQ(r.frames, c.frames);
    }
}

// In the part-frame row the two whole frames end at 6 + 32 = 38 and the 3 loose bytes are left out
// of the usable count.
INSTANTIATE_TEST_SUITE_P(
    Clips, VoiceClipCheckTest,
    ::testing::Values(ClipCase{"Good", clip(3, kMode2), true, 6 + 48, 3}, ClipCase{"Empty", {}, false, 0, 0},
                      ClipCase{"BadMagic", {'#', '!', 'A', 'M', 'X', '\n', kMode2}, false, 0, 0},
                      ClipCase{"MagicOnly", clip(0, kMode2), false, 0, 0},
                      ClipCase{"PartFrameOnly", clip(0, kMode2, {kMode2, 1, 2}), false, 0, 0},
                      ClipCase{"PartFrameAtTheEndDropped", clip(2, kMode2, {kMode2, 1, 2}), true, 6 + 32, 2},
                      ClipCase{"FiveHundredNoDataFrames", clip(500, kNoData), true, 6 + 500, 500},
                      ClipCase{"FiveHundredAndOneNoDataFrames", clip(501, kNoData), false, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(VoiceClipFormat, FrameSizesFollowTheStorageFormat) {
    const int expected[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};
    for (int type = 0; type < 16; ++type) {
        EXPECT_EQ(AmrClip::payloadSize(uint8_t(type << 3 | 0x04)), expected[type]) << "type " << type;
        // For type 2 the two headers are 0x14 and 0x93, which differ only outside the type bits.
        EXPECT_EQ(AmrClip::payloadSize(uint8_t(type << 3 | 0x83)), expected[type]) << "other bits ignored";
    }
}

}  // namespace
