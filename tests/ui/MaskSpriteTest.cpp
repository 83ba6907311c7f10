/*
 * Checks a sprite that draws with an outline shader once it is given a width, and with the default
 * shader before that or when the shader cannot be used. The first width builds one effect shared
 * by the sprites, which holds the program and its uniform locations and rebuilds them when the
 * renderer is recreated. Because that effect is static state, the fixture releases it before and
 * after each test. Some tests use the real shader file, others point the assets folder at a
 * temporary one before the effect is built.
 */
#include "ui/MaskSprite.h"

#include "engine/core/Director.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <fstream>
#include <string>

namespace {

// Mask sprites over a 100 x 50 picture, with the real shader file of the
// assets or with a folder of their own that lacks it.
class MaskSpriteTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        // An effect left by an earlier test might have been built from another assets folder, so
        // each test starts without one.
        MaskSprite::releaseSharedEffect();
        ASSERT_TRUE(eng::Image::create(100, 50, {0, 200, 0, 255})->savePng(dir / "green.png"));
    }
    void TearDown() override {
        MaskSprite::releaseSharedEffect();
        NodeFixture::TearDown();
    }

    MaskSprite* addSprite() {
        MaskSprite* sprite = MaskSprite::create(dir / "green.png");
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(200, 150);
        scene->addChild(sprite);
        return sprite;
    }

    TempDir dir;
};

TEST_F(MaskSpriteTest, MissingPictureGivesNoSprite) {
    EXPECT_EQ(MaskSprite::create(dir / "none.png"), nullptr);
}

TEST_F(MaskSpriteTest, DrawsWithTheDefaultShaderUntilGivenAWidth) {
    MaskSprite* sprite = addSprite();
    EXPECT_FALSE(sprite->usesSharedProgram());
    EXPECT_EQ(sprite->getProgramState(), nullptr);
    EXPECT_EQ(MaskSprite::sharedEffect(), nullptr) << "nothing is built before the first install";
}

TEST_F(MaskSpriteTest, WidthInPointsReachesTheShaderAsAFractionOfTheTexture) {
    MaskSprite* sprite = addSprite();
    sprite->setPixWidth(2.0f);
    ASSERT_TRUE(sprite->usesSharedProgram());
    const OutLineEffect* effect = MaskSprite::sharedEffect();
    ASSERT_TRUE(effect->hasProgram());
    EXPECT_GE(effect->getWidthLocation(), 0);
    EXPECT_GE(effect->getMaskLocation(), 0);
    EXPECT_NE(effect->getWidthLocation(), effect->getMaskLocation());
    const eng::Vec2 edge = sprite->getProgramState()->getUniformVec2(effect->getWidthLocation());
    // The width is divided by the texture size on each axis: 2 / 100 = 0.02 and 2 / 50 = 0.04. The
    // two differ because the picture is not square.
    EXPECT_FLOAT_EQ(edge.x, 0.02f);
    EXPECT_FLOAT_EQ(edge.y, 0.04f);
    EXPECT_EQ(sprite->getPixWidth(), edge);

    // The two-value form is taken as fractions already and reaches the uniform undivided.
    sprite->setPixWidth(eng::Vec2(0.5f, 0.25f));
    EXPECT_EQ(sprite->getProgramState()->getUniformVec2(effect->getWidthLocation()), eng::Vec2(0.5f, 0.25f));
}

TEST_F(MaskSpriteTest, EverySpriteThatInstalledTheEffectHoldsOneReference) {
    MaskSprite* first = addSprite();
    first->setPixWidth(1.0f);
    // Until the pool is drained it holds a reference of its own, which would make the count read
    // below one too high.
    step(0);  // the pool lets go of the new effect
    OutLineEffect* effect = MaskSprite::sharedEffect();
    const int withOne = effect->getReferenceCount();
    MaskSprite* second = addSprite();
    second->setPixWidth(3.0f);
    // The second call on the same sprite must not take another reference, so the count rises by
    // one for this sprite, not two.
    second->setPixWidth(4.0f);
    EXPECT_EQ(MaskSprite::sharedEffect(), effect) << "one effect for every sprite";
    EXPECT_EQ(effect->getReferenceCount(), withOne + 1);
    addSprite();
    EXPECT_EQ(effect->getReferenceCount(), withOne + 1) << "a sprite that never installed it holds none";
    scene->removeChild(second);
    step(0);  // removed children are released at the end of the frame
    EXPECT_EQ(effect->getReferenceCount(), withOne);
}

