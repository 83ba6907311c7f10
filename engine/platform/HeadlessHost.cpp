/*
 * Runs the application on an offscreen renderer, with scene time advancing by the duration passed
 * in and not by a clock. run() creates and launches the host, then either lets a driver decide
 * when to stop or steps a fixed number of frames.
 */
#include "engine/platform/HeadlessHost.h"

#include "engine/platform/FrameDriver.h"

#include <cmath>

namespace eng {

std::unique_ptr<HeadlessHost> HeadlessHost::create(Application& app) {
    WindowConfig config = app.windowConfig();
    auto renderer =
        OffscreenRenderer::create(config.designSize, static_cast<int>(std::lround(config.windowSize.width)),
                                  static_cast<int>(std::lround(config.windowSize.height)));
    if (renderer == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<HeadlessHost>(new HeadlessHost(app, std::move(renderer)));
}

int HeadlessHost::run(Application& app, const RunLimits& limits) {
    std::unique_ptr<HeadlessHost> host = create(app);
    if (host == nullptr || !host->launch()) {
        return 1;
    }
    if (limits.driver != nullptr) {
        return host->runDriven(*limits.driver);
    }
    int frames = limits.frames > 0 ? limits.frames : 1;
    int status = 0;
    // The capture must be requested before the frame it records: with 10 frames, nine run here and
    // the tenth is written; with 1, step(0) runs nothing.
    host->step(frames - 1);
    if (!limits.screenshot.empty()) {
        host->captureFinalFrame(limits.screenshot, status);
    }
    host->step(1);
    // A capture still pending after the last frame turns the status into 1.
    host->checkFinalFrame(status);
    return status;
}

int HeadlessHost::runDriven(FrameDriver& driver) {
    constexpr float kFrame = 1.0f / 60.0f;
    while (driver.beforeFrame(*this, kFrame)) {
        // Checked after beforeFrame(), since an event the driver has just sent may have told the
        // Director to end.
        if (shouldEnd()) {
            driver.endedEarly();
            break;
        }
        runFrame(kFrame);
    }
    return driver.status();
}

HeadlessHost::HeadlessHost(Application& app, std::unique_ptr<OffscreenRenderer> renderer)
    : Host(app), m_renderer(std::move(renderer)) {
    setRenderer(m_renderer.get());
}

HeadlessHost::~HeadlessHost() {
    // Runs before m_renderer is freed and before ~Host() purges the Director, so the base holds no
    // dangling renderer meanwhile.
    setRenderer(nullptr);
}

int HeadlessHost::step(int frames, float dt) {
    int ran = 0;
    for (; ran < frames && !shouldEnd(); ++ran) {
        runFrame(dt);
    }
    return ran;
}

HostEvent HeadlessHost::simpleEvent(HostEvent::Kind kind) {
    HostEvent event;
    event.kind = kind;
    return event;
}

}  // namespace eng
