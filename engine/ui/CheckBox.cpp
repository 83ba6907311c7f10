/*
 * Keeps the pictures of a two-state box in one array indexed by Part, filled by the load calls and
 * read again at each draw. A touch that ends over the box flips the selected flag, and draw()
 * derives the whole look from that flag and the widget's enabled, bright and highlighted states.
 * No redraw call or cached look has to be kept in step with a state change.
 */
#include "engine/ui/CheckBox.h"

#include "engine/core/Log.h"
#include "engine/ui/UiColors.h"

namespace eng {

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    return finishCreate(box, box->init());
}

// loadPart() passes every name on, even an empty one, so empty names are held back here. A picture
// that fails to load leaves its slot null and the box is still returned.
CheckBox* CheckBox::create(const std::string& background, const std::string& checkMark) {
    CheckBox* box = create();
    if (box != nullptr) {
        if (!background.empty()) {
            box->loadBackground(background);
        }
        if (!checkMark.empty()) {
            box->loadCheckMark(checkMark);
        }
    }
    return box;
}

CheckBox::~CheckBox() {
    for (NineSliceSprite* sprite : m_parts) {
        if (sprite != nullptr) {
            sprite->release();
        }
    }
}

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

// The old picture is released before the new one is looked up, so a failed load empties the slot.
// Slicing is turned off because the background is stretched as a whole.
bool CheckBox::loadPart(Part which, const std::string& picture) {
    if (m_parts[which] != nullptr) {
        m_parts[which]->release();
        m_parts[which] = nullptr;
    }
    NineSliceSprite* sprite = NineSliceSprite::create(picture);
    if (sprite == nullptr) {
        eng::log("CheckBox %s: missing picture %s", getName().c_str(), picture.c_str());
        return false;
    }
    sprite->setSlicingEnabled(false);
    sprite->retain();
    m_parts[which] = sprite;
    return true;
}

bool CheckBox::loadBackground(const std::string& picture) {
    if (!loadPart(kBackground, picture)) {
        return false;
    }
    setContentSize(part(kBackground)->getContentSize());
    return true;
}

bool CheckBox::loadBackgroundPressed(const std::string& picture) {
    return loadPart(kBackgroundPressed, picture);
}

bool CheckBox::loadCheckMark(const std::string& picture) {
    return loadPart(kCheckMark, picture);
}

bool CheckBox::loadBackgroundDisabled(const std::string& picture) {
    return loadPart(kBackgroundDisabled, picture);
}

bool CheckBox::loadCheckMarkDisabled(const std::string& picture) {
    return loadPart(kCheckMarkDisabled, picture);
}

void CheckBox::onTouchEnded(const Touch& touch) {
    if (isTracking() && hitsPoint(touch.location)) {
        m_selected = !m_selected;
        if (m_eventCallback) {
            retain();
            m_eventCallback(this, m_selected ? EventType::Selected : EventType::Unselected);
            release();
        }
    }
    // Runs for every ended touch, also one that was lifted outside the box and flipped nothing.
    Widget::onTouchEnded(touch);
}

void CheckBox::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    bool enabled = isEnabled();
    bool dim = !isBright();
    NineSliceSprite* background = part(kBackground);
    Color3B backgroundTint{255, 255, 255};
    if (!enabled && part(kBackgroundDisabled) != nullptr) {
        background = part(kBackgroundDisabled);
    } else if (!enabled) {
        // Disabled without a picture for it and not bright share one flag, so the grey is
        // multiplied in once even when both hold.
        dim = true;
    } else if (isHighlighted()) {
        if (part(kBackgroundPressed) != nullptr) {
            background = part(kBackgroundPressed);
        }
        backgroundTint = m_pressedTint;
    }
    Color3B grey = dim ? kGrey : Color3B{};
    if (background != nullptr) {
        background->setPreferredSize(size);
        // The pressed tint goes on the background only; the check mark below gets just the grey.
        drawPart(background, renderer, world, multiply(backgroundTint, grey));
    }
    if (!m_selected) {
        return;
    }
    NineSliceSprite* mark =
        !enabled && part(kCheckMarkDisabled) != nullptr ? part(kCheckMarkDisabled) : part(kCheckMark);
    if (mark != nullptr) {
        Size own = mark->getContentSize();
        // The mark is centred at its own size: 24 wide in a box 40 wide, it starts at 8.
        mark->setPosition((size.width - own.width) / 2, (size.height - own.height) / 2);
        drawPart(mark, renderer, world, grey);
    }
}

}  // namespace eng
