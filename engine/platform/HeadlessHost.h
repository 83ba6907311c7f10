#pragma once

#include "engine/platform/Host.h"
#include "engine/platform/RunLimits.h"
#include "engine/render/OffscreenRenderer.h"

#include <memory>

// The host without a display: frames render offscreen and advance only when
// the caller steps them, each by a chosen duration, so tests and the
// automation driver get the same frames every run. Touches, keys, text and
// the background/foreground events come from the caller too.
namespace eng {

class HeadlessHost final : public Host {
public:
    // The offscreen surface has the application's window size in pixels; null
    // (and a log line) when it cannot be made.
    static std::unique_ptr<HeadlessHost> create(Application& app);
    ~HeadlessHost() override;

    // Launches `app` and runs `limits.frames` frames (at least 1) of 1/60 s,
    // writing the last one to `limits.screenshot` when given; with a driver,
    // frames of 1/60 s until the driver ends the run. The program's exit
    // status (0 when it ran, 1 when launch or screenshot failed, the
    // driver's status with a driver).
    static int run(Application& app, const RunLimits& limits);

    // Calls the launch callback; false when the application refuses.
    bool launch() { return Host::launch(); }
    // Runs up to `frames` frames of `dt` seconds each, fewer when the
    // Director is told to end; returns how many ran.
    int step(int frames, float dt = 1.0f / 60.0f);
    void enterBackground() { send(simpleEvent(HostEvent::Kind::Background)); }
    void enterForeground() { send(simpleEvent(HostEvent::Kind::Foreground)); }

    OffscreenRenderer& renderer() { return *m_renderer; }

private:
    HeadlessHost(Application& app, std::unique_ptr<OffscreenRenderer> renderer);
    int runDriven(FrameDriver& driver);
    static HostEvent simpleEvent(HostEvent::Kind kind);

    std::unique_ptr<OffscreenRenderer> m_renderer;
};

}  // namespace eng
