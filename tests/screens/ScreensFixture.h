#pragma once

#include "engine/render/Image.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"
#include "net/DeploymentSettings.h"
#include "room/OZGameManager.h"
#include "support/HttpWait.h"
#include "support/LayersFixture.h"
#include "ui/GxSingleton.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The layers' fixture at the design size with the deployment settings of
// the repository installed, the servers' addresses replaced by the test's,
// and every singleton a screen made ended afterwards.
class ScreensFixture : public LayersFixture {
protected:
    void SetUp() override {
        LayersFixture::SetUp();
        std::string error;
        auto settings = DeploymentSettings::load(MAHJONG_SOURCE_DIR "/config/deployment.ini", error);
        ASSERT_TRUE(settings) << error;
        deployment = *settings;
        DeploymentSettings::install(deployment);
        std::filesystem::create_directories(writable(""));
    }
    void TearDown() override {
        eng::Director::instance().purge();
        GxSingletons::resetAll();
        OZGameManager::clearGameTables();
        LayersFixture::TearDown();
    }

    // Installs `deployment` with the configuration server at host:port.
    void installConfigServer(const std::string& address) {
        deployment.configServerAddress = address;
        DeploymentSettings::install(deployment);
    }

    // Frames of a quarter second while HTTP replies come in, until `done` or 20 s of wall time.
    template <class Done>
    static bool stepUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            eng::HttpClient::instance().poll(5);
            step(0.25f);
        }
        return done();
    }

    std::string writable(const std::string& name) const { return dir.path() + "data/" + name; }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    // A PNG of one colour, as a server sends it.
    std::string png(eng::Color4B colour) {
        const std::string path = dir.path() + "source.png";
        EXPECT_TRUE(eng::Image::create(16, 16, colour)->savePng(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    DeploymentSettings deployment;
};
