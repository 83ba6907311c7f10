// Arbitrary bytes as a received voice-clip message (chair, length, clip:
// checked, then decoded) when the first byte is even, and as a WAV file to
// encode when it is odd. Every output stays within what its input allows.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "voice/AmrClip.h"
#include "voice/ArmFun.h"
#include "voice/WavWriter.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A folder of this process's own, removed at exit.
std::string scratch() {
    static char dir[] = "/tmp/fuzz-voice-XXXXXX";
    static const bool made = [] {
        require(::mkdtemp(dir) != nullptr);
        std::atexit([] { std::filesystem::remove_all(dir); });
        return true;
    }();
    (void)made;
    return std::string(dir) + "/";
}

void save(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    require(f != nullptr);
    require(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}

uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

void receivedClip(const uint8_t* data, size_t size) {
    if (size < 5) {
        return;
    }
    uint32_t length = 0;
    std::memcpy(&length, data + 1, 4);
    if (length > size - 5) {
        return;
    }
    AmrClip::Check check = AmrClip::check(data + 5, length);
    if (!check.accepted) {
        return;
    }
    require(check.usableBytes <= length && check.frames <= AmrClip::kMaxFrames);
    std::string arm = scratch() + "clip.arm", wav = scratch() + "clip.wav";
    save(arm, data + 5, check.usableBytes);
    require(ArmFun::ArmToWav(arm, wav));
    require(sizeOf(wav) == WavWriter::kHeaderSize + uintmax_t(check.frames) * 320);
}

void wavFile(const uint8_t* data, size_t size) {
    std::string wav = scratch() + "in.wav", arm = scratch() + "out.arm";
    save(wav, data, size);
    std::remove(arm.c_str());
    ArmFun::WavToArm(wav, arm);
    // At most one 32-byte frame per 160 input samples, after the magic.
    require(sizeOf(arm) <= AmrClip::kMagicSize + (size / 320 + 1) * 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        receivedClip(data + 1, size - 1);
    } else {
        wavFile(data + 1, size - 1);
    }
    return 0;
}
