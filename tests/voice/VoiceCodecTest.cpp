/*
 * Sends a generated tone through the WAV to AMR conversion and back, using real files in a
 * temporary directory. The first test checks the frame layout, the WAV header and that the tone
 * survives; the second cuts and then damages an encoded file to see where decoding ends or is
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WavBytes.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "voice/AmrClip.h"
#include "voice/ArmFun.h"
#include "voice/WavReader.h"

namespace {

// Power of one frequency in the samples (Goertzel).
double power(const std::vector<int16_t>& s, double hz, int rate) {
    // `a` and `b` hold the last two filter outputs. The result is a squared magnitude that is not
    // scaled by the sample count, so compare it only between frequencies of the same samples.
    double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double a = 0, b = 0;
    for (int16_t x : s) {
        double c = x + k * a - b;
        b = a;
        a = c;
    }
    return a * a + b * b - k * a * b;
}

std::vector<int16_t> samplesOf(const std::string& path) {
    WavReader r;
    EXPECT_EQ(r.open(path), WavReader::OpenResult::Ok);
    std::vector<int16_t> out;
    int16_t s;
    while (r.read(&s, 2) == 2) {
        out.push_back(s);
    }
    return out;
}

TEST(VoiceCodec, OneSecondOfToneBecomesFiftyFramesAndDecodesBackToTheTone) {
    TempDir dir;
    WavBytes::pcm(1, 8000, sine(440, 8000, 1.0)).save(dir / "tone.wav");
    ASSERT_TRUE(ArmFun::WavToArm(dir / "tone.wav", dir / "tone.arm"));

    std::vector<uint8_t> amr = readFile(dir / "tone.arm");
    // 8000 samples at 160 a frame give 50 frames, and 6 + 50 * 16 = 806 bytes.
    ASSERT_EQ(amr.size(), 806u);
    EXPECT_EQ(std::string(amr.begin(), amr.begin() + 6), "#!AMR\n");
    for (size_t frame = 0; frame < 50; ++frame) {
        ASSERT_EQ(amr[6 + frame * 16], 0x14) << "frame " << frame;
    }

    ASSERT_TRUE(ArmFun::ArmToWav(dir / "tone.arm", dir / "back.wav"));
    WavReader back;
    ASSERT_EQ(back.open(dir / "back.wav"), WavReader::OpenResult::Ok);
    WavHeader h;
    ASSERT_TRUE(wav_get_header(back, &h));
    EXPECT_EQ(h.format, 1);
    EXPECT_EQ(h.channels, 1);
    EXPECT_EQ(h.sampleRate, 8000);
    EXPECT_EQ(h.bitsPerSample, 16);

    std::vector<int16_t> decoded = samplesOf(dir / "back.wav");
    ASSERT_EQ(decoded.size(), 8000u);
    // The codec is lossy, so the samples cannot be compared one by one. The tone's power must
    // instead stand out at least twentyfold over other frequencies.
    double tone = power(decoded, 440, 8000);
    for (double other : {300.0, 600.0, 1000.0, 2000.0}) {
        EXPECT_GT(tone, 20 * power(decoded, other, 8000)) << other << " Hz";
    }
}

TEST(VoiceCodec, DecodingStopsAtAShortFrameAndRefusesABadHeader) {
    TempDir dir;
    WavBytes::pcm(1, 8000, sine(440, 8000, 0.1)).save(dir / "tone.wav");
    ASSERT_TRUE(ArmFun::WavToArm(dir / "tone.wav", dir / "tone.arm"));
    std::vector<uint8_t> amr = readFile(dir / "tone.arm");
    ASSERT_EQ(amr.size(), 6u + 5u * 16u);
    // Five frames take 86 bytes, so cutting 3 leaves the last one with 13 of its 16. Only the four
    // whole frames are decoded, to 640 samples.
    amr.resize(amr.size() - 3);
    WavBytes{amr}.save(dir / "cut.arm");
    ASSERT_TRUE(ArmFun::ArmToWav(dir / "cut.arm", dir / "cut.wav"));
    EXPECT_EQ(samplesOf(dir / "cut.wav").size(), 4u * 160u);

    // These cut bytes were just decoded, so the changed first byte is the only cause of the
    // refusal.
    amr[0] = 'X';
    WavBytes{amr}.save(dir / "bad.arm");
    LogLines log;
    EXPECT_FALSE(ArmFun::ArmToWav(dir / "bad.arm", dir / "bad.wav"));
    EXPECT_TRUE(log.contains("ArmToWav Bad header"));
    EXPECT_FALSE(ArmFun::ArmToWav(dir / "none.arm", dir / "none.wav"));
    EXPECT_TRUE(log.contains("ArmToWav Unable to open AMR file"));
}

}  // namespace
