/*
 * Loads an atlas description and its picture from a temporary assets folder and checks the
 * resulting frames, both by their data and by drawing one of them. The fixture writes the files
 * afresh; addSpriteFramesWithFile then reads the XML, gets the texture through TextureCache and
 * registers the frames by name. Frames, textures, pooled objects and the assets folder setting
 * live in singletons, so TearDown resets them; a frame left behind could otherwise satisfy a
 * lookup in a later test.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using eng::SpriteFrameCache;
using namespace testpic;

// An atlas in assets/NewUI/: a 64x32 picture with an upright 32x32 frame at
// the left and, at the right, a 32x16 frame stored turned (16 across, 32 down).
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().setAssetsDir(assets.path());
        // The folder has to exist before the picture and the XML go into it, since an ofstream
        // does not create directories.
        std::filesystem::create_directories(assets / "NewUI");
        auto picture = eng::Image::create(64, 32, kWhite);
        auto quarter = quarterPicture();
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                picture->setPixel(x, y, quarter->pixel(x, y));
            }
        }
        // The turned frame: upright it is green on the left half, red on the right.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Upright (x, y) is stored at (47 - y, x): the left half, x 0 to 15, becomes the
                // region's upper 16 rows in green, and the right half its lower 16 rows in red.
                picture->setPixel(32 + (15 - y), x, x < 16 ? kGreen : kRed);
            }
        }
        ASSERT_TRUE(picture->savePng(assets / "NewUI/tiles.png"));
        // outside.png starts at 56 and, being turned, takes 16 columns up to 72, past the
        // picture's width of 64. trimmed.png reuses a corner of the quarter picture, as its
        // numbers matter here and not its pixels.
        write("NewUI/tiles.xml",
              "<Atlas image=\"tiles.png\">\n"
              "  <Frame name=\"quarter.png\" x=\"0\" y=\"0\" w=\"32\" h=\"32\"/>\n"
              "  <Frame name=\"turned.png\" x=\"32\" y=\"0\" w=\"32\" h=\"16\" rotated=\"true\"/>\n"
              "  <Frame name=\"trimmed.png\" x=\"0\" y=\"0\" w=\"8\" h=\"8\" offsetX=\"1\" offsetY=\"-2\""
              " originalW=\"12\" originalH=\"10\"/>\n"
              "  <Frame name=\"outside.png\" x=\"56\" y=\"0\" w=\"32\" h=\"16\" rotated=\"true\"/>\n"
              "</Atlas>\n");
    }
    void TearDown() override {
        cache.removeAllSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::instance().reset();
    }
    // The stream closes when the function returns, so the text is in the file before a test loads
    // it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream out(assets / name);
        out << text;
    }

    SpriteFrameCache& cache = SpriteFrameCache::instance();
    TempDir assets;
};

TEST_F(SpriteFrameCacheTest, AtlasFramesCutFromThePictureTheFileNames) {
    LogLines log;
    ASSERT_TRUE(cache.addSpriteFramesWithFile("NewUI/tiles.xml"));
    eng::SpriteFrame* quarter = cache.getSpriteFrame("quarter.png");
    eng::SpriteFrame* turned = cache.getSpriteFrame("turned.png");
    eng::SpriteFrame* trimmed = cache.getSpriteFrame("trimmed.png");
    ASSERT_TRUE(quarter && turned && trimmed);
    // The XML says just tiles.png, which is looked up beside the XML in NewUI. Getting the same
    // pointer from addImage shows that the picture went through the shared texture cache and was
    // not loaded twice.
    EXPECT_EQ(quarter->texture(), eng::TextureCache::instance().addImage("NewUI/tiles.png"));
    EXPECT_EQ(turned->texture(), quarter->texture());
    EXPECT_TRUE(turned->isRotated());
    // w and h stay the upright size, although in the picture the frame takes 16 across and 32
    // down.
    EXPECT_EQ(turned->rect(), (eng::Rect{32, 0, 32, 16}));
    EXPECT_EQ(trimmed->originalSize(), (eng::Size{12, 10}));
    EXPECT_EQ(trimmed->offset(), (eng::Vec2{1, -2}));

    // A frame that does not fit is left out and logged, while the load as a whole still succeeds.
    EXPECT_FALSE(cache.hasSpriteFrame("outside.png"));
    EXPECT_TRUE(log.contains("outside.png"));
}

TEST_F(SpriteFrameCacheTest, FramesByNameDrawUpright) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile("NewUI/tiles.xml", "NewUI/tiles.png"));
    auto renderer = eng::OffscreenRenderer::create({100, 100}, 100, 100);
    eng::Sprite* turned = eng::Sprite::createWithSpriteFrameName("turned.png");
    EXPECT_EQ(turned->getContentSize(), (eng::Size{32, 16}));
    turned->setPosition(50, 50);  // covers 34..66 x 42..58
    renderer->beginFrame(kBlack);
    turned->visit(*renderer, eng::Affine::identity());
    auto frame = renderer->readPixels();
    // The left half spans 34..50 and the right half 50..66. Drawn as stored, the sprite would
    // cover 42..58 x 34..66, leaving this point black and colouring (50, 62).
    EXPECT_EQ(at(*frame, {40, 50}), kGreen);
    EXPECT_EQ(at(*frame, {60, 50}), kRed);
    EXPECT_EQ(at(*frame, {50, 62}), kBlack);
}

// A load that must fail. logged is text that has to turn up in the log, so a row also pins down
// which failure was hit.
struct BadAtlas {
    const char* name;
    const char* atlasFile;
    const char* imageFile;
    const char* logged;
};

class SpriteFrameCacheBadAtlasTest : public SpriteFrameCacheTest,
                                     public ::testing::WithParamInterface<BadAtlas> {};

TEST_P(SpriteFrameCacheBadAtlasTest, AddsNothingAndSaysWhy) {
    write("NewUI/nopicture.xml", "<Atlas><Frame name=\"a.png\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/></Atlas>");
    write("NewUI/broken.xml", "<Atlas><Frame name=\"a.png\" x=\"0\"");
    LogLines log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(GetParam().atlasFile, GetParam().imageFile));
    EXPECT_FALSE(cache.hasSpriteFrame("a.png"));
    // Matters for the gone.png row: tiles.xml is well formed and lists quarter.png, yet no frame
    // may remain when the picture does not load.
    EXPECT_FALSE(cache.hasSpriteFrame("quarter.png"));
    EXPECT_TRUE(log.contains(GetParam().logged));
}

// MissingPicture pairs a good description, whose own picture exists, with another picture name:
// the name passed in wins over the one in the XML.
INSTANTIATE_TEST_SUITE_P(
    SpriteFrameCache, SpriteFrameCacheBadAtlasTest,
    ::testing::Values(BadAtlas{"MissingDescription", "NewUI/none.xml", "", "NewUI/none.xml"},
                      BadAtlas{"MissingPicture", "NewUI/tiles.xml", "NewUI/gone.png", "NewUI/gone.png"},
                      BadAtlas{"NoPictureNamed", "NewUI/nopicture.xml", "", "names no picture"},
                      BadAtlas{"NotWellFormed", "NewUI/broken.xml", "", "NewUI/broken.xml"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SpriteFrameCacheTest, RemovingATexturesFramesKeepsTheOthers) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile("NewUI/tiles.xml"));
    eng::Texture* other = eng::Texture::createWithImage(eng::Image::create(4, 4));
    cache.addSpriteFrame(eng::SpriteFrame::create(other, {0, 0, 4, 4}), "other.png");
    // quarter.png serves here to reach its texture. turned.png was cut from the same one and goes
    // too, while other.png has a texture of its own.
    cache.removeSpriteFramesFromTexture(cache.getSpriteFrame("quarter.png")->texture());
    EXPECT_FALSE(cache.hasSpriteFrame("quarter.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("turned.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("other.png"));
}

}  // namespace
