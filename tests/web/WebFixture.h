#pragma once

#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "support/HttpWait.h"
#include "support/LogLines.h"
#include "support/NodeFixture.h"
#include "support/PictureServer.h"
#include "support/TempDir.h"
#include "web/ImagicDownManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

// A running scene, a fresh download manager writing into a scratch
// writable directory, and a real picture server on loopback. Replies are
// awaited on the engine's HTTP client (real network time); everything the
// manager does with them happens in frames stepped by the test.
class WebFixture : public NodeFixture {
protected:
    void SetUp() override {
        NodeFixture::SetUp();
        eng::FileUtils::instance().setWritableDir(dir.path() + "data/");
        manager = new ImagicDownManager();
    }
    void TearDown() override {
        manager->release();
        eng::TextureCache::instance().removeAllTextures();
        NodeFixture::TearDown();
    }

    static void awaitReplies() { awaitHttpReplies(); }
    // Polls until the manager has queued `replies` responses.
    void awaitQueued(size_t replies) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (manager->queuedReplies() < replies && std::chrono::steady_clock::now() < deadline) {
            eng::HttpClient::instance().poll(10);
        }
        ASSERT_EQ(manager->queuedReplies(), replies);
    }

    // A PNG of one colour, as the server sends it.
    std::string png(eng::Color4B colour, int size = 16) {
        const std::string path = dir.path() + "source.png";
        EXPECT_TRUE(eng::Image::create(size, size, colour)->savePng(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string writable(const std::string& name) const { return dir.path() + "data/" + name; }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    // Every file under the scratch folder, the writable directory included.
    std::vector<std::string> filesUnderScratch() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file() && entry.path().filename() != "source.png") {
                files.push_back(entry.path().string());
            }
        }
        return files;
    }
    // The colour a sprite's picture has at its centre.
    static eng::Color4B centre(const eng::Sprite* sprite) {
        const eng::Image& image = sprite->getTexture()->image();
        return image.pixel(image.width() / 2, image.height() / 2);
    }

    TempDir dir;
    PictureServer server;
    ImagicDownManager* manager = nullptr;  // owned (one reference)
    LogLines log;
};
