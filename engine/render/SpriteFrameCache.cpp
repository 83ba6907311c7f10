/*
 * Turns atlas descriptions into named frames and holds one retain on each frame it files. Loading
 * goes from the description to a texture out of the texture cache, then entry by entry into the
 * map, where a later frame replaces an earlier one of the same name. Lookups return the stored
 * pointer without an extra retain, so a caller that needs it beyond its removal must retain it.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeAllSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& atlasFile, const std::string& imageFile) {
    std::optional<Atlas> atlas = AtlasReader::readFile(atlasFile);
    if (!atlas) {
        return false;
    }
    const std::string& picture = imageFile.empty() ? atlas->imageFile : imageFile;
    if (picture.empty()) {
        eng::log("SpriteFrameCache: %s names no picture and none was given", atlasFile.c_str());
        return false;
    }
    Texture* texture = TextureCache::instance().addImage(picture);
    if (texture == nullptr) {
        eng::log("SpriteFrameCache: no frames from %s: its picture %s is missing", atlasFile.c_str(),
                 picture.c_str());
        return false;
    }
    return addSpriteFrames(*atlas, texture, atlasFile);
}

bool SpriteFrameCache::addSpriteFrames(const Atlas& atlas, Texture* texture, const std::string& label) {
    if (texture == nullptr) {
        return false;
    }
    Size picture = texture->contentSize();
    for (const AtlasFrame& entry : atlas.frames) {
        // A rotated frame covers its size turned in the picture.
        Size covered = entry.rotated ? Size{entry.rect.size.height, entry.rect.size.width} : entry.rect.size;
        // A rotated 30x10 entry at x 95 covers 10 pixels across and ends at 105, so a picture 100
        // wide leaves it out.
        if (entry.rect.minX() + covered.width > picture.width ||
            entry.rect.minY() + covered.height > picture.height) {
            eng::log("SpriteFrameCache: %s: frame %s reaches outside its %gx%g picture; left out",
                     label.c_str(), entry.name.c_str(), static_cast<double>(picture.width),
                     static_cast<double>(picture.height));
            continue;
        }
        addSpriteFrame(
            SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset, entry.originalSize),
            entry.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    // Retained before the old entry is released: filing the same frame again under its name could
    // otherwise destroy it here.
    frame->retain();
    removeSpriteFrame(name);
    // The old entry must be gone by now, because emplace leaves an existing key untouched.
    m_frames.emplace(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto found = m_frames.find(name);
    return found != m_frames.end() ? found->second : nullptr;
}

void SpriteFrameCache::removeSpriteFrame(const std::string& name) {
    auto found = m_frames.find(name);
    if (found == m_frames.end()) {
        return;
    }
    SpriteFrame* frame = found->second;
    // Unlinked before the release, so the map never points at a destroyed frame.
    m_frames.erase(found);
    frame->release();
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture* texture) {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it->second->texture() == texture) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAllSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    // Emptied before the releases, so anything they set off finds a cache without half-released
    // entries.
    frames.swap(m_frames);
    for (auto& [name, frame] : frames) {
        frame->release();
    }
}

}  // namespace eng
