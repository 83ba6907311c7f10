#include "app/ClientFactory.h"

#include "engine/services/FileUtils.h"
#include "net/DeploymentSettings.h"
#include "shell/ClientApplication.h"

#include <filesystem>

std::string defaultDeploymentFile() {
    std::filesystem::path assets(eng::FileUtils::instance().assetsDir());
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
