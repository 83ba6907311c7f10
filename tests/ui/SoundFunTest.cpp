/*
 * Checks the sound functions against the real audio engine: volumes for effects and music, and
 * which file a given name leads to. The functions keep their state for the whole process, so the
 * fixture opens the device for each test and restores both volumes before closing it. A name is
 * looked up under the raw folder, except by the direct call, which takes its path as it is.
 */
#include "ui/SoundFun.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Real sounds of the assets on SDL's dummy audio device.
class SoundFunTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().reset();
        ASSERT_TRUE(audio.open());
    }
    void TearDown() override {
        // Full volume again for both, because other tests expect the volume they do not touch to
        // be 1.
        SoundFun::SetSoundBackground(1);
        SoundFun::SetSoundEffect(1);
        audio.close();
    }

    eng::AudioEngine& audio = eng::AudioEngine::instance();
};

struct VolumeCase {
    const char* name;
    float given;
    // What the engine receives, the square of the value given: 0.8 * 0.8 = 0.64.
    float applied;
};

class SoundFunEffectVolumeTest : public SoundFunTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundFunEffectVolumeTest, AppliesTheSquareAndRemembersTheValueGiven) {
    const VolumeCase& c = GetParam();
    SoundFun::SetSoundEffect(c.given);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.applied);
    // The getter returns the value before squaring, so reading it and setting it again does not
    // make the effects quieter each time.
    EXPECT_FLOAT_EQ(SoundFun::getSoundEffect(), c.given);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1) << "the music keeps its own volume";
}

INSTANTIATE_TEST_SUITE_P(Volumes, SoundFunEffectVolumeTest,
                         ::testing::Values(VolumeCase{"Half", 0.5f, 0.25f}, VolumeCase{"Full", 1, 1},
                                           VolumeCase{"Silent", 0, 0}, VolumeCase{"Most", 0.8f, 0.64f}),
                         [](const auto& row) { return std::string(row.param.name); });

// Unlike the effects, the music volume is not squared: 0.3 reaches the engine as 0.3.
TEST_F(SoundFunTest, MusicVolumeIsAppliedAsGiven) {
    SoundFun::SetSoundBackground(0.3f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundFun::getSoundBackground(), 0.3f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1);
}

// With true as the second argument the effect is only loaded; with false, as in the next test, it
// is also played.
TEST_F(SoundFunTest, PreloadedEffectIsLoadedFromTheRawFolderAndNotPlayed) {
    SoundFun::playEffect("orlenta/peng.mp3", true);
    EXPECT_TRUE(audio.isEffectLoaded("raw/orlenta/peng.mp3"));
    EXPECT_EQ(audio.playingEffects(), 0);
}

TEST_F(SoundFunTest, EffectPlaysOnceFromTheRawFolder) {
    SoundFun::playEffect("orlenta/peng.mp3", false);
    EXPECT_TRUE(audio.isEffectLoaded("raw/orlenta/peng.mp3"));
    EXPECT_EQ(audio.playingEffects(), 1);
}

TEST_F(SoundFunTest, DirectEffectTakesItsPathUnchanged) {
    // Resolved here because the direct call does no prefixing of its own; the assertion stops the
    // test if the asset cannot be found.
    const std::string path = eng::FileUtils::instance().fullPath("raw/orlenta/chi.mp3");
    ASSERT_FALSE(path.empty());
    SoundFun::playEffectDirect(path, false);
    EXPECT_EQ(audio.playingEffects(), 1);
    SoundFun::playEffectDirect("orlenta/gang.mp3", true);
    EXPECT_FALSE(audio.isEffectLoaded("raw/orlenta/gang.mp3")) << "no prefix is added";
}

TEST_F(SoundFunTest, BackgroundMusicLoopsFromTheRawFolderAndStaysLoadedWhenStopped) {
    SoundFun::playBackMusic("csmj.mp3");
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicPath(), eng::FileUtils::instance().fullPath("raw/csmj.mp3"));
    SoundFun::stopBackMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Stopping ends the playback only; the engine still knows the track.
    EXPECT_FALSE(audio.musicPath().empty());
}

}  // namespace
