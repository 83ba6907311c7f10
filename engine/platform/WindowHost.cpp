#include "engine/platform/WindowHost.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FrameDriver.h"
#include "engine/platform/LifecycleSignals.h"
#include "engine/platform/SdlEventTranslator.h"
#include "engine/render/WindowRenderer.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace eng {
namespace {

// SDL before the window, in an order that undoes itself.
struct SdlVideo {
    bool ok = false;
    SdlVideo() {
        // One finger is one touch: no mouse events made up from fingers.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // Scaled pictures in a window are smoothed; offscreen frames stay exact.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!ok) {
            eng::log("WindowHost: no video: %s", SDL_GetError());
        }
    }
    ~SdlVideo() {
        if (ok) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        SDL_ResetHint(SDL_HINT_TOUCH_MOUSE_EVENTS);
    }
};

// Without a display SDL falls back to its offscreen driver: a window nobody
// sees that would run until killed. Only a driver asked for by name (tests
// set "dummy") may be one without a screen.
bool noScreenUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    bool screenless =
        driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return screenless && SDL_getenv("SDL_VIDEODRIVER") == nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the leak check runs at exit, after SDL has unloaded
// the GL driver (Mesa's *_dri.so): the driver's own allocations, still held
// by its globals, would then look leaked. Keeping the driver mapped until
// exit leaves them reachable, as they are in a plain build.
void keepGraphicsDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (path.size() > 7 && path.substr(path.size() - 7) == "_dri.so") {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void keepGraphicsDriversLoaded() {}
#endif

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

}  // namespace

void WindowHost::updateTextInput() {
    bool wanted = Director::instance().getEventDispatcher().isTextInputWanted();
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
        wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    }
}

void WindowHost::waitForNextFrame(uint64_t frameStart) {
    double interval = Director::instance().getAnimationInterval();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < interval && !isInBackground()) {
        SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
}

int WindowHost::run(Application& app, const RunLimits& limits) {
    WindowHost host(app);
    return host.loop(limits);
}

int WindowHost::loop(const RunLimits& limits) {
    SdlVideo video;
    if (!video.ok) {
        return 1;
    }
    if (noScreenUnasked()) {
        eng::log("WindowHost: no display to open a window on (SDL video driver \"%s\")",
                 SDL_GetCurrentVideoDriver());
        return 1;
    }
    WindowConfig config = application().windowConfig();
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(std::lround(config.windowSize.width)),
                         static_cast<int>(std::lround(config.windowSize.height)),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window == nullptr) {
        eng::log("WindowHost: cannot open a window: %s", SDL_GetError());
        return 1;
    }
    std::unique_ptr<WindowRenderer> renderer = WindowRenderer::create(window.get(), config.designSize);
    if (renderer == nullptr) {
        return 1;
    }
    keepGraphicsDriversLoaded();
    setRenderer(renderer.get());
    SdlEventTranslator translator(config.designSize, config.windowSize);
    LifecycleSignals signals;
    SDL_StopTextInput();  // SDL starts with text input on; edit boxes ask for it

    int status = launch() ? 0 : 1;
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = status == 0;
    bool driverDone = false;
    while (running && !shouldEnd()) {
        for (LifecycleSignals::Event e = signals.poll(); e != LifecycleSignals::Event::None;
             e = signals.poll()) {
            HostEvent event;
            event.kind = e == LifecycleSignals::Event::Background ? HostEvent::Kind::Background
                                                                  : HostEvent::Kind::Foreground;
            handle(event);
            if (e == LifecycleSignals::Event::Background) {
                signals.suspend();
                last = SDL_GetPerformanceCounter();  // the stopped time is no frame time
            }
        }
        SDL_Event sdlEvent;
        // In the background nothing is drawn and the scene steps at a slower pace.
        bool got =
            isInBackground() ? SDL_WaitEventTimeout(&sdlEvent, 100) != 0 : SDL_PollEvent(&sdlEvent) != 0;
        while (got && running) {
            if (std::optional<HostEvent> event = translator.translate(sdlEvent)) {
                running = handle(*event);
            }
            got = SDL_PollEvent(&sdlEvent) != 0;
        }
        if (!running) {
            break;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        if (limits.driver != nullptr && !limits.driver->beforeFrame(*this, dt)) {
            driverDone = true;
            break;
        }
        updateTextInput();
        bool lastFrame = limits.driver == nullptr && limits.frames > 0 && frameCount() + 1 >= limits.frames;
        if (lastFrame && !limits.screenshot.empty()) {
            captureFinalFrame(limits.screenshot, status);
        }
        if (runFrame(dt)) {
            renderer->present();
        }
        running = !lastFrame;
        waitForNextFrame(now);
    }
    checkFinalFrame(status);
    setRenderer(nullptr);
    if (limits.driver == nullptr || status != 0) {
        return status;
    }
    if (!driverDone) {
        limits.driver->endedEarly();
    }
    return limits.driver->status();
}

}  // namespace eng
