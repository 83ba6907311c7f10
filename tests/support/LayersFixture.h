#pragma once

#include "engine/render/LayerColor.h"
#include "engine/render/TextureCache.h"
#include "support/LogLines.h"
#include "support/NodeFixture.h"
#include "support/TempDir.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "web/ImagicDownManager.h"

#include <cstdlib>

// The widget fixture at the design size (1280 x 720), with a scratch
// writable directory; frames are drawn headless into
// build/layer-screens/<name>.png and read back for pixel checks.
class LayersFixture : public NodeFixture {
protected:
    static constexpr eng::Size kDesign{1280, 720};

    void SetUp() override {
        NodeFixture::SetUp();
        eng::FileUtils::instance().setWritableDir(dir.path() + "data/");
        eng::Director::instance().setDesignSize(kDesign);
        scene->setContentSize(kDesign);
    }
    void TearDown() override {
        // What a layer made on first use (the download manager of a player panel).
        ImagicDownManager::Reset();
        WidgetManager::clearButtonCB();
        eng::TextureCache::instance().removeAllTextures();
        NodeFixture::TearDown();
    }

    // Steps `seconds` in frames of a quarter second (exact in binary).
    static void advance(float seconds) {
        for (float done = 0; done < seconds; done += 0.25f) {
            step(0.25f);
        }
    }

    // A screen below the layers: one colour over the whole design.
    void addScreen(eng::Color4B colour) { scene->addChild(eng::LayerColor::create(colour, kDesign), -1); }

    std::unique_ptr<eng::Image> screenshot(const std::string& name) {
        auto renderer = eng::OffscreenRenderer::create(kDesign, 1280, 720);
        EXPECT_NE(renderer, nullptr);
        if (renderer == nullptr) {
            return nullptr;
        }
        std::filesystem::create_directories(MAHJONG_BINARY_DIR "/layer-screens");
        const std::string path = MAHJONG_BINARY_DIR "/layer-screens/" + name + ".png";
        bool written = false;
        renderer->captureScreen(path, [&](bool ok, const std::string&) { written = ok; });
        renderer->beginFrame({0, 0, 0, 255});
        eng::Director::instance().render(*renderer);
        renderer->endFrame();
        EXPECT_TRUE(written) << path;
        return eng::Image::fromFile(path);
    }
    static bool near(eng::Color4B a, eng::Color4B b, int tolerance = 24) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    static bool white(eng::Color4B c) { return c.r > 225 && c.g > 225 && c.b > 225; }

    TempDir dir;
    LogLines log;
};
