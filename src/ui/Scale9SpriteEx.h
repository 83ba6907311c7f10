#pragma once

#include "engine/nodes/NineSliceSprite.h"

#include <string>

// The nine-slice sprite of "Widget9Sprite" templates and of edit-box backgrounds.
class Scale9SpriteEx : public eng::NineSliceSprite {
public:
    // Null when the picture cannot be loaded.
    static Scale9SpriteEx* create(const std::string& file);

protected:
    Scale9SpriteEx() = default;
};
