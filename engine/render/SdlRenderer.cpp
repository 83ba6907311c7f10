/*
 * Draws triangles through an SDL_Renderer, turning world points with y upwards into output pixels
 * with y downwards. beginFrame() refreshes the scale, drops old clips and clears the target;
 * drawTriangles() and the clip calls then work from that scale and the clip stack. endFrame()
 * serves the captures queued by captureScreen(), so it has to come after the frame's last drawing
 * call.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
    }
    // A value matched by no case above blends like Alpha.
    return SDL_BLENDMODE_BLEND;
}

// SDL's software renderer draws two triangles that form an axis-aligned
// rectangle as a plain (possibly mirrored) copy of the texture rectangle,
// which loses a quarter turn between the positions and the texture
// coordinates: a sprite turned by 90 degrees would show its picture unturned.
// True when an edge of the first triangle runs along one axis on screen and
// along the other in the texture.
bool swapsAxes(const SDL_Vertex* v, int vertexCount, const int* indices) {
    for (int i = 0; i < 3; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            return false;  // SDL refuses the call anyway
        }
    }
    auto same = [](float p, float q) { return std::fabs(p - q) < 1e-3f; };
    auto swapped = [&](int from, int to) {
        const SDL_Vertex& a = v[indices[from]];
        const SDL_Vertex& b = v[indices[to]];
        // Positions (0,0), (10,0) with texture points (0,1), (0,0) are swapped: y is constant on
        // screen but changes in the texture. With texture points (0,1), (1,1) they are not.
        return (same(a.position.x, b.position.x) && !same(a.tex_coord.x, b.tex_coord.x)) ||
               (same(a.position.y, b.position.y) && !same(a.tex_coord.y, b.tex_coord.y));
    };
    // Two edges are enough: at most one of them is the rectangle's diagonal, so the other runs
    // along an axis.
    return swapped(0, 1) || swapped(1, 2);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize)
    : m_renderer(renderer), m_designSize(designSize) {
    refreshOutputSize();
}

SdlRenderer::~SdlRenderer() {
    destroyRenderer();
}

void SdlRenderer::destroyRenderer() {
    if (m_renderer == nullptr) {
        return;
    }
    // Textures drop what they hold for this renderer first, because SDL_DestroyRenderer also
    // destroys the textures made with it. Clearing the pointer afterwards lets a subclass call
    // this ahead of the base destructor.
    Texture::forgetRenderer(m_renderer);
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
}

void SdlRenderer::refreshOutputSize() {
    SDL_GetRendererOutputSize(m_renderer, &m_pixelWidth, &m_pixelHeight);
    // Pixels per design unit: 1600 pixels across a design width of 800 give 2. A design size of
    // zero falls back to 1 instead of dividing by zero.
    m_scaleX = m_designSize.width > 0 ? static_cast<float>(m_pixelWidth) / m_designSize.width : 1.0f;
    m_scaleY = m_designSize.height > 0 ? static_cast<float>(m_pixelHeight) / m_designSize.height : 1.0f;
}

void SdlRenderer::beginFrame(Color4B background) {
    // The output may have been resized since the last frame, so the scale is taken anew before
    // anything is drawn.
    refreshOutputSize();
    m_clips.clear();
    applyClip();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::endFrame() {
    if (m_captures.empty()) {
        return;
    }
    std::vector<PendingCapture> captures;
    // The queue is emptied before the callbacks run, so a callback may call captureScreen() again:
    // its request waits for the next endFrame() and does not disturb this loop.
    captures.swap(m_captures);
    std::unique_ptr<Image> frame = readPixels();
    for (PendingCapture& capture : captures) {
        // One read serves all queued captures. If it fails, each callback still runs, with false.
        bool ok = frame != nullptr && frame->savePng(capture.path);
        if (capture.callback) {
            capture.callback(ok, capture.path);
        }
    }
}

void SdlRenderer::captureScreen(const std::string& path, CaptureCallback callback) {
    m_captures.push_back({path, std::move(callback)});
}

std::unique_ptr<Image> SdlRenderer::readPixels() const {
    // Uses the size from the last refreshOutputSize(), so the buffer matches the frame that was
    // drawn.
    std::unique_ptr<Image> image = Image::create(m_pixelWidth, m_pixelHeight);
    if (image == nullptr) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels(), image->pitch()) !=
        0) {
        eng::log("SdlRenderer: cannot read the frame's pixels: %s", SDL_GetError());
        return nullptr;
    }
    return image;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || (!m_clips.empty() && m_clips.back().empty())) {
        return;
    }
    // Fully transparent geometry leaves no trace when blended. Skipping it
    // also spares SDL's software renderer, which read past a tiny picture
    // stretched over the whole screen (the waiting overlay's touch blocker)
    // and crashed.
    if (blend != BlendMode::None &&
        std::all_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.color.a == 0; })) {
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture != nullptr) {
        sdlTexture = texture->sdlTexture(m_renderer);
        // Without its SDL texture the geometry is skipped; passing null on would draw it as plain
        // coloured triangles.
        if (sdlTexture == nullptr) {
            return;
        }
        // SDL_RenderGeometry takes the blend mode from the texture when there is one, and from the
        // renderer's draw state otherwise.
        SDL_SetTextureBlendMode(sdlTexture, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
    }
    // The member buffer keeps its capacity between calls, which saves an allocation per draw.
    m_vertices.resize(static_cast<size_t>(vertexCount));
    float height = m_designSize.height;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& in = vertices[i];
        SDL_Vertex& out = m_vertices[static_cast<size_t>(i)];
        // Flips y: with a design height of 600 and a scale of 2, y = 100 lands on pixel row (600 -
        // 100) * 2 = 1000.
        out.position = {in.position.x * m_scaleX, (height - in.position.y) * m_scaleY};
        out.color = {in.color.r, in.color.g, in.color.b, in.color.a};
        out.tex_coord = {in.uv.x, in.uv.y};
    }
    int result = 0;
    if (sdlTexture != nullptr && indexCount == 6 && swapsAxes(m_vertices.data(), vertexCount, indices)) {
        // One triangle per call keeps SDL from recognising a rectangle. The single | issues both
        // calls even if the first one fails.
        result = SDL_RenderGeometry(m_renderer, sdlTexture, m_vertices.data(), vertexCount, indices, 3) |
                 SDL_RenderGeometry(m_renderer, sdlTexture, m_vertices.data(), vertexCount, indices + 3, 3);
    } else {
        result =
            SDL_RenderGeometry(m_renderer, sdlTexture, m_vertices.data(), vertexCount, indices, indexCount);
    }
    if (result != 0 && !m_drawFailureLogged) {
        eng::log("SdlRenderer: triangles not drawn (logged once): %s", SDL_GetError());
        m_drawFailureLogged = true;
    }
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    float height = m_designSize.height;
    // The flip makes maxY the top edge. Rounding outwards keeps partly covered pixels: at scale
    // 1.5, x from 1 to 5 becomes 1.5 to 7.5, hence 1 to 8.
    PixelClip clip{static_cast<int>(std::floor(worldRect.minX() * m_scaleX)),
                   static_cast<int>(std::floor((height - worldRect.maxY()) * m_scaleY)),
                   static_cast<int>(std::ceil(worldRect.maxX() * m_scaleX)),
                   static_cast<int>(std::ceil((height - worldRect.minY()) * m_scaleY))};
    if (!m_clips.empty()) {
        const PixelClip& outer = m_clips.back();
        // Each entry is already cut to the ones below it, so the top alone is the effective clip.
        // Disjoint spans cross over: 0 to 100 with 150 to 200 gives x0 = 150 and x1 = 100.
        clip = {std::max(clip.x0, outer.x0), std::max(clip.y0, outer.y0), std::min(clip.x1, outer.x1),
                std::min(clip.y1, outer.y1)};
    }
    // An empty clip is pushed too, so that each popClip() still removes its own entry.
    m_clips.push_back(clip);
    applyClip();
}

void SdlRenderer::popClip() {
    if (m_clips.empty()) {
        eng::log("SdlRenderer: popClip without a matching pushClip");
        return;
    }
    m_clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const PixelClip& clip = m_clips.back();
    if (clip.empty()) {
        // SDL keeps the clip rectangle it had before.
        return;  // drawTriangles draws nothing under an empty clip
    }
    SDL_Rect rect{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace eng
