/*
 * Checks a clip without decoding it, hopping from one frame header to the next by payload size
 * until the data or the frame limit runs out.
 */
#include "voice/AmrClip.h"

#include <cstring>

namespace AmrClip {

int payloadSize(uint8_t header) {
    static constexpr int kSizes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};
    // The frame type is in bits 3 to 6: header 0x14 gives index 2, hence 15 payload bytes.
    return kSizes[(header >> 3) & 0x0F];
}

Check check(const uint8_t* data, size_t size) {
    Check result;
    if (size < kMagicSize || std::memcmp(data, kMagic, kMagicSize) != 0) {
        result.reason = "no \"#!AMR\" magic";
        return result;
    }
    size_t pos = kMagicSize;
    while (pos < size) {
        size_t frameEnd = pos + 1 + size_t(payloadSize(data[pos]));
        if (frameEnd > size) {
            break;
        }
        // Counts before comparing, so 500 frames pass and the 501st whole frame refuses the clip.
        if (++result.frames > kMaxFrames) {
            result.reason = "more than " + std::to_string(kMaxFrames) + " frames";
            return result;
        }
        pos = frameEnd;
    }
    if (result.frames == 0) {
        result.reason = "no whole frame";
        return result;
    }
    result.accepted = true;
    result.usableBytes = pos;
    return result;
}

}  // namespace AmrClip
