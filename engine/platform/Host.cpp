/*
 * Drives the Director and the application for the host classes derived from it: launch first, then
 * stepped frames, with events and capture requests in between. A derived host supplies the
 * renderer through setRenderer(); without one the scene still steps but nothing is drawn.
 * g_current lets static callers reach the running host, and m_background makes repeated background
 * or foreground events harmless.
 */
#include "engine/platform/Host.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"

namespace eng {
namespace {

Host* g_current = nullptr;

TouchPhase phaseOf(HostEvent::Kind kind) {
    switch (kind) {
        case HostEvent::Kind::TouchBegan:
            return TouchPhase::Began;
        case HostEvent::Kind::TouchMoved:
            return TouchPhase::Moved;
        case HostEvent::Kind::TouchEnded:
            return TouchPhase::Ended;
        // handle() passes touch kinds and no others, so what arrives here is TouchCancelled.
        default:
            return TouchPhase::Cancelled;
    }
}

}  // namespace

Host::Host(Application& app) : m_app(app) {
    if (g_current != nullptr) {
        eng::log("Host: a second host starts while one runs; captures go to the new one");
    }
    g_current = this;
}

Host::~Host() {
    Director::instance().purge();
    // When a newer host has already taken over, destroying the older one must leave the newer one
    // registered.
    if (g_current == this) {
        g_current = nullptr;
    }
}

Host* Host::current() {
    return g_current;
}

bool Host::launch() {
    WindowConfig config = m_app.windowConfig();
    Director& director = Director::instance();
    // Both sizes are set before didFinishLaunching(), so they are in place when the application's
    // own start-up code runs.
    director.setDesignSize(config.designSize);
    // The world keeps the design size however the window is resized.
    director.setWindowSize(config.designSize);
    if (!m_app.didFinishLaunching()) {
        eng::log("Host: the application did not launch");
        return false;
    }
    return true;
}

bool Host::runFrame(float dt) {
    Director& director = Director::instance();
    // Stepping and counting come before the drawing test, so frameCount() also grows for frames
    // that are not drawn. A capture asked for during such frames waits for one that is.
    director.step(dt);
    ++m_frames;
    if (m_renderer == nullptr || director.isAnimationPaused()) {
        return false;
    }
    m_renderer->beginFrame();
    director.render(*m_renderer);
    m_renderer->endFrame();
    return true;
}

bool Host::shouldEnd() const {
    return Director::instance().isEnding();
}

bool Host::handle(const HostEvent& event) {
    EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
    switch (event.kind) {
        case HostEvent::Kind::TouchBegan:
        case HostEvent::Kind::TouchMoved:
        case HostEvent::Kind::TouchEnded:
        case HostEvent::Kind::TouchCancelled:
            dispatcher.dispatchTouch(phaseOf(event.kind), event.touchId, event.point);
            return true;
        case HostEvent::Kind::KeyPressed:
        case HostEvent::Kind::KeyReleased:
            dispatcher.dispatchKey(event.key, event.kind == HostEvent::Kind::KeyPressed);
            return true;
        case HostEvent::Kind::Text:
            dispatcher.dispatchText(event.text);
            return true;
        case HostEvent::Kind::Background:
            enterBackground();
            return true;
        case HostEvent::Kind::Foreground:
            enterForeground();
            return true;
        case HostEvent::Kind::Quit:
            // Nothing stops here: the Director is told to end, and the loops notice through
            // shouldEnd() before their next frame.
            Director::instance().end();
            return false;
    }
    return true;
}

void Host::enterBackground() {
    // The application hears of each change once: Background, Background, Foreground gives one
    // didEnterBackground() and one willEnterForeground().
    if (m_background) {
        return;
    }
    m_background = true;
    // A finger that is down now may lift while the application is away, so its end might never be
    // reported. Cancelling comes before didEnterBackground(), so the application is told after its
    // touches are closed.
    Director::instance().getEventDispatcher().cancelAllTouches();
    // The process may be killed while away: nothing set so far may be lost.
    // A failed flush logs its line; the settings stay in memory for the next one.
    (void)SettingsStore::instance().flush();
    m_app.didEnterBackground();
}

void Host::enterForeground() {
    if (!m_background) {
        return;
    }
    m_background = false;
    m_app.willEnterForeground();
}

void Host::captureFinalFrame(const std::string& path, int& status) {
    if (m_renderer == nullptr) {
        return;
    }
    // Set before the request, because the callback clears it; the other order would leave it set
    // for good if the renderer answered at once.
    m_finalCapturePending = true;
    // The callback keeps `this` and a reference to the caller's `status`, so both must stay alive
    // until the capture is written or refused. HeadlessHost::run() holds both past its last frame.
    m_renderer->captureScreen(path, [this, &status](bool ok, const std::string& written) {
        m_finalCapturePending = false;
        eng::log(ok ? "Host: wrote the screenshot %s" : "Host: could not write the screenshot %s",
                 written.c_str());
        if (!ok) {
            status = 1;
        }
    });
}

void Host::checkFinalFrame(int& status) const {
    // Still set means the callback never ran, so it had no chance to report a failure in `status`
    // itself.
    if (m_finalCapturePending) {
        eng::log("Host: no frame was drawn for the screenshot (the application stayed in the background)");
        status = 1;
    }
}

void Host::captureCurrentScreen(const std::string& file, SdlRenderer::CaptureCallback callback) {
    if (g_current != nullptr) {
        g_current->captureScreen(file, std::move(callback));
        return;
    }
    eng::log("Host: no host runs; the screen cannot be captured to \"%s\"", file.c_str());
    if (callback) {
        callback(false, file);
    }
}

void Host::captureScreen(const std::string& file, SdlRenderer::CaptureCallback callback) {
    std::string path = file;
    // An absolute path is taken as given. An empty name skips the lookup and is refused below,
    // together with names for which writablePath() returns an empty path.
    if (!file.empty() && file.front() != '/') {
        path = FileUtils::instance().writablePath(file);
    }
    if (path.empty() || m_renderer == nullptr) {
        eng::log("Host: cannot capture the screen to \"%s\"", file.c_str());
        if (callback) {
            callback(false, path);
        }
        return;
    }
    m_renderer->captureScreen(path, std::move(callback));
}

}  // namespace eng
