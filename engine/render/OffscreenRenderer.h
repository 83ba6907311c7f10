#pragma once

#include "engine/render/SdlRenderer.h"

#include <memory>

struct SDL_Surface;

// The headless backend: SDL's software renderer drawing into a surface of its
// own, so frames render, and captures write, with no display at all.
namespace eng {

class OffscreenRenderer final : public SdlRenderer {
public:
    // A surface of `pixelWidth` x `pixelHeight` showing the world of `designSize`;
    // null (and a log line) when SDL cannot make one.
    static std::unique_ptr<OffscreenRenderer> create(Size designSize, int pixelWidth, int pixelHeight);
    ~OffscreenRenderer() override;

private:
    OffscreenRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize);

    SDL_Surface* m_surface;  // owned; outlives the renderer drawing into it
};

}  // namespace eng
