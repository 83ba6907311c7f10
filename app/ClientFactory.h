#pragma once

#include "app/CommandLine.h"
#include "engine/platform/Application.h"

#include <memory>

// Makes the application object the executable runs when --test-scene is not
// given: the client's own, which starts through the main layer.
std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options);
