#pragma once

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/TextureCache.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A running scene of 400 x 300 points on a clean director, fingers fed to
// its event dispatcher, pictures written to a scratch folder, and frames
// drawn headless, written through a screen capture and read back.
class UiFixture : public ::testing::Test {
protected:
    static constexpr eng::Size kSurface{400, 300};

    void SetUp() override {
        eng::Director::instance().purge();
        eng::Director::instance().setDesignSize(kSurface);
        scene = eng::Node::create();
        scene->setContentSize(kSurface);
        eng::Director::instance().runScene(scene);
    }

    void TearDown() override {
        eng::Director::instance().purge();
        eng::TextureCache::instance().removeAllTextures();
    }

    static void step(float dt = 1.0f / 60) { eng::Director::instance().step(dt); }

    static void touch(eng::TouchPhase phase, eng::Vec2 at, int id = 0) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, id, at);
    }
    static void tap(eng::Vec2 at) {
        touch(eng::TouchPhase::Began, at);
        touch(eng::TouchPhase::Ended, at);
    }
    // Down at `from`, moved in `steps` equal moves to `to`, lifted there.
    static void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5) {
        touch(eng::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            touch(eng::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
        }
        touch(eng::TouchPhase::Ended, to);
    }

    // Writes `image` as a PNG in the scratch folder; its full path.
    std::string picture(const std::string& name, const eng::Image& image) {
        std::string path = dir / (name + ".png");
        EXPECT_TRUE(image.savePng(path));
        return path;
    }
    // A picture of one colour.
    std::string plain(const std::string& name, int width, int height, eng::Color4B color) {
        return picture(name, *eng::Image::create(width, height, color));
    }

    // Draws the running scene, captures it to PNG and reads the file back.
    std::unique_ptr<eng::Image> frame() {
        auto renderer = eng::OffscreenRenderer::create(kSurface, static_cast<int>(kSurface.width),
                                                       static_cast<int>(kSurface.height));
        EXPECT_NE(renderer, nullptr);
        if (renderer == nullptr) {
            return nullptr;
        }
        bool written = false;
        renderer->captureScreen(dir / "frame.png", [&](bool ok, const std::string&) { written = ok; });
        renderer->beginFrame(testpic::kBlack);
        eng::Director::instance().render(*renderer);
        renderer->endFrame();
        EXPECT_TRUE(written);
        return eng::Image::fromFile(dir / "frame.png");
    }

    TempDir dir;
    eng::Node* scene = nullptr;  // owned by the director
};
