/*
 * Records from a file posing as the capture device and checks the WAV that comes out, the length
 * limit and the ways a start can fail. SetUp writes known samples and points SDL at them through
 * environment variables, which must be in place before start() opens the device. SDL's thread
 * captures while the test waits or steps the Director, and stop() then gives the path of the
 * finished file, or an empty path when there is none.
 */
#include "engine/platform/SoundRecorder.h"

#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::SoundRecorder;

// Little-endian: the loop starts at the highest byte and shifts it up. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended into the higher bits.
uint32_t read32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

uint16_t read16(const std::string& bytes, size_t at) {
    return uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Recording from SDL's "disk" audio driver, which reads the capture device's
// samples from a file: a known input, read as fast as the recorder takes it
// (no delay per buffer). After its end the driver captures silence.
class SoundRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().setWritableDir(m_kDir / "data");
        // 0.5 s of a saw tooth, 16-bit little-endian mono.
        for (int i = 0; i < 4000; ++i) {
            // Runs from -10000 to 9999, so it fits 16 bits: sample 0 is -10000 and sample 1 is
            // -9387. Neighbours differ widely, so a shifted or swapped byte shows.
            const auto sample = int16_t((i * 613) % 20000 - 10000);
            m_kInput.push_back(char(sample & 0xFF));
            m_kInput.push_back(char((sample >> 8) & 0xFF));
        }
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the driver opens it.
        std::ofstream(m_kDir / "input.raw", std::ios::binary) << m_kInput;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILEIN", (m_kDir / "input.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    void TearDown() override {
        // The environment belongs to the process, so the disk driver must not stay selected for
        // later tests.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILEIN");
        unsetenv("SDL_DISKAUDIODELAY");
        eng::FileUtils::instance().reset();
    }

    // Waits until the capture thread delivered `bytes` (or the recording
    // stopped by itself): the device runs on SDL's own thread, in real time.
    void awaitCaptured(size_t bytes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Also ends when capturing stops, since the byte count would then never grow.
        while (m_kRecorder.recordedBytes() < bytes && m_kRecorder.isCapturing()) {
            // A fatal assertion leaves only this helper; the calling test carries on to its own
            // checks.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the capture device delivered nothing";
            SDL_Delay(1);
        }
    }

    TempDir m_kDir;
    std::string m_kInput;
    // Declared last and so destroyed first, while the folder it records from still exists.
    SoundRecorder m_kRecorder{eng::FileUtils::instance(), eng::Director::instance().getScheduler()};
};

TEST_F(SoundRecorderTest, RecordingIsA16BitMonoWavAt8000HzOfTheCapturedSamples) {
    ASSERT_TRUE(m_kRecorder.start());
    awaitCaptured(m_kInput.size());
    const std::string path = m_kRecorder.stop();
    ASSERT_EQ(path, eng::FileUtils::instance().writablePath(SoundRecorder::kFileName));

    const std::string wav = readFile(path);
    // At least, not exactly: the device may go on delivering silence between the wait and stop().
    ASSERT_GE(wav.size(), 44 + m_kInput.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself; the data size
    // further down leaves out the whole 44-byte header.
    EXPECT_EQ(read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(read32(wav, 16), 16u);
    EXPECT_EQ(read16(wav, 20), 1) << "PCM";
    EXPECT_EQ(read16(wav, 22), 1) << "one channel";
    EXPECT_EQ(read32(wav, 24), 8000u);
    // 8000 samples of 2 bytes each make 16000 bytes per second.
    EXPECT_EQ(read32(wav, 28), 16000u) << "bytes per second";
    EXPECT_EQ(read16(wav, 32), 2) << "block align";
    EXPECT_EQ(read16(wav, 34), 16) << "bits per sample";
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(read32(wav, 40), wav.size() - 44);
    EXPECT_EQ(wav.substr(44, m_kInput.size()), m_kInput) << "the samples as the device gave them";
    EXPECT_EQ(wav.find_first_not_of('\0', 44 + m_kInput.size()), std::string::npos)
        << "silence after the input's end";
}

TEST_F(SoundRecorderTest, ARecordingStopsAtItsLimit) {
    LogLines log;
    ASSERT_TRUE(m_kRecorder.start());
    // Frames take the samples as the client's main loop does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_kRecorder.isCapturing()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the recording never reached its limit";
        eng::Director::instance().step(1.0f / 60);
        SDL_Delay(1);
    }
    EXPECT_TRUE(log.contains("startSoundRecord: the recording reached its 6-second limit and stopped"));
    // stop() still hands over the file although the recording has already ended by itself.
    const std::string wav = readFile(m_kRecorder.stop());
    EXPECT_EQ(read32(wav, 40), SoundRecorder::kMaxBytes);
    EXPECT_EQ(wav.size(), 44 + SoundRecorder::kMaxBytes);
}

TEST_F(SoundRecorderTest, NoCaptureDeviceGivesTheEmptyPath) {
    LogLines log;
    // Replaces the path from SetUp: the driver itself loads, but its device cannot be opened.
    setenv("SDL_DISKAUDIOFILEIN", (m_kDir / "no-such-input.raw").c_str(), 1);
    EXPECT_FALSE(m_kRecorder.start());
    EXPECT_TRUE(log.contains("startSoundRecord: no capture device"));
    EXPECT_EQ(m_kRecorder.stop(), "");
    EXPECT_TRUE(log.contains("stopSoundRecord: nothing was recorded"));
    // A failed start must not leave a file behind that could be taken for a recording.
    EXPECT_FALSE(
        eng::FileUtils::instance().exists(eng::FileUtils::instance().writablePath(SoundRecorder::kFileName)));
}

TEST_F(SoundRecorderTest, NoAudioDriverGivesTheEmptyPath) {
    LogLines log;
    // Here audio fails before a device is looked for, which has a log message of its own.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(m_kRecorder.start());
    EXPECT_TRUE(log.contains("startSoundRecord: no audio"));
    EXPECT_EQ(m_kRecorder.stop(), "");
}

TEST_F(SoundRecorderTest, StopWithoutStartGivesTheEmptyPath) {
    EXPECT_EQ(m_kRecorder.stop(), "");
}

}  // namespace
