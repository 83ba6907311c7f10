/*
 * Holds up to three sprites and a callback, and picks one sprite to draw from the enabled and
 * selected flags. The menu sets the selected flag as a finger moves and calls activate() when it
 * lifts.
 */
#include "engine/nodes/MenuItem.h"

#include "engine/nodes/PictureSource.h"

namespace eng {
namespace {

// A retained sprite of the picture, or null for an empty or missing name.
Sprite* pictureSprite(const std::string& name) {
    SpriteFrame* frame = findPicture(name);
    if (frame == nullptr) {
        return nullptr;
    }
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->retain();
    return sprite;
}

}  // namespace

MenuItem* MenuItem::create(const std::string& normal, const std::string& selected,
                           const std::string& disabled, Callback callback) {
    auto* item = new MenuItem();
    item->m_normal = pictureSprite(normal);
    item->m_selectedPicture = pictureSprite(selected);
    item->m_disabled = pictureSprite(disabled);
    item->m_callback = std::move(callback);
    if (item->m_normal != nullptr) {
        item->setContentSize(item->m_normal->getContentSize());
    }
    // A missing normal picture makes creation fail; the other two may be null, as currentPicture()
    // falls back to the normal one.
    return finishCreate(item, item->m_normal != nullptr && item->init());
}

MenuItem::~MenuItem() {
    for (Sprite* sprite : {m_normal, m_selectedPicture, m_disabled}) {
        if (sprite != nullptr) {
            sprite->release();
        }
    }
}

void MenuItem::activate() {
    // Calling an empty std::function would throw, so an item without a callback does nothing.
    if (m_enabled && m_callback) {
        m_callback(this);
    }
}

Sprite* MenuItem::currentPicture() const {
    if (!m_enabled && m_disabled != nullptr) {
        return m_disabled;
    }
    // A disabled item without its own picture shows the normal one, even while selected.
    if (m_enabled && m_selected && m_selectedPicture != nullptr) {
        return m_selectedPicture;
    }
    return m_normal;
}

void MenuItem::draw(Renderer& renderer, const Affine& world) {
    Sprite* picture = currentPicture();
    if (picture == nullptr) {
        return;
    }
    // The sprites are not children and inherit nothing, so the item's colour and opacity are
    // copied before each drawing.
    picture->setColor(getDisplayedColor());
    picture->setOpacity(getDisplayedOpacity());
    picture->draw(renderer, world);
}

}  // namespace eng
