#pragma once

#include "engine/platform/Host.h"
#include "engine/platform/RunLimits.h"

#include <cstdint>

// The desktop host: an SDL window whose frame loop runs in real time (each
// frame steps the scene by the time since the last one), with the mouse and
// fingers as touches, the keyboard and text input as key and text events,
// minimise/restore and SIGTSTP/SIGCONT as background/foreground.
namespace eng {

class WindowHost final : public Host {
public:
    // Opens the window, launches `app` and runs until the end; the exit status
    // of the program (0 when it ran, 1 when the window or the launch failed).
    static int run(Application& app, const RunLimits& limits = {});

private:
    explicit WindowHost(Application& app) : Host(app) {}
    int loop(const RunLimits& limits);
    // Shows or hides the on-screen keyboard (starts or stops SDL text input) as edit boxes want.
    void updateTextInput();
    // Keeps to the Director's animation interval where vsync does not (no vsync, a faster display).
    void waitForNextFrame(uint64_t frameStart);
};

}  // namespace eng
