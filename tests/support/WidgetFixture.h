#pragma once

#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"
#include "support/CoreFixture.h"
#include "support/TempDir.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetScenceXMLparse.h"
#include "ui/WidgetSkinXMLparse.h"

#include <filesystem>
#include <string>
#include <vector>

// A running scene, an empty widget registry and callback lists, the skin and
// scene files of tests/data/ui, pictures "test/picWxH.png" of a few sizes,
// and the sound effects played instead of reaching the audio device.
class WidgetFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        static const bool paths = addPaths();
        (void)paths;
        manager().clearWidgetSkin();
        WidgetManager::clearButtonCB();
        manager().setEffectPlayer([this](const std::string& name) { effects.push_back(name); });
    }

    void TearDown() override {
        CoreFixture::TearDown();
        manager().clearWidgetSkin();
        WidgetManager::clearButtonCB();
        manager().setEffectPlayer(nullptr);
    }

    static WidgetManager& manager() { return *WidgetManager::Instance(); }

    static bool loadSkin(const std::string& file) { return WidgetSkinXMLparse().parseFile(file); }
    static bool loadSkinText(const std::string& xml) { return WidgetSkinXMLparse().parseText(xml, "skin"); }

    // The widget built from template name under the scene, as a T (null, and a failure, when it is not one).
    template <class T>
    T* build(const std::string& name) {
        auto* typed = dynamic_cast<T*>(manager().createWidget(name, scene));
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }

    // A scene root under the running scene with the scene built into it.
    eng::Node* buildScene(const std::string& file) {
        eng::Node* root = addNode();
        EXPECT_TRUE(WidgetScenceXMLparse(root).parseFile(file));
        return root;
    }
    eng::Node* buildSceneText(const std::string& xml) {
        eng::Node* root = addNode();
        EXPECT_TRUE(WidgetScenceXMLparse(root).parseText(xml, "scene"));
        return root;
    }

    std::vector<std::string> effects;

private:
    static bool addPaths() {
        eng::FileUtils::instance().addSearchPath(MAHJONG_SOURCE_DIR "/tests/data/ui");
        // One folder per test process: ctest runs many at once.
        static TempDir pictures;
        std::filesystem::create_directories(pictures / "test");
        for (auto [w, h] : {std::pair{100, 50}, {200, 200}, {40, 40}}) {
            const std::string name = "pic" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            EXPECT_TRUE(eng::Image::create(w, h, {200, 100, 50, 255})->savePng(pictures / ("test/" + name)))
                << name;
        }
        eng::FileUtils::instance().addSearchPath(pictures.path());
        return true;
    }
};