TEST_F(MaskSpriteTest, RecreatedRendererBuildsTheProgramAgain) {
    MaskSprite* sprite = addSprite();
    sprite->setPixWidth(2.0f);
    const OutLineEffect* effect = MaskSprite::sharedEffect();
    // The test compares with the earlier count, as only the one extra build matters.
    const int builds = effect->getBuildCount();
    const int width = effect->getWidthLocation();
    eng::Director::instance().getEventDispatcher().dispatchCustomEvent(OutLineEffect::kRecreatedEvent);
    EXPECT_EQ(effect->getBuildCount(), builds + 1);
    EXPECT_TRUE(effect->hasProgram());
    EXPECT_EQ(effect->getWidthLocation(), width);
    EXPECT_TRUE(sprite->usesSharedProgram());
}

TEST_F(MaskSpriteTest, EffectStopsListeningWhenDestroyed) {
    // Made directly, not through a sprite, so the pool's reference is the only one. Creation is
    // the first build and the event causes the second.
    OutLineEffect* effect = OutLineEffect::create();
    eng::Director::instance().getEventDispatcher().dispatchCustomEvent(OutLineEffect::kRecreatedEvent);
    EXPECT_EQ(effect->getBuildCount(), 2);
    step(0);  // the pool frees the effect; the next event must not reach it (the sanitizer watches)
    eng::Director::instance().getEventDispatcher().dispatchCustomEvent(OutLineEffect::kRecreatedEvent);
}

struct UnusableCase {
    const char* name;
    const char* source;  // null: no file at all
};

class MaskSpriteFallbackTest : public MaskSpriteTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(MaskSpriteFallbackTest, UnusableShaderKeepsTheDefaultLook) {
    TempDir assets;
    if (GetParam().source != nullptr) {
        // Opening a file stream does not create folders, so this one has to exist first.
        std::filesystem::create_directories(assets / "shader");
        // The temporary stream is closed at the end of the statement, so the source is on disk
        // before the effect reads it.
        std::ofstream(assets / "shader/maskSprite.fsh") << GetParam().source;
    }
    // Must come before the first width is set, since that is when the shader file is read.
    eng::FileUtils::instance().setAssetsDir(assets.path());
    MaskSprite* sprite = addSprite();
    sprite->setPixWidth(2.0f);
    EXPECT_FALSE(sprite->usesSharedProgram());
    EXPECT_FALSE(MaskSprite::sharedEffect()->hasProgram());
    EXPECT_EQ(MaskSprite::sharedEffect()->getWidthLocation(), -1);
    EXPECT_FLOAT_EQ(sprite->getPixWidth().x, 0.02f) << "the edge is kept";

    auto frame = screenshot(std::string("MaskSpriteFallback") + GetParam().name);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(at(*frame, 200, 150), (eng::Color4B{0, 200, 0, 255}));
    // The picture is 100 wide and centred on x = 200, so it covers 150 to 250. 160 lies inside it
    // and 140 lies on the black background.
    EXPECT_EQ(at(*frame, 160, 150), (eng::Color4B{0, 200, 0, 255}));
    EXPECT_EQ(at(*frame, 140, 150), (eng::Color4B{0, 0, 0, 255}));
}

// Each source fails in its own way: no file, nothing in it, a uniform but no main, and a main that
// stands only in a comment and so must not count.
INSTANTIATE_TEST_SUITE_P(
    Shaders, MaskSpriteFallbackTest,
    ::testing::Values(UnusableCase{"MissingFile", nullptr}, UnusableCase{"EmptyFile", ""},
                      UnusableCase{"NoMainFunction", "uniform vec2 MinValue;\n"},
                      UnusableCase{"MainOnlyInAComment", "uniform vec2 MinValue; // void main() {}\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MaskSpriteTest, UniformLocationsFollowTheDeclarationOrder) {
    TempDir assets;
    std::filesystem::create_directories(assets / "shader");
    // The commented-out uniform must take no number, which leaves u_texture at 0 and MinValue at
    // 1. The lowp qualifier checks that a precision word before the type does not hide the name.
    std::ofstream(assets / "shader/maskSprite.fsh")
        << "/* uniform float Hidden; */\n"
           "uniform sampler2D u_texture;\n"
           "uniform lowp vec2 MinValue;\n"
           "void main() { gl_FragColor = vec4(MinValue, 0, 1); }\n";
    eng::FileUtils::instance().setAssetsDir(assets.path());
    OutLineEffect* effect = OutLineEffect::create();
    EXPECT_TRUE(effect->hasProgram());
    EXPECT_EQ(effect->getUniformLocation("u_texture"), 0);
    EXPECT_EQ(effect->getWidthLocation(), 1);
    EXPECT_EQ(effect->getUniformLocation("Hidden"), -1);
    EXPECT_EQ(effect->getMaskLocation(), -1) << "this source declares no mask texture";
}

}  // namespace
