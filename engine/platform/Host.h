#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/HostEvent.h"
#include "engine/render/SdlRenderer.h"

#include <string>

// What the window host and the headless host share: launching the
// application on the Director, one frame (step the scene, which also polls
// HTTP through the scheduler, render it, write captures), handing host
// events to the engine's event dispatcher, and the background/foreground
// states. Going to the background flushes the settings store, then tells the
// application (whose default stops drawing; the scene keeps stepping so that
// network and timers go on). Exactly one host runs at a time; current()
// reaches it, for screen captures.
namespace eng {

class Host {
public:
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host running now; null when none is.
    static Host* current();

    // Writes the next finished frame to a PNG file. A relative name goes into
    // the writable directory (a name leaving it is refused); `callback` gets the
    // outcome and the full path once the frame is written, or at once on refusal.
    void captureScreen(const std::string& file, SdlRenderer::CaptureCallback callback);
    // The same on the host running now; with none, `callback` reports failure at once.
    static void captureCurrentScreen(const std::string& file, SdlRenderer::CaptureCallback callback);

    // Acts on an event as if the platform had produced it (a touch, a key,
    // text, background or foreground); false for a quit request.
    bool send(const HostEvent& event) { return handle(event); }

    bool isInBackground() const { return m_background; }
    // Frames stepped since the host started.
    int frameCount() const { return m_frames; }
    Application& application() const { return m_app; }

protected:
    explicit Host(Application& app);
    // Not owned; it must outlive the host's frames.
    void setRenderer(SdlRenderer* renderer) { m_renderer = renderer; }

    // Sets the Director's sizes and calls the launch callback; false when the
    // application refuses to launch. The Director's window size is the design
    // size: backends stretch the world onto the window's pixels, so scaling
    // from design to window happens once.
    bool launch();
    // Steps the scene by `dt` seconds and renders it unless the animation is
    // paused (the background); whether a frame was drawn.
    bool runFrame(float dt);
    // Acts on one event; false for a quit request.
    bool handle(const HostEvent& event);
    // Whether the main loop should end (the Director was told to end).
    bool shouldEnd() const;
    // Asks for the next drawn frame to be written to `path` as given (the
    // --screenshot option); logs the outcome and sets `status` to 1 on failure.
    void captureFinalFrame(const std::string& path, int& status);
    // Logs and fails `status` when a final capture was asked for and never written.
    void checkFinalFrame(int& status) const;

private:
    void enterBackground();
    void enterForeground();

    Application& m_app;
    SdlRenderer* m_renderer = nullptr;  // not owned
    bool m_background = false;
    int m_frames = 0;
    bool m_finalCapturePending = false;
};

}  // namespace eng
