// The generated assets as the client finds them: every picture decodes,
// every sound loads through the mixer, every name the client uses exists,
// and the whole set stays small enough to ship.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "support/NameList.h"
#include "tools/assetgen/TileSet.h"

namespace {

namespace fs = std::filesystem;

// MAHJONG_ASSETS, when set, points the tests that use this path at another asset tree.
fs::path assetsDir() {
    const char* env = std::getenv("MAHJONG_ASSETS");
    return env ? fs::path(env) : fs::path(MAHJONG_SOURCE_DIR) / "assets";
}

// Generated files: everything below assets/ except the hand-written scripts.
std::vector<fs::path> generated(const std::string& extension) {
    std::vector<fs::path> out;
    fs::path root = assetsDir();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The path is made relative so that its first component is a folder directly under the
        // root; a folder named Script deeper down is not skipped.
        fs::path rel = fs::relative(entry.path(), root);
        if (*rel.begin() == "Script")
            continue;
        if (entry.is_regular_file() && entry.path().extension() == extension)
            out.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps failure output the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GeneratedAssets, EveryPictureDecodes) {
    std::vector<fs::path> pictures = generated(".png");
    // Without this floor an empty folder would pass, since the loop would have nothing to check.
    ASSERT_GT(pictures.size(), 500u) << "the tile set alone has more pictures; was the generator run?";
    for (const fs::path& p : pictures) {
        SDL_Surface* s = IMG_Load(p.c_str());
        EXPECT_NE(s, nullptr) << p << ": " << IMG_GetError();
        if (s != nullptr) {
            EXPECT_GT(s->w, 0) << p;
            EXPECT_GT(s->h, 0) << p;
            SDL_FreeSurface(s);
        }
    }
}

// The pixels of a picture, or empty when it does not decode.
std::string pixels(const fs::path& p, int& w, int& h) {
    SDL_Surface* s = IMG_Load(p.c_str());
    if (s == nullptr)
        return "";
    // Converting to one format lets pictures be compared byte by byte whatever pixel layout their
    // files decode to. The result is a new surface, so the decoded one can be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (rgba == nullptr)
        return "";
    w = rgba->w;
    h = rgba->h;
    std::string out;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may be padded, so they are copied one at a time, width × 4 bytes each. Padding
        // bytes could make equal pictures look different.
        out.append(static_cast<const char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                   static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

TEST(GeneratedAssets, EveryTileFormHasItsSizeAndADistinctPicturePerTile) {
    std::string error;
    auto tiles = DefsFile::load(MAHJONG_SOURCE_DIR "/tools/assetgen/defs/tiles.txt", error);
    auto forms = DefsFile::load(MAHJONG_SOURCE_DIR "/tools/assetgen/defs/forms.txt", error);
    ASSERT_TRUE(tiles && forms) << error;
    TileSet set;
    std::vector<std::string> problems;
    ASSERT_TRUE(set.load(*tiles, *forms, problems)) << problems[0];
    for (const TileForm& form : set.forms()) {
        // Code "00" is checked for every form; the tile codes are added just for forms that show
        // faces.
        std::vector<std::string> codes = {"00"};
        if (form.faces) {
            for (const TileDef& t : set.tiles())
                codes.push_back(t.fileCode());
        }
        // Starts afresh for each form, so pictures are compared within a form and not across
        // forms.
        std::set<std::string> seen;
        for (const std::string& code : codes) {
            fs::path p = assetsDir() / (form.prefix + code + ".png");
            int w = 0, h = 0;
            std::string px = pixels(p, w, h);
            // Stops here on failure, because w and h hold no size when the picture could not be
            // read.
            ASSERT_FALSE(px.empty()) << p;
            EXPECT_EQ(w, form.width) << p;
            EXPECT_EQ(h, form.height) << p;
            EXPECT_TRUE(seen.insert(px).second) << p << " looks exactly like another tile of " << form.name;
        }
    }
}

// Opens the mixer afresh for each test. Tests free their chunks and music themselves, before
// TearDown closes the device.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound device is needed, whatever the runner's environment says about drivers.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // 22050 frames a second of 16-bit stereo is 88200 bytes a second, the scale for the chunk
        // lengths checked below.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        // Undoes SetUp in reverse, the mixer before the SDL audio it runs on.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(MixerTest, EverySoundLoadsAsEffectAndAsMusic) {
    std::vector<fs::path> sounds = generated(".mp3");
    ASSERT_GT(sounds.size(), 200u) << "two folders of two voices of 50 words each are expected";
    for (const fs::path& p : sounds) {
        // Loads the whole sound, converted to the format opened in SetUp, so its length in bytes
        // measures time. The floor of 88200 / 50 = 1764 bytes is 0.02 s.
        Mix_Chunk* chunk = Mix_LoadWAV(p.c_str());
        EXPECT_NE(chunk, nullptr) << p << ": " << Mix_GetError();
        if (chunk != nullptr) {
            // Speech of a whole word lasts well over a tenth of a second of 16-bit stereo.
            EXPECT_GT(chunk->alen, 22050u * 4 / 50) << p << " decodes to almost nothing";
            Mix_FreeChunk(chunk);
        }
        // Music goes through a separate loading path in the mixer, so a file that works as an
        // effect is tried here as well.
        Mix_Music* music = Mix_LoadMUS(p.c_str());
        EXPECT_NE(music, nullptr) << p << ": " << Mix_GetError();
        if (music != nullptr)
            Mix_FreeMusic(music);
    }
}

TEST_F(MixerTest, TableMusicPlaysAsALoop) {
    Mix_Music* music = Mix_LoadMUS((assetsDir() / "raw/csmj.mp3").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // A loop count of -1 repeats until halted, hence the explicit halt below. The test checks that
    // playback starts and does not wait for the loop point.
    EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

TEST(GeneratedAssets, EveryNameTheClientUsesExists) {
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(readNameList(MAHJONG_SOURCE_DIR "/tools/assetgen/defs/client_names.txt", names, error))
        << error;
    // Missing names are collected first, so one failure gives their number and an example instead
    // of stopping at the first gap.
    std::vector<std::string> missing;
    for (const std::string& n : names) {
        if (!fs::is_regular_file(assetsDir() / n))
            missing.push_back(n);
    }
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " missing, first: " << (missing.empty() ? "" : missing[0]);
}

// Adds up the .png and .mp3 files outside the top-level Script folder; the total must stay below
// 20,971,520 bytes.
TEST(GeneratedAssets, WholeSetIsUnderTwentyMegabytes) {
    uintmax_t total = 0;
    for (const char* ext : {".png", ".mp3"}) {
        for (const fs::path& p : generated(ext))
            total += fs::file_size(p);
    }
    EXPECT_LT(total, 20u * 1024 * 1024);
}

TEST(GeneratedAssets, AreMadeFromTheGeneratorsCurrentInputs) {
    const std::string check = "bash " MAHJONG_SOURCE_DIR "/scripts/assets.sh --check";
    // The script's exit status is the result: zero means its check passed, and failing to run it
    // at all fails the test too.
    EXPECT_EQ(std::system(check.c_str()), 0)
        << "the generator or its definitions changed without make assets";
}

}  // namespace
