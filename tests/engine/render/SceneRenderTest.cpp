/*
 * Builds small scene trees under a shared root, draws them through an offscreen renderer and
 * compares colours at chosen points with positions worked out by hand. A test adds nodes to root,
 * calls drawAndCapture, which takes the picture through a PNG on disk, and then asks for colours
 * in world points, where y grows upwards. The renderer maps one point to one pixel, so the
 * expected places follow from the scene alone. Sprite frames and autoreleased objects sit in
 * process-wide singletons, so the fixture clears them after a test to keep the next one
 * independent.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

// Scenes drawn headless, written to PNG through a screen capture and checked
// pixel by pixel in the file: what the player would see.
namespace {

using eng::Color4B;
using eng::Image;
using eng::Vec2;

using namespace testpic;

eng::Texture* quarterTexture() {
    return eng::Texture::createWithImage(quarterPicture());
}

class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = eng::OffscreenRenderer::create({400, 300}, 400, 300);
        ASSERT_NE(renderer, nullptr);
        root = eng::Node::create();
        // Holds the tree for the whole test, whatever the autorelease pool gives up meanwhile;
        // TearDown pairs it with a release before it drains the pool.
        root->retain();
    }
    void TearDown() override {
        root->release();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::AutoreleasePool::instance().drain();
    }

    // Draws the scene, captures it to PNG and reads the file back.
    std::unique_ptr<Image> drawAndCapture() {
        bool written = false;
        // The request has to come before endFrame, which is when the file is written and the
        // callback runs. Capturing written by reference works because the callback fires while
        // this function is still on the stack.
        renderer->captureScreen(dir / "frame.png", [&](bool ok, const std::string&) { written = ok; });
        renderer->beginFrame(kBlack);
        root->visit(*renderer, eng::Affine::identity());
        renderer->endFrame();
        // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one. Callers assert on the returned image instead.
        EXPECT_TRUE(written);
        return Image::fromFile(dir / "frame.png");
    }

    TempDir dir;
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    eng::Node* root = nullptr;
};

TEST_F(SceneRenderTest, RotatedQuadLandsWhereItsTransformSays) {
    // A 120x20 bar centred on (200, 150), turned 30 degrees clockwise.
    eng::LayerColor* bar = eng::LayerColor::create(kRed, {120, 20});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(200, 150);
    bar->setRotation(30);
    root->addChild(bar);

    auto frame = drawAndCapture();
    ASSERT_NE(frame, nullptr);
    const float c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
    // Along the turned axis, clockwise on screen: +x goes down-right.
    for (float d : {-50.0f, -25.0f, 0.0f, 25.0f, 50.0f}) {
        // At d = 50 this is about (243.3, 125), within the bar's half length of 60. The y part is
        // subtracted because world y grows upwards and a clockwise turn takes the right end down.
        Vec2 p{200 + d * c, 150 - d * s};
        EXPECT_EQ(at(*frame, p), kRed) << "on the bar's axis at " << d;
    }
    // Where the bar's ends would be unturned, and above the turned bar's right end.
    EXPECT_EQ(at(*frame, {255, 150}), kBlack);
    // 55 from the centre is inside the unturned bar's 60, but it lies 55 * sin 30 = 27.5 off the
    // turned axis, beyond the half height of 10.
    EXPECT_EQ(at(*frame, {145, 150}), kBlack);
    // About (243.3, 175), the mirror image of the d = 50 point: a turn of 30 degrees the other way
    // would put red here.
    EXPECT_EQ(at(*frame, {200 + 50 * c, 150 + 50 * s}), kBlack) << "turned the wrong way";
}

TEST_F(SceneRenderTest, SpriteFollowsNonUniformScaleAndRotationOfItsParent) {
    eng::Node* holder = eng::Node::create();
    holder->setPosition(200, 150);
    // Scale has to act before rotation: the sprite's 32 points become 64 along its own x, and the
    // quarter turn then lays that length along the screen's y.
    holder->setScale(2, 1);
    holder->setRotation(90);
    root->addChild(holder);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(quarterTexture());
    EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0.5f, 0.5f})) << "sprites start centred on their position";
    holder->addChild(sprite);

    auto frame = drawAndCapture();
    ASSERT_NE(frame, nullptr);
    // Quarter centres relative to the anchor: green (-8, 8), blue (8, 8), red (0, -8);
    // scaled by (2, 1), then turned a quarter clockwise: (x, y) -> (y, -x).
    EXPECT_EQ(at(*frame, {200 + 8, 150 + 16}), kGreen);
    // Blue starts at (8, 8), becomes (16, 8) when scaled and (8, -16) when turned.
    EXPECT_EQ(at(*frame, {200 + 8, 150 - 16}), kBlue);
    EXPECT_EQ(at(*frame, {200 - 8, 150}), kRed);
    EXPECT_EQ(at(*frame, {200, 150 + 40}), kBlack) << "the sprite is 64 long along y, not more";
    // 20 is past the half width of 16. Turning first and scaling afterwards would make the half
    // width 32 and colour this point.
    EXPECT_EQ(at(*frame, {200 + 20, 150}), kBlack) << "and 32 wide along x";
}

// One flip setting with the colours expected on screen. The picture has green and blue on top and
// red across the bottom, so flipY alone already puts red in both top corners; the bottom-left
// colour then tells Y from XY, green against blue.
struct FlipCase {
    const char* name;
    bool flipX;
    bool flipY;
    Color4B topLeft;
    Color4B topRight;
    Color4B bottomLeft;
};

class SpriteFlipTest : public SceneRenderTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipTest, MirrorsThePictureInsideItsBox) {
    const FlipCase& c = GetParam();
    eng::Sprite* sprite = eng::Sprite::createWithTexture(quarterTexture());
    sprite->setPosition(116, 116);  // centred: covers 100..132
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    root->addChild(sprite);

    auto frame = drawAndCapture();
    ASSERT_NE(frame, nullptr);
    // Quarters are 16 points wide, so their centres lie 8 and 24 in from the box's corner at 100,
    // which gives 108 and 124.
    EXPECT_EQ(at(*frame, {108, 124}), c.topLeft);
    EXPECT_EQ(at(*frame, {124, 124}), c.topRight);
    EXPECT_EQ(at(*frame, {108, 108}), c.bottomLeft);
    EXPECT_EQ(at(*frame, {140, 108}), kBlack) << "the box itself does not move";
}

// The last argument turns a row's name into the test's suffix, so names must be unique and keep to
// characters gtest accepts, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Flip, SpriteFlipTest,
                         ::testing::Values(FlipCase{"None", false, false, kGreen, kBlue, kRed},
                                           FlipCase{"X", true, false, kBlue, kGreen, kRed},
                                           FlipCase{"Y", false, true, kRed, kRed, kGreen},
                                           FlipCase{"XY", true, true, kRed, kRed, kBlue}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SceneRenderTest, RotatedFrameIsDrawnUpright) {
    // The upright picture is 32 wide and 16 high: blue top-left quarter, green
    // bottom-left, red right half. The atlas stores it turned clockwise in a
    // 16x32 region at (8, 4) of a larger texture.
    auto upright = [](int x, int y) { return x >= 16 ? kRed : (y < 8 ? kBlue : kGreen); };
    // White is not among the expected colours, so a sample taken outside the stored region shows
    // up as a mismatch.
    auto atlas = Image::create(40, 40, kWhite);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A clockwise turn sends upright (x, y) to (15 - y, x) inside the region: the top-left
            // (0, 0) lands at atlas pixel (23, 4) and the bottom-left (0, 15) at (8, 4).
            atlas->setPixel(8 + (15 - y), 4 + x, upright(x, y));
        }
    }
    // The rectangle gives the stored corner with the upright size, 32x16; the rotated flag says
    // that the pixels there take up 16x32.
    eng::SpriteFrame* frame =
        eng::SpriteFrame::create(eng::Texture::createWithImage(std::move(atlas)), {8, 4, 32, 16}, true);
    eng::SpriteFrameCache::instance().addSpriteFrame(frame, "tile.png");
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("tile.png");
    EXPECT_EQ(sprite->getContentSize(), (eng::Size{32, 16}));
    sprite->setPosition(66, 58);  // covers 50..82 x 50..66
    root->addChild(sprite);

    auto image = drawAndCapture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(at(*image, {56, 62}), kBlue) << "top-left";
    EXPECT_EQ(at(*image, {56, 54}), kGreen) << "bottom-left";
    EXPECT_EQ(at(*image, {74, 54}), kRed) << "right half";
    EXPECT_EQ(at(*image, {74, 62}), kRed);
    EXPECT_EQ(at(*image, {85, 58}), kBlack) << "nothing of the atlas around it";
}

TEST_F(SceneRenderTest, TrimmedFrameKeepsItsUntrimmedBoxAndOffset) {
    auto picture = Image::create(10, 10, kGreen);
    // A 10x10 picture out of a 30x30 original, moved 5 right of the centre.
    eng::SpriteFrame* frame = eng::SpriteFrame::create(eng::Texture::createWithImage(std::move(picture)),
                                                       {0, 0, 10, 10}, false, {5, 0}, {30, 30});
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), (eng::Size{30, 30}));
    sprite->setPosition(115, 115);  // the box covers 100..130
    root->addChild(sprite);

    auto image = drawAndCapture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(at(*image, {100 + 20, 115}), kGreen);  // 15 + 5 is the picture's centre
    // Inside the 30x30 box but left of the picture, which spans 115..125. Without the offset it
    // would span 110..120 and cover this point.
    EXPECT_EQ(at(*image, {100 + 12, 115}), kBlack);
}

TEST_F(SceneRenderTest, ColourAndCascadedOpacityTintTheSprite) {
    auto white = Image::create(32, 32, kWhite);
    eng::Node* parent = eng::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    root->addChild(parent);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(eng::Texture::createWithImage(std::move(white)));
    sprite->setColor({255, 0, 255});
    sprite->setPosition(26, 26);
    parent->addChild(sprite);

    auto frame = drawAndCapture();
    ASSERT_NE(frame, nullptr);
    Color4B p = at(*frame, {20, 20});
    // Magenta at opacity 128 over black gives 255 * 128 / 255 = 128 for red and blue, with 2
    // allowed for rounding. The tint makes green 0, and black adds nothing to it, so that check is
    // exact.
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 128, 2);
}

TEST_F(SceneRenderTest, HiddenNodesAndMissingPicturesDrawNothing) {
    // Set up before the sprite is created, because the failed load is logged inside create.
    LogLines log;
    eng::Sprite* missing = eng::Sprite::create("no/such/picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("no/such/picture.png"));
    EXPECT_EQ(missing->getContentSize(), (eng::Size{0, 0}));
    // 0 times 50 is still 0, so the empty sprite stays invisible, while a quad of even a few
    // points would grow large enough to be seen.
    missing->setScale(50);
    root->addChild(missing);
    // Covers the whole surface in red, so drawing it by mistake would change the points sampled
    // below, at the centre and near two corners.
    eng::LayerColor* hidden = eng::LayerColor::create(kRed, {400, 300});
    hidden->setVisible(false);
    root->addChild(hidden);
    eng::Sprite* noFrame = eng::Sprite::createWithSpriteFrameName("never-added.png");
    EXPECT_TRUE(log.contains("never-added.png"));
    root->addChild(noFrame);

    auto frame = drawAndCapture();
    ASSERT_NE(frame, nullptr);
    for (Vec2 p : {Vec2{1, 1}, Vec2{200, 150}, Vec2{399, 299}}) {
        EXPECT_EQ(at(*frame, p), kBlack) << p.x << "," << p.y;
    }
}

}  // namespace
