/*
 * Plays generated sound files through the shared AudioEngine and checks channels, volumes and what
 * is loaded, asking SDL_mixer directly where the engine's own answer would prove too little.
 * Before a test the fixture fills a temporary assets folder and opens the engine; afterwards it
 * restores the volumes and closes it, because the instance outlives the test. The tones last five
 * seconds so that they are still sounding when a test looks. Bad files go through the same
 * fixture, driven by a table.
 */
#include "engine/services/AudioEngine.h"

#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using eng::AudioEngine;

// A mono 16-bit PCM WAV file of a tone.
void writeTone(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // Five seconds make 22050 * 5 = 110250 samples of two bytes each.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // WAV fields are little-endian and these helpers write the host's byte order, so the header
    // relies on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out the first eight bytes: 36 bytes of remaining header plus the
    // samples, 220536 for five seconds.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    // The format chunk has a fixed order: its length, PCM, one channel, sample rate, bytes per
    // second, bytes per sample, bits per sample. The rates must agree with the two-byte samples
    // written below.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // The detour through int16_t matters: converting a negative double straight to an unsigned
        // type is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.125))));
    }
}

class AudioEngineTest : public ::testing::Test {
protected:
    // The driver is set with overwrite off, so one already chosen in the environment wins. It has
    // to be set before open(), and the assets folder before any relative sound name is used.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::FileUtils::instance().reset();
        eng::FileUtils::instance().setAssetsDir(assets.path());
        std::filesystem::create_directories(assets / "raw");
        writeTone(assets / "raw/peng.wav", 5);
        writeTone(assets / "raw/gang.wav", 5);
        writeTone(assets / "raw/bg.wav", 5);
        // Lies outside the assets folder, so that only its full path leads to it.
        writeTone(other / "TableTalk1.wav", 5);
        std::ofstream(assets / "raw/text.wav") << "this is not a sound file at all";
        std::ofstream(assets / "raw/short.wav", std::ios::binary) << "RIFF\x24\x00\x00\x00WAVEfmt ";
        ASSERT_TRUE(audio.open());
    }
    // Volumes live in the shared engine, so a test that lowers them would otherwise affect the
    // next one.
    void TearDown() override {
        audio.setMusicVolume(1);
        audio.setEffectsVolume(1);
        audio.close();
        eng::FileUtils::instance().reset();
    }

    // The engine is the same object in all tests, while GoogleTest builds the fixture anew for
    // each, giving fresh folders and a fresh log.
    AudioEngine& audio = AudioEngine::instance();
    TempDir assets;
    TempDir other;
    LogLines log;
};

// Half a second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz):
// the game's sounds are MP3 files.
void writeSilentMp3(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // A frame holds 1152 samples, so 20 frames are 23040 samples, about 0.52 s at 44.1 kHz.
    for (int frame = 0; frame < 20; ++frame) {
        // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without padding. With another
        // length the next header would not be where a decoder expects it.
        std::string bytes(417, '\0');
        bytes[0] = '\xFF';
        bytes[1] = '\xFB';
        bytes[2] = '\x90';
        bytes[3] = '\x00';
        out << bytes;
    }
}

TEST_F(AudioEngineTest, Mp3EffectsAndMusicDecode) {
    writeSilentMp3(assets / "raw/hu.mp3");
    EXPECT_TRUE(audio.preloadEffect("raw/hu.mp3"));
    // Channels count from 0, so 0 is a success and a negative number a failure.
    EXPECT_GE(audio.playEffect("raw/hu.mp3"), 0);
    EXPECT_TRUE(audio.playMusic("raw/hu.mp3"));
}

