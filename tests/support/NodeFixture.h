#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A running scene on a clean director with the project's assets, frames of
// chosen durations, and a headless frame read back for pixel checks.
class NodeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::instance().purge();
        eng::FileUtils::instance().reset();
        scene = eng::Node::create();
        scene->setContentSize({400, 300});
        eng::Director::instance().runScene(scene);
    }

    void TearDown() override {
        eng::Director::instance().purge();
        eng::SpriteFrameCache::instance().removeAllSpriteFrames();
        eng::FileUtils::instance().reset();
    }

    static void step(float dt) { eng::Director::instance().step(dt); }

    // Draws the running scene headless (400 x 300 points on as many pixels),
    // captures it to build/ui-screens/<name>.png and reads the file back.
    std::unique_ptr<eng::Image> screenshot(const std::string& name,
                                           eng::Color4B background = {0, 0, 0, 255}) {
        auto renderer = eng::OffscreenRenderer::create({400, 300}, 400, 300);
        EXPECT_NE(renderer, nullptr);
        if (renderer == nullptr) {
            return nullptr;
        }
        std::filesystem::create_directories(MAHJONG_BINARY_DIR "/ui-screens");
        const std::string path = MAHJONG_BINARY_DIR "/ui-screens/" + name + ".png";
        bool written = false;
        renderer->captureScreen(path, [&](bool ok, const std::string&) { written = ok; });
        renderer->beginFrame(background);
        eng::Director::instance().render(*renderer);
        renderer->endFrame();
        EXPECT_TRUE(written) << path;
        return eng::Image::fromFile(path);
    }

    // One finger down, moved along the points and lifted at the last one.
    static void touch(eng::TouchPhase phase, eng::Vec2 point) {
        eng::Director::instance().getEventDispatcher().dispatchTouch(phase, 0, point);
    }
    static void tap(eng::Vec2 point) {
        touch(eng::TouchPhase::Began, point);
        touch(eng::TouchPhase::Ended, point);
    }

    // A picture file of one colour in `dir`; returns its full path.
    static std::string writePicture(const std::string& dir, const std::string& name, int width, int height,
                                    eng::Color4B colour) {
        const std::string path = dir + name;
        EXPECT_TRUE(eng::Image::create(width, height, colour)->savePng(path)) << path;
        return path;
    }

    // How many pixels of a world rectangle match.
    template <class Match>
    static int countPixels(const eng::Image& frame, const eng::Rect& box, Match match) {
        int hits = 0;
        for (float y = box.minY(); y < box.maxY(); ++y) {
            for (float x = box.minX(); x < box.maxX(); ++x) {
                hits += match(at(frame, x, y)) ? 1 : 0;
            }
        }
        return hits;
    }

    // The pixel at a world point (origin bottom-left) of a frame read back.
    static eng::Color4B at(const eng::Image& frame, float x, float y) {
        return frame.pixel(static_cast<int>(x), frame.height() - 1 - static_cast<int>(y));
    }

    eng::Node* scene = nullptr;  // owned by the director
};
