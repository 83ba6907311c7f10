/*
 * Creates the SDL renderer for a window, trying an accelerated one with vsync and then the
 * software one, and wraps it for drawing; present() shows what was drawn.
 */
#include "engine/render/WindowRenderer.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace eng {

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window, Size designSize) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        eng::log("WindowRenderer: no accelerated renderer (%s); using the software one", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        eng::log("WindowRenderer: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(renderer, designSize));
}

void WindowRenderer::present() {
    SDL_RenderPresent(sdlRenderer());
}

}  // namespace eng
