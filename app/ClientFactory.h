#pragma once

#include "app/CommandLine.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopNativeCalls.h"

#include <memory>
#include <string>

// Makes the application object the executable runs when --test-scene is not
// given: the client's own, which starts through the main layer. The client
// needs its deployment settings (server addresses, cipher material): they
// are read from --config, by default from config/deployment.ini beside the
// assets folder, and installed for the whole process. Null, with `error`
// naming the file and the field, when they cannot be read.
std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options, std::string& error);

// The native host through which the client's bridge reaches "the Java side"
// on the desktop: the sign-in's endpoint, application id and secret come from
// the deployment settings createClientApplication installed, the player from
// --player. Null when no settings are installed.
std::unique_ptr<eng::DesktopNativeCalls> createDesktopHost(const CommandLine& options);

// The deployment file the client reads without --config.
std::string defaultDeploymentFile();
