/*
 * Turns the parsed command line into the client's application object and the native host it signs
 * in through. The two are made in that order, as they share only the process-wide deployment
 * settings: createClientApplication loads and installs them, and createDesktopHost reads them
 * back.
 */
#include "app/ClientFactory.h"

#include "engine/services/FileUtils.h"
#include "net/DeploymentSettings.h"
#include "shell/ClientApplication.h"

#include <filesystem>

std::string defaultDeploymentFile() {
    std::filesystem::path assets(eng::FileUtils::instance().assetsDir());
    // Taking the parent twice counts on a trailing slash: "/g/assets/" becomes "/g/assets", then
    // "/g", which gives "/g/config/deployment.ini".
    return (assets.parent_path().parent_path() / "config" / "deployment.ini").lexically_normal().string();
}

std::unique_ptr<eng::Application> createClientApplication(const CommandLine& options, std::string& error) {
    const std::string path = options.configFile.empty() ? defaultDeploymentFile() : options.configFile;
    std::optional<DeploymentSettings> settings = DeploymentSettings::load(path, error);
    if (!settings) {
        return nullptr;
    }
    DeploymentSettings::install(*settings);
    return std::make_unique<ClientApplication>();
}

std::unique_ptr<eng::DesktopNativeCalls> createDesktopHost(const CommandLine& options) {
    const DeploymentSettings* deployment = DeploymentSettings::installed();
    if (deployment == nullptr) {
        return nullptr;
    }
    eng::DesktopPlatformSettings settings;
    settings.signIn.apiBase = deployment->weChatApiBase;
    settings.signIn.appId = deployment->weChatAppId;
    settings.signIn.appSecret = deployment->weChatAppSecret;
    settings.signIn.playerName = options.player;
    return std::make_unique<eng::DesktopNativeCalls>(std::move(settings));
}
