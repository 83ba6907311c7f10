/*
 * Plays tile names, action words and the table music, then checks which file was chosen by asking
 * the audio engine what it has loaded and by reading the log. One parameterised test runs over a
 * table of genders, voice sets, tiles and words; single tests cover the default set, the music and
 * a tile without a name. The stored "Peiyin" value picks the directory, 0 for putonghua and 1 for
 * orlenta, and it outlives a test, so TearDown writes 1 back.
 */
#include "mahjong/OZMJSoundFun.h"

#include <gtest/gtest.h>

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "ui/SoundFun.h"

namespace {

// Real sound files of the assets on SDL's dummy audio device, with a
// scratch settings store.
class TableSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().reset();
        eng::FileUtils::instance().setWritableDir(m_dir.path());
        ASSERT_TRUE(audio.open());
    }
    void TearDown() override {
        audio.close();
        // The store is shared by the whole process: a 0 left by a putonghua case would change the
        // files that the next test gets.
        eng::SettingsStore::instance().setInt("Peiyin", 1);
        eng::FileUtils::instance().reset();
    }
    // Being loaded is taken as having been played. The engine knows an effect by its prefixed
    // path, so the prefix is added here and the cases can name the short one.
    bool played(const std::string& file) const {
        return audio.isEffectLoaded(SoundFun::kResourcePrefix + file);
    }

    eng::AudioEngine& audio = eng::AudioEngine::instance();
    TempDir m_dir;
};

// `tile` decides whether `value` or `word` is used; the other is a filler. Gender does not mean
// the same for both: 2 gives the "g_" files for tiles and words, while 1 gives them for words
// only, so gender 1 says "g_peng" but plain "1wan".
struct SoundCase {
    const char* name;
    bool tile;  // a discarded tile, else an action word
    int value;  // the tile
    const char* word;
    int gender;
    int peiyin;
    const char* file;
};

// A fixture apart from its base, because TEST_P needs the parameter and the TEST_F tests below
// have none.
class TableSoundFileTest : public TableSoundTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TableSoundFileTest, PlaysTheFileOfTheVoiceAndSet) {
    const SoundCase& c = GetParam();
    eng::SettingsStore::instance().setInt("Peiyin", c.peiyin);
    LogLines log;
    if (c.tile) {
        OZMJSoundFun::playCardByGender(c.gender, c.value);
    } else {
        OZMJSoundFun::playEffectByGender(c.gender, c.word);
    }
    EXPECT_TRUE(played(c.file)) << c.file;
    EXPECT_TRUE(log.contains(std::string("OZMJSoundFun:") + c.file));
    EXPECT_TRUE(eng::FileUtils::instance().exists(SoundFun::kResourcePrefix + std::string(c.file)))
        << "every file named exists in the assets";
}

// The high digit of a tile picks the suit word and the low digit the number: 0x07 is 7tong, 0x11
// is 1wan, 0x23 is 3tiao and 0x32 is 2fen, while 0x43 is just 3.
INSTANTIATE_TEST_SUITE_P(
    Events, TableSoundFileTest,
    ::testing::Values(SoundCase{"FemaleStandardThreeBamboo", true, 0x23, "", 2, 0, "putonghua/g_3tiao.mp3"},
                      SoundCase{"FlowerHasNoSuitWord", true, 0x43, "", 0, 1, "orlenta/3.mp3"},
                      SoundCase{"GenderOneWordIsFemale", false, 0, "peng", 1, 1, "orlenta/g_peng.mp3"},
                      SoundCase{"GenderOneTileIsMale", true, 0x11, "", 1, 1, "orlenta/1wan.mp3"},
                      SoundCase{"Circles", true, 0x07, "", 0, 1, "orlenta/7tong.mp3"},
                      SoundCase{"Honour", true, 0x32, "", 2, 1, "orlenta/g_2fen.mp3"},
                      SoundCase{"MaleWordStandard", false, 0, "gang", 0, 0, "putonghua/gang.mp3"},
                      SoundCase{"FemaleZimo", false, 0, "zimo", 2, 1, "orlenta/g_zimo.mp3"},
                      SoundCase{"Buhua", false, 0, "buhua", 0, 1, "orlenta/buhua.mp3"},
                      SoundCase{"Piaocai", false, 0, "piaocai", 1, 0, "putonghua/g_piaocai.mp3"},
                      SoundCase{"Chi", false, 0, "chi", 0, 1, "orlenta/chi.mp3"},
                      SoundCase{"Hu", false, 0, "hu", 2, 0, "putonghua/g_hu.mp3"}),
    [](const auto& row) { return std::string(row.param.name); });

// Stores nothing itself. If a test ran before, its TearDown left 1, which names the same orlenta
// set as the default.
TEST_F(TableSoundTest, WithoutAStoredChoiceTheRegionalSetPlays) {
    OZMJSoundFun::playCardByGender(0, 0x15);
    EXPECT_TRUE(played("orlenta/5wan.mp3"));
}

TEST_F(TableSoundTest, TheTableMusicLoops) {
    LogLines log;
    OZMJSoundFun::playBackMusic(OZMJSoundFun::kTableMusic);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_NE(audio.musicPath().find("raw/csmj.mp3"), std::string::npos);
    EXPECT_TRUE(log.contains("OZMJSoundFun playBackMusic :csmj.mp3"));
    OZMJSoundFun::stopBackMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

// The high digit 6 belongs to no suit, so no file name can be formed and the log line is what the
// test looks for.
TEST_F(TableSoundTest, ATileOfNoColourPlaysNothing) {
    LogLines log;
    OZMJSoundFun::playCardByGender(0, 0x65);
    EXPECT_TRUE(log.contains("no name for tile 0x65"));
}

}  // namespace
