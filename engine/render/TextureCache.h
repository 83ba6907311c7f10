#pragma once

#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>

// The process-wide cache of pictures loaded from files, keyed by full path:
// a resource name (found through FileUtils' search paths) and the full path
// it resolves to give the same texture. Main thread only. A
// picture that is missing or does not decode yields null and one log line
// naming the path, every time it is asked for.
namespace eng {

class TextureCache {
public:
    static TextureCache& instance();
    ~TextureCache();

    // The texture of a resource name or a full path, loaded on first use; null when missing.
    Texture* addImage(const std::string& file);
    // Files a picture made in memory (a downloaded head image) under `key`; a
    // texture already filed there is replaced.
    void addTexture(const std::string& key, Texture* texture);
    // The texture filed under a full path or key; null when none is.
    Texture* textureForKey(const std::string& key) const;

    void removeTextureForKey(const std::string& key);
    // Releases every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

private:
    TextureCache() = default;

    std::unordered_map<std::string, Texture*> m_textures;  // each retained
};

}  // namespace eng