TEST_F(AudioEngineTest, MusicLoopsStopsAndStaysLoaded) {
    ASSERT_TRUE(audio.playMusic("raw/bg.wav"));
    EXPECT_TRUE(audio.isMusicPlaying());
    // The path comes back resolved against the assets folder, not as it was passed in.
    EXPECT_EQ(audio.musicPath(), assets / "raw/bg.wav");

    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), assets / "raw/bg.wav") << "still loaded after a stop";

    ASSERT_TRUE(audio.playMusic("raw/bg.wav"));
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(AudioEngineTest, MusicVolumeReachesTheMixer) {
    audio.setMusicVolume(0.5f);
    // A volume of -1 asks the mixer for its current value without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setMusicVolume(0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio.setMusicVolume(3);
    EXPECT_EQ(audio.musicVolume(), 1.0f) << "clamped";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(AudioEngineTest, APreloadedEffectIsLoadedButSilent) {
    EXPECT_FALSE(audio.isEffectLoaded("raw/peng.wav"));
    ASSERT_TRUE(audio.preloadEffect("raw/peng.wav"));
    EXPECT_TRUE(audio.isEffectLoaded("raw/peng.wav"));
    EXPECT_EQ(audio.playingEffects(), 0);
}

TEST_F(AudioEngineTest, SeveralEffectsPlayAtOnceAndStopOneByOne) {
    // The returned channel is the handle for stopping and asking about this one playback. The file
    // name would not do, as the same sound may be playing twice.
    int peng = audio.playEffect("raw/peng.wav");
    int gang = audio.playEffect("raw/gang.wav");
    int again = audio.playEffect("raw/peng.wav");
    ASSERT_GE(peng, 0);
    ASSERT_GE(gang, 0);
    ASSERT_GE(again, 0);
    EXPECT_NE(peng, again) << "the same effect twice takes two channels";
    EXPECT_EQ(audio.playingEffects(), 3);

    audio.stopEffect(gang);
    EXPECT_FALSE(audio.isEffectPlaying(gang));
    EXPECT_TRUE(audio.isEffectPlaying(peng));
    audio.stopAllEffects();
    EXPECT_EQ(audio.playingEffects(), 0);
}

TEST_F(AudioEngineTest, EffectsVolumeReachesEveryChannel) {
    audio.setEffectsVolume(0.25f);
    int channel = audio.playEffect("raw/peng.wav");
    ASSERT_GE(channel, 0);
    // A quarter of MIX_MAX_VOLUME, 128 * 0.25 = 32.
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
    audio.setEffectsVolume(1);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME) << "a playing effect follows the change";
}

TEST_F(AudioEngineTest, AFullPathPlaysAsItIs) {
    int channel = audio.playEffect(other / "TableTalk1.wav");
    EXPECT_GE(channel, 0);
    // An effect given by full path is looked up again under that same path.
    EXPECT_TRUE(audio.isEffectLoaded(other / "TableTalk1.wav"));
}

TEST_F(AudioEngineTest, UnloadingAPlayingEffectStopsIt) {
    int channel = audio.playEffect("raw/peng.wav");
    ASSERT_GE(channel, 0);
    // The mixer reads a playing effect's samples from memory, so its channel must end when they
    // are released.
    audio.unloadEffect("raw/peng.wav");
    EXPECT_FALSE(audio.isEffectLoaded("raw/peng.wav"));
    EXPECT_FALSE(audio.isEffectPlaying(channel));
}

struct BadSoundCase {
    const char* name;
    const char* file;
    const char* logText;
};

// The fixture already derives from Test, so the parameter is added through WithParamInterface
// instead of TestWithParam.
class AudioBadFileTest : public AudioEngineTest, public ::testing::WithParamInterface<BadSoundCase> {};

TEST_P(AudioBadFileTest, IsLoggedAndIgnored) {
    const BadSoundCase& c = GetParam();
    // Good music runs first, so that the failed playMusic below has something it could wrongly
    // replace.
    ASSERT_TRUE(audio.playMusic("raw/bg.wav"));

    EXPECT_FALSE(audio.preloadEffect(c.file));
    EXPECT_EQ(audio.playEffect(c.file), -1);
    EXPECT_FALSE(audio.isEffectLoaded(c.file));
    EXPECT_EQ(audio.playingEffects(), 0);
    EXPECT_FALSE(audio.playMusic(c.file));
    EXPECT_TRUE(audio.isMusicPlaying()) << "the music that played goes on";
    EXPECT_EQ(audio.musicPath(), assets / "raw/bg.wav");
    EXPECT_TRUE(log.contains(c.logText));
}

// A missing file fails in the path lookup; the other two are found but fail to decode, hence the
// different log text.
INSTANTIATE_TEST_SUITE_P(Files, AudioBadFileTest,
                         ::testing::Values(BadSoundCase{"Missing", "raw/none.wav", "no sound file"},
                                           BadSoundCase{"NotASound", "raw/text.wav", "cannot load"},
                                           BadSoundCase{"Truncated", "raw/short.wav", "cannot load"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
