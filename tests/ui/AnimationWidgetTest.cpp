/*
 * Checks how an animation turns a spec such as "effect_:1:8:.png" into pictures and plays them
 * over time. The spec is expanded to names, which are looked up as frames in the sprite-frame
 * cache or else taken as picture files. Tests fill the cache or a temporary folder, call
 * runFrames() and then advance the scene with step(), reading the picture shown through
 * frameName(). Loop, interval and delay are set before runFrames(), so they hold from the first
 * update.
 */
#include "ui/AnimationWidget.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace {

struct SpecCase {
    const char* name;
    const char* spec;
    std::vector<std::string> names;
};

class AnimationSpecTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(AnimationSpecTest, ExpandsToPrefixNumberSuffix) {
    EXPECT_EQ(AnimationWidget::expandFrameNames(GetParam().spec), GetParam().names);
}

// A spec needs four parts, and a fifth is allowed but ignored; three or six give no names. An
// empty suffix still counts as a part, so "f:09:10:" is complete, and its 09 is read as the number
// 9, giving f9 and not f09. A first number above the last gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Specs, AnimationSpecTest,
    ::testing::Values(SpecCase{"EightEffects",
                               "effect_:1:8:.png",
                               {"effect_1.png", "effect_2.png", "effect_3.png", "effect_4.png",
                                "effect_5.png", "effect_6.png", "effect_7.png", "effect_8.png"}},
                      SpecCase{"FifthPartHasNoEffect", "a:1:2:.png:whatever", {"a1.png", "a2.png"}},
                      SpecCase{"NoLeadingZeros", "f:09:10:", {"f9", "f10"}},
                      SpecCase{"OnePicture", "a:4:4:.png", {"a4.png"}},
                      SpecCase{"FirstAboveLast", "a:3:1:.png", {}}, SpecCase{"ThreeParts", "a:1:3", {}},
                      SpecCase{"SixParts", "a:1:3:b:c:d", {}}, SpecCase{"PlainFile", "hall/light.png", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Pictures as frames of the sprite-frame cache or as files in a folder of
// their own, played by a sprite in the running scene.
class AnimationWidgetTest : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        // Bare picture names are looked up in this test's own folder from here on, which is why
        // the tests expect paths of the form dir / name.
        eng::FileUtils::instance().setAssetsDir(dir.path());
    }

    // Puts count frames of 16 by 16 side by side in one texture. Names count from 1 but
    // getFrames() counts from 0, so "f2.png" starts at x = 16 and is reported as "frame 1".
    void addCachedFrames(const std::string& prefix, int count) {
        eng::Texture* texture = eng::Texture::createWithImage(eng::Image::create(16 * count, 16));
        for (int i = 1; i <= count; ++i) {
            eng::SpriteFrame* frame =
                eng::SpriteFrame::create(texture, eng::Rect(16.0f * (i - 1), 0, 16, 16));
            eng::SpriteFrameCache::instance().addSpriteFrame(frame, prefix + std::to_string(i) + ".png");
        }
    }

    void writePicture(const std::string& name) { ASSERT_TRUE(eng::Image::create(8, 8)->savePng(dir / name)); }

    AnimationWidget* addAnimation() {
        AnimationWidget* animation = AnimationWidget::createAnimation();
        scene->addChild(animation);
        return animation;
    }

    // Cached frames share one texture, so they are told apart by comparing frame pointers. When no
    // frame matches, a picture file is showing and its texture's path identifies it.
    static std::string frameName(const AnimationWidget* animation) {
        const auto& frames = animation->getFrames();
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i] == animation->getSpriteFrame()) {
                return "frame " + std::to_string(i);
            }
        }
        return animation->getTexture() != nullptr ? animation->getTexture()->path() : "nothing";
    }

    TempDir dir;
};

