/*
 * Starts the program: it parses the options, loads the script if there is one, sets the folders,
 * picks one of three applications and runs it in a window or headless. The application, native
 * host and automation driver are owned here and passed on as references or raw pointers, so they
 * live until the run is over. Refused options or scripts give status 2 and unreadable deployment
 * settings 1; otherwise the host's run decides the status.
 */
#include "app/ClientFactory.h"
#include "app/CommandLine.h"
#include "app/PreviewApplication.h"
#include "app/TestSceneApplication.h"
#include "automation/AutomationDriver.h"
#include "engine/core/Log.h"
#include "engine/nodes/FontLibrary.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/WindowHost.h"
#include "engine/services/FileUtils.h"
#include "engine/services/LogFile.h"
#include "engine/services/SettingsStore.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string error;
    std::optional<CommandLine> options = CommandLine::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "mahjong: %s\n\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }

    // A script is checked whole before anything starts.
    std::optional<AutomationScript> script;
    if (!options->script.empty()) {
        script = AutomationScript::load(options->script, error);
        if (!script) {
            std::fprintf(stderr, "mahjong: the script is refused:\n%s\n", error.c_str());
            return 2;
        }
    }

    // The folders come before the settings store is used below, since --data-dir is where the
    // settings are kept.
    eng::FileUtils& files = eng::FileUtils::instance();
    if (!options->assetsDir.empty()) {
        files.setAssetsDir(options->assetsDir);
    }
    if (!options->dataDir.empty()) {
        files.setWritableDir(options->dataDir);
    }
    eng::startLogFile();
    eng::FontLibrary::instance().applySettings(eng::SettingsStore::instance());

    std::unique_ptr<eng::Application> app;
    // Declared outside the branch because install gets a bare pointer; owned inside it, the host
    // would be gone before the run starts. It stays null for the test scene and the preview, which
    // need no sign-in.
    std::unique_ptr<eng::DesktopNativeCalls> nativeHost;
    if (options->testScene) {
        app = std::make_unique<TestSceneApplication>();
    } else if (!options->preview.empty()) {
        app = std::make_unique<PreviewApplication>(options->preview);
    } else {
        app = createClientApplication(*options, error);
        if (!app) {
            std::fprintf(stderr, "mahjong: %s\n", error.c_str());
            return 1;
        }
        // Has to follow createClientApplication, which installs the deployment settings this
        // reads.
        nativeHost = createDesktopHost(*options);
        eng::NativeCalls::install(nativeHost.get());
    }
    eng::RunLimits limits{options->frames, options->screenshot};
    std::unique_ptr<AutomationDriver> driver;
    if (script) {
        AutomationDriver::Options driverOptions;
        driverOptions.runLimitSeconds = options->scriptLimit;
        driver = std::make_unique<AutomationDriver>(std::move(*script), driverOptions);
        limits.driver = driver.get();
    }
    if (options->headless) {
        // Without a window to close, a headless run needs another end: a frame count or a script.
        // A driver leaves the count at 0, so the default of 60 frames does not cut the script
        // short.
        if (limits.frames == 0 && limits.driver == nullptr) {
            limits.frames = CommandLine::kDefaultHeadlessFrames;
        }
        return eng::HeadlessHost::run(*app, limits);
    }
    int status = eng::WindowHost::run(*app, limits);
    if (status != 0) {
        std::fprintf(
            stderr,
            "mahjong: the window did not run (see the log above); without a display use --headless\n");
    }
    return status;
}
