#pragma once

#include "app/CommandLine.h"
#include "engine/platform/Application.h"

#include <memory>
#include <string>

// Makes the application object the executable runs when --test-scene is not
// given: the client's own, which starts through the main layer. The client
// needs its deployment settings (server addresses, cipher material): they
// are read from --config, by default from config/deployment.ini beside the
// assets folder, and installed for the whole process. Null, with `error`
// naming the file and the field, when they cannot be read.
std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options, std::string& error);

// The deployment file the client reads without --config.
std::string defaultDeploymentFile();
