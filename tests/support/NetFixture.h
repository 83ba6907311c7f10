#pragma once

#include "engine/core/Director.h"
#include "net/DeploymentSettings.h"
#include "net/ISocketEngineSink.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

// A clean director whose frames the test steps, and the development cipher
// material from the source tree, installed for engines made without
// arguments.
class NetFixture : public ::testing::Test {
protected:
    static const CipherMaterial& material() {
        static const CipherMaterial loaded = [] {
            std::string error;
            auto settings = DeploymentSettings::load(MAHJONG_SOURCE_DIR "/config/deployment.ini", error);
            EXPECT_TRUE(settings.has_value()) << error;
            return settings ? settings->cipher : CipherMaterial{};
        }();
        return loaded;
    }

    void SetUp() override {
        eng::Director::instance().purge();
        CipherMaterial::install(material());
    }
    void TearDown() override { eng::Director::instance().purge(); }

    void step(float dt = 1.0f / 60) {
        eng::Director::instance().step(dt);
        ++frames;
    }
    // Steps frames of `dt` until `done` holds, giving the kernel a
    // millisecond between frames to move bytes; false after `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, float dt = 1.0f / 60, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step(dt);
        }
        return done();
    }
    // Frames with the same pauses, for outcomes that show as nothing happening.
    void settle(int count = 20) {
        stepUntil([] { return false; }, 1.0f / 60, count);
    }

    int frames = 0;
};

// Records what an engine reports, in order, with the frame of each read.
class EngineRecorder : public ISocketEngineSink {
public:
    struct Read {
        int main;
        int sub;
        loopback::Bytes payload;
        int frame;
    };

    explicit EngineRecorder(const int* frame = nullptr) : m_pFrame(frame) {}

    void onEventTCPSocketLink() override { events.push_back("link"); }
    void onEventTCPSocketShut() override { events.push_back("shut"); }
    void onEventTCPSocketError(int code) override { events.push_back("error " + std::to_string(code)); }
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        reads.push_back(
            {main, sub, loopback::Bytes(bytes, bytes + size), m_pFrame != nullptr ? *m_pFrame : 0});
        events.push_back("read " + std::to_string(main) + "/" + std::to_string(sub));
        return onRead ? onRead(main, sub) : true;
    }
    void onEventTCPHeartTick() override { events.push_back("heart"); }

    bool has(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> events;
    std::vector<Read> reads;
    std::function<bool(int main, int sub)> onRead;  // default: accept

private:
    const int* m_pFrame;
};

// The lines of `lines` that start with one of `prefixes`, in order.
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                                  std::initializer_list<std::string> prefixes) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        for (const std::string& prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}
