#pragma once

#include "engine/platform/Application.h"

// The engine's test scene: a few colour layers and sprites made in memory
// (one of them turned, one mirrored, one spinning), so that a window or a
// screenshot shows at a glance that drawing, transforms and actions work. It
// needs no assets.
class TestSceneApplication final : public eng::Application {
public:
    bool didFinishLaunching() override;
};
