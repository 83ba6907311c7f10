/*
 * Converts clips in both directions, one frame of 160 samples at a time. Towards AMR-NB, the WAV
 * header fixes the size of a block, and each full block becomes one encoded frame after the magic.
 * Towards WAV, the header byte of each frame tells how many bytes to read before decoding. In
 * both, the output is opened after the input's header has passed, so a rejected input does not
 * truncate an existing output.
 */
#include "voice/ArmFun.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "voice/AmrClip.h"
#include "voice/WavReader.h"
#include "voice/WavWriter.h"

namespace {

constexpr int kSamplesPerFrame = 160;
// A block larger than this comes from an absurd channel count or rate.
constexpr size_t kMaxBlockBytes = 1u << 20;

std::string resolve(const std::string& name) {
    std::string full = eng::FileUtils::instance().fullPath(name);
    return full.empty() ? name : full;
}

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct EncoderExit {
    void operator()(void* s) const { Encoder_Interface_exit(s); }
};
struct DecoderExit {
    void operator()(void* s) const { Decoder_Interface_exit(s); }
};

}  // namespace

bool ArmFun::WavToArm(const std::string& wavPath, const std::string& armPath) {
    std::string wavFull = resolve(wavPath);
    WavReader wav;
    WavReader::OpenResult opened = wav.open(wavFull);
    if (opened == WavReader::OpenResult::CannotOpen) {
        eng::log("Unable to open wav file %s\n", wavFull.c_str());
        return false;
    }
    WavHeader h;
    // Zero channels must be rejected here, because frameBytes would become 0 and is a divisor in
    // the loop below.
    if (opened == WavReader::OpenResult::Bad || !wav_get_header(wav, &h) || h.channels == 0) {
        eng::log("Bad wav file %s\n", wavFull.c_str());
        return false;
    }
    if (h.format != 1) {
        eng::log("Unsupported WAV format %s\n", wavFull.c_str());
        return false;
    }
    if (h.bitsPerSample != 16) {
        eng::log("Unsupported WAV sample depth %s\n", wavFull.c_str());
        return false;
    }
    if (h.channels > 1) {
        eng::log("Warning, only compressing one audio channel%s\n", "");
    }
    if (h.sampleRate != 8000) {
        eng::log("Warning, AMR-NB uses 8000 Hz sample rate (WAV file has %d Hz)%s\n", h.sampleRate, "");
    }
    // Integer division, at least 1: 16000 Hz gives 2 and 44100 Hz gives 5. Stereo at 16000 Hz then
    // has 4-byte sample frames and blocks of 4 * 160 * 2 = 1280 bytes.
    size_t factor = h.sampleRate / 8000 > 1 ? size_t(h.sampleRate / 8000) : 1;
    size_t frameBytes = size_t(h.channels) * 2;
    size_t blockBytes = frameBytes * kSamplesPerFrame * factor;
    if (blockBytes > kMaxBlockBytes) {
        eng::log("Bad wav file %s\n", wavFull.c_str());
        return false;
    }
    std::string armFull = resolve(armPath);
    File out(std::fopen(armFull.c_str(), "wb"));
    if (!out) {
        eng::log("Unable to open %s: %s", armFull.c_str(), std::strerror(errno));
        return false;
    }
    std::unique_ptr<void, EncoderExit> encoder(Encoder_Interface_init(0));
    // kMagicSize leaves out the terminating NUL that sizeof kMagic would count.
    bool ok = std::fwrite(AmrClip::kMagic, 1, AmrClip::kMagicSize, out.get()) == AmrClip::kMagicSize;
    std::vector<uint8_t> block(blockBytes);
    short speech[kSamplesPerFrame];
    unsigned char frame[64];
    while (ok) {
        size_t got = wav.read(block.data(), blockBytes);
        // A part block ends the conversion and its samples are dropped: 1279 of 1280 bytes give
        // 1279 / 4 / 2 = 159, one short of a frame.
        if (got / frameBytes / factor < kSamplesPerFrame) {
            break;
        }
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            const uint8_t* s = block.data() + size_t(i) * frameBytes;
            // WAV samples are little-endian, so they are put together byte by byte whatever the
            // host's order; 0x34 0x12 becomes 0x1234, and 0xFF 0xFF becomes -1.
            speech[i] = short(uint16_t(s[0] | s[1] << 8));
        }
        int n = Encoder_Interface_Encode(encoder.get(), MR59, speech, frame, 0);
        ok = n > 0 && std::fwrite(frame, 1, size_t(n), out.get()) == size_t(n);
    }
    // Closing flushes buffered bytes and can fail, so its result counts. It stands before ok so
    // that the file is closed after a failed write as well.
    return std::fclose(out.release()) == 0 && ok;
}

bool ArmFun::ArmToWav(const std::string& armPath, const std::string& wavPath) {
    std::string armFull = resolve(armPath);
    File in(std::fopen(armFull.c_str(), "rb"));
    if (!in) {
        eng::log("ArmToWav Unable to open AMR file %s\n", armFull.c_str());
        return false;
    }
    char magic[AmrClip::kMagicSize];
    if (std::fread(magic, 1, sizeof magic, in.get()) != sizeof magic ||
        std::memcmp(magic, AmrClip::kMagic, sizeof magic) != 0) {
        eng::log("ArmToWav Bad header\n");
        return false;
    }
    std::string wavFull = resolve(wavPath);
    WavWriter wav;
    if (!wav.open(wavFull, 8000, 16, 1)) {
        eng::log("ArmToWav Unable to open WAV file %s\n", wavFull.c_str());
        return false;
    }
    std::unique_ptr<void, DecoderExit> decoder(Decoder_Interface_init());
    // One header byte plus the largest payload in the size table, 31 bytes.
    unsigned char frame[32];
    short samples[kSamplesPerFrame];
    uint8_t pcm[kSamplesPerFrame * 2];
    bool ok = true;
    while (ok && std::fread(frame, 1, 1, in.get()) == 1) {
        size_t size = size_t(AmrClip::payloadSize(frame[0]));
        // A cut-off last frame ends the loop with ok still true, so the frames before it make a
        // valid result.
        if (std::fread(frame + 1, 1, size, in.get()) != size) {
            break;
        }
        Decoder_Interface_Decode(decoder.get(), frame, samples, 0);
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            pcm[2 * i] = uint8_t(samples[i]);
            pcm[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
        }
        ok = wav.write(pcm, sizeof pcm);
    }
    // close comes first because it must write the final lengths even when a write has failed.
    return wav.close() && ok;
}