TEST_F(AnimationWidgetTest, CachedFramesPlayAsFramesFromTheFirst) {
    addCachedFrames("effect_", 8);
    AnimationWidget* animation = addAnimation();
    // Hidden beforehand, so the visibility check below proves that runFrames() shows the node.
    animation->setVisible(false);
    animation->runFrames("effect_:1:8:.png", 0);
    EXPECT_EQ(animation->getFrames().size(), 8u);
    EXPECT_TRUE(animation->getFrameFiles().empty());
    EXPECT_EQ(animation->getFrameCout(), 8);
    EXPECT_EQ(frameName(animation), "frame 0");
    EXPECT_TRUE(animation->isVisible());
    EXPECT_EQ(animation->getFramesName(), "effect_:1:8:.png");
}

// This needs a cache without effect_ frames, as a cached name would be played as a frame instead
// of a file.
TEST_F(AnimationWidgetTest, NamesMissingFromTheCacheArePictureFiles) {
    for (const char* name : {"effect_1.png", "effect_2.png", "effect_3.png"}) {
        writePicture(name);
    }
    AnimationWidget* animation = addAnimation();
    animation->runFrames("effect_:1:3:.png", 0.6f);
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(animation->getFrameFiles(),
              (std::vector<std::string>{"effect_1.png", "effect_2.png", "effect_3.png"}));
    EXPECT_EQ(frameName(animation), dir / "effect_1.png");
    // 0.6 s over three pictures is 0.2 s each, so the single step below reaches the second
    // picture.
    EXPECT_FLOAT_EQ(animation->getIntervalTime(), 0.2f) << "the seconds are spread over the set";
    step(0.2f);
    EXPECT_EQ(frameName(animation), dir / "effect_2.png");
}

// The spec has its four parts, but 3 is above 1 and the expansion is empty. The whole text is then
// used as a file name.
TEST_F(AnimationWidgetTest, SpecThatNamesNoFramesIsShownAsOnePictureFile) {
    writePicture("a:3:1:.png");
    AnimationWidget* animation = addAnimation();
    animation->runFrames("a:3:1:.png", 0);
    EXPECT_EQ(animation->getFrameCout(), 0);
    EXPECT_EQ(frameName(animation), dir / "a:3:1:.png");
    for (int i = 0; i < 10; ++i) {
        step(0.1f);
    }
    EXPECT_EQ(frameName(animation), dir / "a:3:1:.png") << "nothing plays";
    EXPECT_EQ(animation->getActFrame(), 0);
}

TEST_F(AnimationWidgetTest, EmptySpecChangesNothing) {
    addCachedFrames("f", 2);
    AnimationWidget* animation = addAnimation();
    animation->runFrames("f:1:2:.png", 0);
    // An empty spec returns early in effect: the name and both frames of the first call remain.
    animation->runFrames("", 0);
    EXPECT_EQ(animation->getFramesName(), "f:1:2:.png");
    EXPECT_EQ(animation->getFrameCout(), 2);
}

struct PlayCase {
    const char* name;
    float frame;  // frames per 0.1 s interval: 0.1 / frame
    int framesPerInterval;
};

