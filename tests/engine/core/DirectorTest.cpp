/*
 * Checks the director's frame step, its drawing, its change of scenes and its settings. The tests
 * drive the director singleton that the fixture's scene runs on, and see drawing through a
 * renderer that counts calls in place of putting anything on a screen. Stepping and rendering are
 * separate calls, which lets a test show that pausing stops one and not the other.
 */
#include "engine/core/Director.h"

#include "engine/core/Renderer.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

// Draws one flat triangle so that the renderer sees the visit.
class Marker : public Node {
public:
    // The constructor is private, so a marker comes only from here, where finishCreate receives
    // the result of init().
    static Marker* create() {
        auto* node = new Marker();
        return finishCreate(node, node->init());
    }
    void draw(Renderer& renderer, const Affine& world) override {
        Vertex v[3];
        // Local (0, 0) goes through the world transform, so the first vertex tells where the node
        // ended up in the world.
        v[0].position = world.apply({0, 0});
        v[1].position = world.apply({1, 0});
        v[2].position = world.apply({0, 1});
        const int indices[] = {0, 1, 2};
        renderer.drawTriangles(nullptr, v, 3, indices, 3, BlendMode::Alpha);
    }

private:
    Marker() = default;
};

// Keeps just the number of draws and the first vertex of the latest one, which is enough to tell
// whether and where a marker was drawn.
class CountingRenderer : public Renderer {
public:
    void drawTriangles(const Texture*, const Vertex* vertices, int, const int*, int, BlendMode) override {
        ++draws;
        lastOrigin = vertices[0].position;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    Size surfaceSize() const override { return {1280, 720}; }

    int draws = 0;
    Vec2 lastOrigin;
};

TEST_F(CoreFixture, RenderVisitsTheRunningSceneUnlessPaused) {
    Marker* marker = Marker::create();
    marker->setPosition(30, 40);
    scene->addChild(marker);
    Director& director = Director::instance();
    CountingRenderer renderer;
    director.render(renderer);
    EXPECT_EQ(renderer.draws, 1);
    EXPECT_EQ(renderer.lastOrigin, (Vec2{30, 40}));

    director.pauseAnimation();
    int ticks = 0;
    marker->schedule([&](float) { ++ticks; }, "tick");
    director.step(0.016f);
    director.render(renderer);
    EXPECT_EQ(renderer.draws, 1) << "nothing drawn in the background";
    EXPECT_EQ(ticks, 1) << "but the frame clock goes on";

    director.resumeAnimation();
    director.render(renderer);
    EXPECT_EQ(renderer.draws, 2);
}

TEST_F(CoreFixture, StepRecordsTheFrameTime) {
    Director& director = Director::instance();
    director.step(0.025f);
    EXPECT_FLOAT_EQ(director.getLastFrameTime(), 0.025f);
    // A negative time is recorded as 0 yet still counts as a frame: the count becomes 2 while the
    // total stays at 0.025.
    director.step(-1);
    EXPECT_EQ(director.getLastFrameTime(), 0) << "a clock going back counts as no time";
    EXPECT_EQ(director.getFrameCount(), 2u);
    EXPECT_NEAR(director.getTotalTime(), 0.025, 1e-6);
}

TEST_F(CoreFixture, StepFromInsideAStepIsRefused) {
    Node* node = addNode();
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            // If this inner step were accepted, the callback would run again inside itself; one
            // call and one counted frame show that it returned without doing a frame.
            Director::instance().step(1);
        },
        "nested");
    step(0.016f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Director::instance().getFrameCount(), 1u);
}

TEST_F(CoreFixture, RunningAnotherSceneReleasesTheFirst) {
    // This flag follows the second scene, so it turns true only at the purge and not when the
    // first scene is replaced.
    bool& destroyed = flag();
    ProbeNode* next = ProbeNode::create(&destroyed);
    Node* child = addNode();
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    Director::instance().runScene(next);
    EXPECT_FALSE(child->isRunning());
    step(0.016f);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    Director::instance().purge();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Director::instance().getRunningScene(), nullptr);
    // The scene that the fixture's pointer named has been replaced, so the pointer is cleared
    // before the fixture can use it again.
    scene = nullptr;
}

TEST_F(CoreFixture, EndAsksTheHostToLeave) {
    Director& director = Director::instance();
    EXPECT_FALSE(director.isEnding());
    director.end();
    EXPECT_TRUE(director.isEnding());
    // Zero leaves the earlier value of 1/60 in place, while 1/30 below is accepted.
    director.setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60) << "a zero interval is ignored";
    director.setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 30);
}

}  // namespace
