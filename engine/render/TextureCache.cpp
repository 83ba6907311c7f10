/*
 * Maps a key to a retained texture and hands out the same pointer for repeated requests. addImage
 * resolves and normalizes a name into the key and loads only when the map has no entry. addTexture
 * files a ready texture under the caller's own key. An entry holds one reference until a remove
 * method gives it back, so callers that keep a texture must retain it themselves.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <filesystem>

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        eng::log("TextureCache: empty picture name");
        return nullptr;
    }
    std::string path = FileUtils::instance().fullPath(file);
    if (!path.empty()) {
        path = std::filesystem::path(path).lexically_normal().string();  // "a/./b.png" is "a/b.png"
    }
    if (path.empty()) {
        eng::log("TextureCache: missing picture %s (searched %s)", file.c_str(),
                 FileUtils::instance().assetsDir().c_str());
        return nullptr;
    }
    if (Texture* cached = textureForKey(path)) {
        return cached;
    }
    // A null image from a failed decode makes createWithImage return null, so both failures meet
    // in the check below.
    Texture* texture = Texture::createWithImage(Image::fromFile(path), path);
    if (texture == nullptr) {
        eng::log("TextureCache: cannot load picture %s", path.c_str());
        return nullptr;
    }
    texture->retain();
    m_textures.emplace(path, texture);
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture == nullptr) {
        return;
    }
    // Retained before the old entry goes: refiling a texture under its own key could otherwise
    // release its last reference.
    texture->retain();
    removeTextureForKey(key);
    m_textures.emplace(key, texture);
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    return found != m_textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = m_textures.find(key);
    if (found == m_textures.end()) {
        return;
    }
    Texture* texture = found->second;
    m_textures.erase(found);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture*> textures;
    // Emptying the member first means code run by a release finds no entry about to be released.
    textures.swap(m_textures);
    for (auto& [key, texture] : textures) {
        texture->release();
    }
}

}  // namespace eng