// Joins the scene fixture with the parameter interface, so the rows can use the helpers for cached
// frames.
class AnimationWidgetPlayTest : public AnimationWidgetTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AnimationWidgetPlayTest, NonLoopingSetShowsEachFrameForOneIntervalThenHides) {
    const PlayCase& c = GetParam();
    addCachedFrames("f", 3);
    AnimationWidget* animation = addAnimation();
    animation->setLoop(false);
    animation->setIntervalTime(0.1f);
    // Passing 0 seconds keeps the interval set above, where a positive time would be spread over
    // the frames. Frame 0 shows at once, so the expected list begins with frame 1.
    animation->runFrames("f:1:3:.png", 0);
    const std::vector<std::string> expected{"frame 1", "frame 2", "hidden", "hidden", "hidden"};
    for (const std::string& want : expected) {
        const std::string before = animation->isVisible() ? frameName(animation) : "hidden";
        // All but the last step of an interval must leave the picture alone. With 0.025 s steps,
        // three make 0.075 s and the fourth reaches 0.1 s. With 0.25 s steps, each update still
        // moves on by one picture only, although more than two intervals have passed.
        for (int i = 1; i < c.framesPerInterval; ++i) {
            step(c.frame);
            EXPECT_EQ(animation->isVisible() ? frameName(animation) : "hidden", before)
                << "within the interval";
        }
        step(c.frame);
        EXPECT_EQ(animation->isVisible() ? frameName(animation) : "hidden", want);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, AnimationWidgetPlayTest,
                         ::testing::Values(PlayCase{"OneFramePerInterval", 0.1f, 1},
                                           PlayCase{"FourFramesPerInterval", 0.025f, 4},
                                           PlayCase{"LongFrames", 0.25f, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AnimationWidgetTest, LoopingSetWrapsToTheFirstFrameAndShowsAHiddenNode) {
    addCachedFrames("f", 3);
    AnimationWidget* animation = addAnimation();
    animation->setIntervalTime(0.25f);
    animation->runFrames("f:1:3:.png", 0);
    step(0.25f);
    step(0.25f);
    // Two steps have reached frame 2. Hiding the node now lets the third step show both the wrap
    // to frame 0 and the return to view.
    animation->setVisible(false);
    step(0.25f);
    EXPECT_EQ(frameName(animation), "frame 0");
    EXPECT_TRUE(animation->isVisible()) << "a picture change shows the node";
}

TEST_F(AnimationWidgetTest, DelayHidesTheNodeOnceFromItsFirstUpdate) {
    addCachedFrames("f", 4);
    AnimationWidget* animation = addAnimation();
    animation->setDelayTime(2);
    animation->setIntervalTime(0.25f);
    animation->runFrames("f:1:4:.png", 0);
    for (int i = 0; i < 16; ++i) {  // 2 s; the frame that ends the delay counts towards the interval
        step(0.125f);
        EXPECT_FALSE(animation->isVisible()) << "at " << 0.125f * (i + 1) << " s";
    }
    // The 16th step ended the delay and put 0.125 s towards the interval, so this one completes
    // 0.25 s and shows frame 1. Both times are exact in binary, so rounding cannot shift the step.
    step(0.125f);
    EXPECT_TRUE(animation->isVisible());
    EXPECT_EQ(frameName(animation), "frame 1") << "the picture after the current one";

    // A delay counted again would hide the node at its first update, so one step is enough to
    // tell.
    animation->runFrames("f:1:4:.png", 0);
    step(0.125f);
    EXPECT_TRUE(animation->isVisible()) << "the delay is not counted again";
}

TEST_F(AnimationWidgetTest, AddedFramesAndAnIndexPastThemAreHandled) {
    addCachedFrames("f", 2);
    AnimationWidget* animation = addAnimation();
    animation->addFrame("f1.png");
    animation->addFrame("f2.png");
    // This name is not in the cache, and it does not raise the count while there are cached
    // frames.
    animation->addFrame("missing.png");
    EXPECT_EQ(animation->getFrameCout(), 2) << "frames come before picture files";
    animation->setActFrame(1);
    EXPECT_EQ(frameName(animation), "frame 1");
    // Index 7 is kept as given and not clamped, so getActFrame() can differ from the picture
    // shown.
    animation->setActFrame(7);
    EXPECT_EQ(animation->getActFrame(), 7);
    EXPECT_EQ(frameName(animation), "frame 1") << "an index past both lists is only stored";
}

TEST_F(AnimationWidgetTest, NothingToPlayChangesNothing) {
    AnimationWidget* animation = addAnimation();
    for (int i = 0; i < 5; ++i) {
        step(0.5f);
    }
    EXPECT_TRUE(animation->isVisible());
    EXPECT_EQ(animation->getActFrame(), 0);
    EXPECT_FALSE(animation->usesSharedProgram()) << "animations keep the default shader";
}

}  // namespace
