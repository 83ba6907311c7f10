#pragma once

#include "engine/render/SpriteFrame.h"

#include <string>

// How the nodes and widgets turn a picture name into something to draw: a
// frame of the sprite-frame cache when one has that name (atlases loaded by
// the skins), otherwise the whole picture file through the texture cache.
namespace eng {

// The frame for `name`, autoreleased; null (logged by the texture cache) when
// it is neither a cached frame nor a readable picture.
SpriteFrame* findPicture(const std::string& name);

// While one lives, findPicture() answers each name it has answered before
// from memory instead of searching the files again: a layout that names one
// picture a hundred times looks it up once. Misses are asked again. Scopes
// nest (the outermost one keeps the answers). Main thread only.
class PictureLookupScope {
public:
    PictureLookupScope();
    ~PictureLookupScope();
    PictureLookupScope(const PictureLookupScope&) = delete;
    PictureLookupScope& operator=(const PictureLookupScope&) = delete;

private:
    bool m_outermost;
};

}  // namespace eng
