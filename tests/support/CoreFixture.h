#pragma once

#include "engine/core/Director.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <deque>

// A running scene on a clean director, and frames of chosen durations.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::instance().purge();
        scene = eng::Node::create();
        scene->setContentSize({1280, 720});
        eng::Director::instance().runScene(scene);
    }

    void TearDown() override { eng::Director::instance().purge(); }

    static void step(float dt) { eng::Director::instance().step(dt); }
    static void stepFrames(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            step(dt);
        }
    }

    // A node under the scene.
    eng::Node* addNode(eng::Node* parent = nullptr, int z = 0) {
        eng::Node* node = eng::Node::create();
        (parent != nullptr ? parent : scene)->addChild(node, z);
        return node;
    }

    // A flag that outlives the test body, for nodes the scene frees in TearDown.
    bool& flag() { return m_flags.emplace_back(false); }

    eng::Node* scene = nullptr;  // owned by the director

private:
    std::deque<bool> m_flags;
};

// A node that reports its destruction.
class ProbeNode : public eng::Node {
public:
    static ProbeNode* create(bool* destroyed) {
        auto* node = new ProbeNode(destroyed);
        return eng::finishCreate(node, node->init());
    }
    ~ProbeNode() override { *m_destroyed = true; }

private:
    explicit ProbeNode(bool* destroyed) : m_destroyed(destroyed) { *m_destroyed = false; }

    bool* m_destroyed;
};
