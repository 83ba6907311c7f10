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
    return SDL_BLENDMODE_BLEND;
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
    Texture::forgetRenderer(m_renderer);
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
}

void SdlRenderer::refreshOutputSize() {
    SDL_GetRendererOutputSize(m_renderer, &m_pixelWidth, &m_pixelHeight);
    m_scaleX = m_designSize.width > 0 ? static_cast<float>(m_pixelWidth) / m_designSize.width : 1.0f;
    m_scaleY = m_designSize.height > 0 ? static_cast<float>(m_pixelHeight) / m_designSize.height : 1.0f;
}

void SdlRenderer::beginFrame(Color4B background) {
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
    captures.swap(m_captures);
    std::unique_ptr<Image> frame = readPixels();
    for (PendingCapture& capture : captures) {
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
    SDL_Texture* sdlTexture = nullptr;
    if (texture != nullptr) {
        sdlTexture = texture->sdlTexture(m_renderer);
        if (sdlTexture == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(sdlTexture, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
    }
    m_vertices.resize(static_cast<size_t>(vertexCount));
    float height = m_designSize.height;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& in = vertices[i];
        SDL_Vertex& out = m_vertices[static_cast<size_t>(i)];
        out.position = {in.position.x * m_scaleX, (height - in.position.y) * m_scaleY};
        out.color = {in.color.r, in.color.g, in.color.b, in.color.a};
        out.tex_coord = {in.uv.x, in.uv.y};
    }
    if (SDL_RenderGeometry(m_renderer, sdlTexture, m_vertices.data(), vertexCount, indices, indexCount) !=
        0) {
        eng::log("SdlRenderer: triangles not drawn: %s", SDL_GetError());
    }
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    float height = m_designSize.height;
    PixelClip clip{static_cast<int>(std::floor(worldRect.minX() * m_scaleX)),
                   static_cast<int>(std::floor((height - worldRect.maxY()) * m_scaleY)),
                   static_cast<int>(std::ceil(worldRect.maxX() * m_scaleX)),
                   static_cast<int>(std::ceil((height - worldRect.minY()) * m_scaleY))};
    if (!m_clips.empty()) {
        const PixelClip& outer = m_clips.back();
        clip = {std::max(clip.x0, outer.x0), std::max(clip.y0, outer.y0), std::min(clip.x1, outer.x1),
                std::min(clip.y1, outer.y1)};
    }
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
        return;  // drawTriangles draws nothing under an empty clip
    }
    SDL_Rect rect{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace eng
