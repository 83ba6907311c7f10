/*
 * Checks how font family names become font files and open fonts. A lookup may end at a system
 * font, at an override taken from the settings, or at the system font again when the override is
 * missing. The library and the file utilities are shared instances, so the fixture resets both
 * around each test.
 */
#include "engine/nodes/FontLibrary.h"

#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using eng::FontLibrary;

class FontLibraryTest : public ::testing::Test {
protected:
    // The assets directory points at an empty temporary one, so no font can come from there unless
    // a test puts it there.
    void SetUp() override {
        eng::FileUtils::instance().reset();
        eng::FileUtils::instance().setAssetsDir(dir.path());
        fonts.reset();
    }
    void TearDown() override {
        // Runs before the dir member is destroyed, so no font file inside it is still in use.
        fonts.reset();
        eng::FileUtils::instance().reset();
    }

    FontLibrary& fonts = FontLibrary::instance();
    TempDir dir;
};

// The empty and the unknown family must give a usable font as well. U+4E2D and U+6587 are the two
// characters named in the messages. Fonts are cached per size, and size 0 gives null.
TEST_F(FontLibraryTest, SystemFamiliesResolveToAFontWithChinese) {
    for (const char* family : {"Arial", "", "NoSuchFamily"}) {
        TTF_Font* font = fonts.font(family, 24);
        ASSERT_NE(font, nullptr) << family;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x4E2D)) << family << ": 中";
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x6587)) << family << ": 文";
    }
    EXPECT_EQ(fonts.font("Arial", 24), fonts.font("Arial", 24)) << "opened once";
    EXPECT_NE(fonts.font("Arial", 24), fonts.font("Arial", 30));
    EXPECT_EQ(fonts.font("Arial", 0), nullptr);
}

TEST_F(FontLibraryTest, TheSettingOverridesTheSystemFont) {
    std::string system = fonts.fileFor("Arial");
    ASSERT_FALSE(system.empty());
    std::string copy = dir / "chosen.ttc";
    // Same content under another path, so the returned path alone tells the override from the
    // system font.
    std::filesystem::copy_file(system, copy);
    {
        // The store is closed before the lookups, which shows that the library has taken the path
        // over.
        eng::SettingsStore settings(dir / "settings.db");
        settings.setString(FontLibrary::kFontFileSetting, copy);
        fonts.applySettings(settings);
    }
    EXPECT_EQ(fonts.fileFor("Arial"), copy);
    EXPECT_EQ(fonts.fileFor("own.ttf"), copy) << "a missing font file falls back to the chosen font";
    EXPECT_NE(fonts.font("Arial", 20), nullptr);
}

// Two lookups meet the same missing file, but only one line may name it.
TEST_F(FontLibraryTest, AMissingOverrideIsLoggedOnceAndTheSystemFontStandsIn) {
    LogLines log;
    fonts.setOverrideFile(dir / "gone.ttf");
    std::string first = fonts.fileFor("Arial");
    fonts.fileFor("Arial");
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, dir / "gone.ttf");
    int mentions = 0;
    for (const std::string& line : log.all()) {
        mentions += line.find("gone.ttf") != std::string::npos;
    }
    EXPECT_EQ(mentions, 1);
}

}  // namespace
