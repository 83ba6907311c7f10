#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The AMR-NB single-channel storage format: the magic "#!AMR\n", then frames
// of one header byte and a payload whose size the frame type gives.
namespace AmrClip {

inline constexpr char kMagic[] = "#!AMR\n";
inline constexpr size_t kMagicSize = 6;
// Every frame decodes to 160 samples at 8 kHz: 20 ms.
inline constexpr int kFrameMilliseconds = 20;
// Ten seconds, twice what a recording may last: a received clip with more
// frames is refused (one-byte no-data frames would let a small clip play for minutes).
inline constexpr int kMaxFrames = 500;

// Payload bytes that follow a frame header byte.
int payloadSize(uint8_t header);

// A received clip, checked before anything is written.
struct Check {
    bool accepted = false;
    size_t usableBytes = 0;  // magic and whole frames; a trailing part-frame is left out
    int frames = 0;
    std::string reason;  // why it was refused
};

// Accepts a clip with the magic, at least one whole frame and at most kMaxFrames frames.
Check check(const uint8_t* data, size_t size);

}  // namespace AmrClip
