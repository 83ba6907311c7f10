/*
 * Draws a button from up to three pictures and an optional title label, which it retains itself
 * and hands to drawPart(). The loading calls fill the picture slots through one helper; slicing
 * and cap insets are also kept in the button, so they reach pictures loaded before or after they
 * are set. Setters place nothing: draw() picks the picture and tint from the widget's state and
 * positions the title afresh at each call.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/ui/UiColors.h"

namespace eng {

Button* Button::create() {
    auto* button = new Button();
    return finishCreate(button, button->init());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* button = create();
    if (button != nullptr) {
        button->loadTextureNormal(normal);
        button->loadTexturePressed(pressed);
        button->loadTextureDisabled(disabled);
    }
    return button;
}

Button::~Button() {
    for (NineSliceSprite* picture : {m_normal, m_pressed, m_disabled}) {
        if (picture != nullptr) {
            picture->release();
        }
    }
    if (m_title != nullptr) {
        m_title->release();
    }
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

// Balances the retain of the old picture before trying the new one, so after a missing name the
// slot is null and does not fall back to the former picture.
bool Button::loadPicture(NineSliceSprite*& slot, const std::string& picture) {
    if (slot != nullptr) {
        slot->release();
        slot = nullptr;
    }
    if (picture.empty()) {
        return true;
    }
    slot = NineSliceSprite::create(picture);
    if (slot == nullptr) {
        eng::log("Button %s: missing picture %s", getName().c_str(), picture.c_str());
        return false;
    }
    slot->retain();
    slot->setSlicingEnabled(m_scale9);
    slot->setCapInsets(m_capInsets);
    return true;
}

// The name is noted before loading, so getNormalPictureName() gives the requested name even when
// its picture is missing. An empty name succeeds with a null slot, hence the second test; the
// button then keeps the size it had.
bool Button::loadTextureNormal(const std::string& picture) {
    m_normalName = picture;
    if (!loadPicture(m_normal, picture)) {
        return false;
    }
    if (m_normal != nullptr) {
        setContentSize(m_normal->getContentSize());
    }
    return true;
}

bool Button::loadTexturePressed(const std::string& picture) {
    return loadPicture(m_pressed, picture);
}

bool Button::loadTextureDisabled(const std::string& picture) {
    return loadPicture(m_disabled, picture);
}

void Button::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    for (NineSliceSprite* picture : {m_normal, m_pressed, m_disabled}) {
        if (picture != nullptr) {
            picture->setSlicingEnabled(enabled);
        }
    }
}

void Button::setCapInsets(const Rect& insets) {
    m_capInsets = insets;
    for (NineSliceSprite* picture : {m_normal, m_pressed, m_disabled}) {
        if (picture != nullptr) {
            picture->setCapInsets(insets);
        }
    }
}

// ---------------------------------------------------------------- title

Text* Button::getTitleRenderer() {
    // Most buttons carry their title in their picture: no label until one is asked for.
    if (m_title == nullptr) {
        m_title = Text::create();
        m_title->retain();
    }
    return m_title;
}

void Button::setTitleText(const std::string& text) {
    getTitleRenderer()->setString(text);
}

// Reads without making the label; the static string gives the returned reference something that
// outlives the call.
const std::string& Button::getTitleText() const {
    static const std::string kNone;
    return m_title != nullptr ? m_title->getString() : kNone;
}

void Button::setTitleFontName(const std::string& fontName) {
    getTitleRenderer()->setFontName(fontName);
}

void Button::setTitleFontSize(float size) {
    getTitleRenderer()->setFontSize(size);
}

float Button::getTitleFontSize() const {
    return m_title != nullptr ? m_title->getFontSize() : Text::kDefaultFontSize;
}

void Button::setTitleColor(Color3B color) {
    getTitleRenderer()->setTextColor(color);
}

Color3B Button::getTitleColor() const {
    return m_title != nullptr ? m_title->getTextColor() : Color3B{};
}

void Button::setTitleAlignment(TextHAlignment alignment) {
    m_titleAlignment = alignment;
}

void Button::enableTitleOutline(Color4B color, int width) {
    getTitleRenderer()->enableOutline(color, width);
}

// ---------------------------------------------------------------- drawing

NineSliceSprite* Button::currentPicture(Color3B& tint) const {
    // Disabled is tested before highlighted, so a disabled button does not look pressed. The
    // pressed tint applies with or without a pressed picture, so a button that has only a normal
    // one can still show the press.
    tint = {};
    NineSliceSprite* picture = m_normal;
    if (!isEnabled()) {
        if (m_disabled != nullptr) {
            picture = m_disabled;
        } else {
            tint = kGrey;
        }
    } else if (isHighlighted()) {
        if (m_pressed != nullptr) {
            picture = m_pressed;
        }
        tint = m_pressedTint;
    }
    if (!isBright()) {
        tint = multiply(tint, kGrey);
    }
    return picture;
}

void Button::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    Affine placed = world;
    if (m_zoomOnPress && isHighlighted() && isEnabled()) {
        // Scaled about the centre.
        float zoom = 1 + m_zoomScale;
        // Scaling moves the centre and the last two values move it back. For a 100 by 40 button at
        // zoom 1.1 they are -5 and -2: the centre (50, 20) scales to (55, 22) and lands on (50,
        // 20) again.
        Affine about{zoom, 0, 0, zoom, size.width / 2 * (1 - zoom), size.height / 2 * (1 - zoom)};
        placed = world * about;
    }
    Color3B tint;
    if (NineSliceSprite* picture = currentPicture(tint)) {
        picture->setPreferredSize(size);
        drawPart(picture, renderer, placed, tint);
    }
    if (m_title == nullptr || m_title->getString().empty()) {
        return;
    }
    Size text = m_title->getContentSize();
    // A title 60 wide in a button 100 wide starts at 0, 40 or 20 for left, right and centre. One
    // 120 wide starts at -10 when centred and sticks out equally on both sides.
    float x = m_titleAlignment == TextHAlignment::Left    ? 0
              : m_titleAlignment == TextHAlignment::Right ? size.width - text.width
                                                          : (size.width - text.width) / 2;
    m_title->setPosition(x, (size.height - text.height) / 2);
    // Drawn with `placed`, so the title zooms with the picture, but it is not given the picture's
    // tint.
    drawPart(m_title, renderer, placed);
}

}  // namespace eng
