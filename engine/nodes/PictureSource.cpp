/*
 * Resolves a picture name to a sprite frame, trying the sprite-frame cache first and then wrapping
 * the whole image file as a frame. While a PictureLookupScope lives, findPicture() keeps its hits
 * in one map that nested scopes share.
 */
#include "engine/nodes/PictureSource.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <unordered_map>

namespace eng {
namespace {

// The answers of the outermost live PictureLookupScope, each frame retained; null when none lives.
std::unordered_map<std::string, SpriteFrame*>* g_remembered = nullptr;

SpriteFrame* lookUp(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(name)) {
        return frame;
    }
    Texture* texture = TextureCache::instance().addImage(name);
    if (texture == nullptr) {
        return nullptr;
    }
    return SpriteFrame::create(texture, {{0, 0}, texture->contentSize()});
}

}  // namespace

SpriteFrame* findPicture(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (g_remembered == nullptr) {
        return lookUp(name);
    }
    auto known = g_remembered->find(name);
    if (known != g_remembered->end()) {
        return known->second;
    }
    SpriteFrame* frame = lookUp(name);
    // The map holds its own reference, since an autoreleased frame could otherwise be gone before
    // the scope ends.
    if (frame != nullptr) {
        frame->retain();
        g_remembered->emplace(name, frame);
    }
    return frame;
}

PictureLookupScope::PictureLookupScope() : m_outermost(g_remembered == nullptr) {
    if (m_outermost) {
        g_remembered = new std::unordered_map<std::string, SpriteFrame*>();
    }
}

PictureLookupScope::~PictureLookupScope() {
    // An inner scope leaves the map alone, as the outermost one still uses it.
    if (!m_outermost) {
        return;
    }
    for (auto& [name, frame] : *g_remembered) {
        frame->release();
    }
    delete g_remembered;
    g_remembered = nullptr;
}

}  // namespace eng
