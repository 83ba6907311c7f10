#pragma once

#include "app/CommandLine.h"
#include "engine/platform/Application.h"

#include <memory>

// Makes the application object the executable runs when --test-scene is not
// given. Until the client's start-up is built this is the test scene (and it
// says so in the log); the client's own application object replaces it here.
std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options);
