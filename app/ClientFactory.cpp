#include "app/ClientFactory.h"

#include "app/TestSceneApplication.h"
#include "engine/core/Log.h"

std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options) {
    (void)options;
    eng::log("mahjong: the client's start-up is not built yet; showing the test scene");
    return std::make_unique<TestSceneApplication>();
}
