#pragma once

#include "engine/render/SdlRenderer.h"

#include <memory>

struct SDL_Renderer;
struct SDL_Window;

// The window backend: an accelerated SDL renderer on a window, presenting in
// step with the display (vsync) where the driver allows it. A resized window
// keeps showing the whole design size, stretched onto its new pixels.
namespace eng {

class WindowRenderer final : public SdlRenderer {
public:
    // Draws into `window` (not owned; it must outlive the renderer). Falls back
    // to SDL's software renderer when no accelerated one exists; null when none does.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window, Size designSize);

    // Shows the finished frame.
    void present();

private:
    WindowRenderer(SDL_Renderer* renderer, Size designSize) : SdlRenderer(renderer, designSize) {}
};

}  // namespace eng
