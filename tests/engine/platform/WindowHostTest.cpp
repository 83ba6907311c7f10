#include "engine/platform/WindowHost.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TempDir.h"

#include <gtest/gtest.h>

// The window host under SDL's dummy video driver (set for every test): a
// real window and renderer with nothing on a screen.
namespace {

class GreenSceneApp : public eng::Application {
public:
    eng::WindowConfig windowConfig() const override { return {"test", {320, 180}, {640, 360}}; }
    bool didFinishLaunching() override {
        eng::Node* scene = eng::Node::create();
        scene->addChild(eng::LayerColor::create({0, 200, 0, 255}, {160, 180}));
        eng::Director::instance().runScene(scene);
        ++launches;
        return true;
    }
    int launches = 0;
};

TEST(WindowHostTest, RunsTheFramesAskedForAndCapturesTheLastOne) {
    TempDir dir;
    eng::FileUtils::instance().setWritableDir(dir.path());
    GreenSceneApp app;
    EXPECT_EQ(eng::WindowHost::run(app, {3, dir / "window.png"}), 0);
    EXPECT_EQ(app.launches, 1);
    auto shot = eng::Image::fromFile(dir / "window.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 640) << "the window's pixels, the world stretched onto them";
    EXPECT_EQ(shot->pixel(100, 100), (eng::Color4B{0, 200, 0, 255}));
    EXPECT_EQ(shot->pixel(500, 100), (eng::Color4B{0, 0, 0, 255}));
    eng::FileUtils::instance().reset();
}

TEST(WindowHostTest, DirectorEndStopsTheLoop) {
    GreenSceneApp app;
    eng::Director::instance().end();  // asked before the first frame: the loop returns at once
    EXPECT_EQ(eng::WindowHost::run(app), 0);
    EXPECT_EQ(app.launches, 1);
}

}  // namespace
