/*
 * Sets up an SDL software renderer over an RGBA surface that the object owns, and leaves the
 * drawing to SdlRenderer. create() makes the surface before the renderer that draws into it, and
 * the destructor takes them down in reverse.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace eng {

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(Size designSize, int pixelWidth,
                                                             int pixelHeight) {
    if (pixelWidth < 1 || pixelHeight < 1 || designSize.width <= 0 || designSize.height <= 0) {
        eng::log("OffscreenRenderer: bad size %dx%d pixels for %gx%g points", pixelWidth, pixelHeight,
                 static_cast<double>(designSize.width), static_cast<double>(designSize.height));
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        eng::log("OffscreenRenderer: cannot create a %dx%d surface: %s", pixelWidth, pixelHeight,
                 SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        eng::log("OffscreenRenderer: cannot create a software renderer: %s", SDL_GetError());
        // No object owns the surface yet, so this path has to free it.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer(renderer, surface, designSize));
}

OffscreenRenderer::OffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize)
    : SdlRenderer(renderer, designSize), m_surface(surface) {}

OffscreenRenderer::~OffscreenRenderer() {
    // The base destructor runs only after this body, when the surface is already freed. Destroying
    // the renderer here keeps the order right, and the base's own call then finds a null pointer
    // and does nothing.
    destroyRenderer();
    SDL_FreeSurface(m_surface);
}

}  // namespace eng
