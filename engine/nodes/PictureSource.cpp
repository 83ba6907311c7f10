#include "engine/nodes/PictureSource.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* findPicture(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrame(name)) {
        return frame;
    }
    Texture* texture = TextureCache::instance().addImage(name);
    if (texture == nullptr) {
        return nullptr;
    }
    return SpriteFrame::create(texture, {{0, 0}, texture->contentSize()});
}

}  // namespace eng
