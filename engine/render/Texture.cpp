/*
 * Keeps a picture in memory and uploads it to an SDL texture the first time a renderer asks, one
 * upload per renderer. Uploads are dropped when the image is replaced, the texture dies or their
 * renderer is forgotten, and a later request makes them anew from the image.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

namespace eng {
namespace {

// Every live texture, so that a renderer going away can take its uploads back.
std::unordered_set<const Texture*>& liveTextures() {
    static std::unordered_set<const Texture*> textures;
    return textures;
}

void applyFilter(SDL_Texture* texture, TextureFilter filter) {
    SDL_SetTextureScaleMode(texture,
                            filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

}  // namespace

Texture* Texture::createWithImage(std::unique_ptr<Image> image, std::string path) {
    if (image == nullptr) {
        return nullptr;
    }
    auto* texture = new Texture(std::move(image), std::move(path));
    texture->autorelease();
    return texture;
}

Texture::Texture(std::unique_ptr<Image> image, std::string path)
    : m_image(std::move(image)), m_path(std::move(path)) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    dropSdlTextures();
    liveTextures().erase(this);
}

void Texture::setImage(std::unique_ptr<Image> image) {
    if (image == nullptr) {
        return;
    }
    // Old uploads still show the old pixels, and sdlTexture would go on returning them.
    dropSdlTextures();
    m_image = std::move(image);
    m_uploadFailed = false;
}

void Texture::setFilter(TextureFilter filter) {
    // Remembered for uploads made later; with no filter set, sdlTexture leaves SDL's default scale
    // mode.
    m_filter = filter;
    for (const Upload& upload : m_uploads) {
        applyFilter(upload.texture, filter);
    }
}

void Texture::dropSdlTextures() {
    for (const Upload& upload : m_uploads) {
        SDL_DestroyTexture(upload.texture);
    }
    m_uploads.clear();
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) const {
    for (const Upload& upload : m_uploads) {
        if (upload.renderer == renderer) {
            return upload.texture;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, m_image->surface());
    if (texture == nullptr) {
        // The failure itself is not cached: every call tries again, but only the first one logs
        // until setImage clears the flag.
        if (!m_uploadFailed) {
            eng::log("Texture: cannot upload %s (%dx%d): %s", m_path.empty() ? "a picture" : m_path.c_str(),
                     pixelWidth(), pixelHeight(), SDL_GetError());
            m_uploadFailed = true;
        }
        return nullptr;
    }
    if (m_filter) {
        applyFilter(texture, *m_filter);
    }
    m_uploads.push_back({renderer, texture});
    return texture;
}

// Call this before SDL_DestroyRenderer, which frees the renderer's textures itself and would leave
// the pointers stored here dangling.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (const Texture* texture : liveTextures()) {
        auto& uploads = texture->m_uploads;
        for (const Upload& upload : uploads) {
            if (upload.renderer == renderer) {
                SDL_DestroyTexture(upload.texture);
            }
        }
        // The entries go too, or a new renderer at the same address would be handed a destroyed
        // texture.
        uploads.erase(std::remove_if(uploads.begin(), uploads.end(),
                                     [renderer](const Upload& u) { return u.renderer == renderer; }),
                      uploads.end());
    }
}

}  // namespace eng
