/*
 * Creates the sprite, loading the picture only once init has succeeded.
 */
#include "ui/Scale9SpriteEx.h"

Scale9SpriteEx* Scale9SpriteEx::create(const std::string& file) {
    auto* sprite = new Scale9SpriteEx();
    return eng::finishCreate(sprite, sprite->init() && sprite->setPicture(file));
}
