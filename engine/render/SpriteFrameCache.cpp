#include "engine/render/SpriteFrameCache.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeAllSpriteFrames();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr) {
        return;
    }
    frame->retain();
    removeSpriteFrame(name);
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
    frames.swap(m_frames);
    for (auto& [name, frame] : frames) {
        frame->release();
    }
}

}  // namespace eng
