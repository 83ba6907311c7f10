/*
 * Shows a text through up to three labels: the text itself, and copies for its outline and shadow
 * that exist only while those are on. The main label holds the text, font, area and alignment.
 * Setters that change these write to it and then call fitContent(), which brings the copies and
 * the widget's content size into line. Colours stay apart, as each copy has its own. draw() places
 * the copies anew each time and paints from back to front.
 */
#include "engine/ui/Text.h"

namespace eng {

Text* Text::create() {
    return create("", "", kDefaultFontSize);
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize, Size area,
                   TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* widget = new Text();
    return finishCreate(widget,
                        widget->initWithLabel(text, fontName, fontSize, area, hAlignment, vAlignment));
}

Text::~Text() {
    dropCopy(m_label);
    dropCopy(m_outline);
    dropCopy(m_shadow);
}

// The setters and getters use m_label without a null check, so the widget can be used only after
// this has returned true.
bool Text::initWithLabel(const std::string& text, const std::string& fontName, float fontSize, Size area,
                         TextHAlignment hAlignment, TextVAlignment vAlignment) {
    m_label = LabelTTF::create(text, fontName, fontSize, area, hAlignment, vAlignment);
    if (m_label == nullptr || !Widget::init()) {
        return false;
    }
    m_label->retain();
    setContentSize(m_label->getContentSize());
    return true;
}

// A null copy is an effect that is switched off, which lets fitContent() pass both slots
// unchecked. Colour is left out, since makeCopy() sets it.
void Text::follow(LabelTTF* copy) const {
    if (copy == nullptr) {
        return;
    }
    copy->setString(m_label->getString());
    copy->setFontName(m_label->getFontName());
    copy->setFontSize(m_label->getFontSize());
    copy->setDimensions(m_label->getDimensions());
    copy->setHorizontalAlignment(m_label->getHorizontalAlignment());
    copy->setVerticalAlignment(m_label->getVerticalAlignment());
}

// A new copy is empty until the caller runs fitContent(); an existing one is only recoloured. Its
// text colour is made opaque because draw() hands the effect's alpha to drawPart() separately.
LabelTTF* Text::makeCopy(LabelTTF*& slot, Color4B color) {
    if (slot == nullptr) {
        slot = LabelTTF::create("", "", kDefaultFontSize);
        if (slot == nullptr) {
            return nullptr;
        }
        slot->retain();
    }
    slot->setTextColor({color.r, color.g, color.b, 255});
    return slot;
}

void Text::dropCopy(LabelTTF*& slot) {
    if (slot != nullptr) {
        slot->release();
        // Null marks the effect as off for follow() and draw(), and makes a second call harmless.
        slot = nullptr;
    }
}

// Must follow every label change that can alter the text's size or layout. It overwrites a content
// size set on the widget from outside.
void Text::fitContent() {
    follow(m_outline);
    follow(m_shadow);
    setContentSize(m_label->getContentSize());
}

void Text::setString(const std::string& text) {
    m_label->setString(text);
    fitContent();
}

const std::string& Text::getString() const {
    return m_label->getString();
}

void Text::setFontName(const std::string& fontName) {
    m_label->setFontName(fontName);
    fitContent();
}

const std::string& Text::getFontName() const {
    return m_label->getFontName();
}

void Text::setFontSize(float size) {
    m_label->setFontSize(size);
    fitContent();
}

float Text::getFontSize() const {
    return m_label->getFontSize();
}

void Text::setTextColor(Color3B color) {
    // No fitContent() here: colour changes neither the size nor the copies.
    m_label->setTextColor({color.r, color.g, color.b, 255});
}

Color3B Text::getTextColor() const {
    Color4B color = m_label->getTextColor();
    return {color.r, color.g, color.b};
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_label->setHorizontalAlignment(alignment);
    fitContent();
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return m_label->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    m_label->setVerticalAlignment(alignment);
    fitContent();
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return m_label->getVerticalAlignment();
}

void Text::setTextAreaSize(Size size) {
    m_label->setDimensions(size);
    fitContent();
}

Size Text::getTextAreaSize() const {
    return m_label->getDimensions();
}

// Asks the label, so the answer holds even when the widget's own content size was set to something
// else.
Size Text::textSize() const {
    return m_label->getContentSize();
}

void Text::enableOutline(Color4B color, int width) {
    m_outlineColor = color;
    // A negative width counts as 0 and so switches the outline off.
    m_outlineWidth = width > 0 ? width : 0;
    if (m_outlineWidth == 0) {
        dropCopy(m_outline);
        return;
    }
    if (makeCopy(m_outline, color) != nullptr) {
        fitContent();
    }
}

void Text::enableShadow(Color4B color, Vec2 offset) {
    m_shadowColor = color;
    m_shadowOffset = offset;
    // Without an offset the shadow's text would lie exactly beneath the main one.
    if (offset.x == 0 && offset.y == 0) {
        dropCopy(m_shadow);
        return;
    }
    if (makeCopy(m_shadow, color) != nullptr) {
        fitContent();
    }
}

void Text::draw(Renderer& renderer, const Affine& world) {
    // The glyphs' own place, then the four outline places when there is an outline.
    const float d = static_cast<float>(m_outline != nullptr ? m_outlineWidth : 0);
    // With an outline of width 2 and a shadow offset of (3, -3), the shadow is drawn at (3, -3),
    // (3, -1), (3, -5), (5, -3) and (1, -3). Without an outline d is 0 and only the first place is
    // used.
    const Vec2 places[] = {{0, 0}, {0, d}, {0, -d}, {d, 0}, {-d, 0}};
    const int count = d > 0 ? 5 : 1;
    if (m_shadow != nullptr) {
        for (int i = 0; i < count; ++i) {
            m_shadow->setPosition(places[i] + m_shadowOffset);
            drawPart(m_shadow, renderer, world, {}, m_shadowColor.a);
        }
    }
    if (m_outline != nullptr) {
        // Starts at 1 because the label itself is drawn at place 0.
        for (int i = 1; i < count; ++i) {
            m_outline->setPosition(places[i]);
            drawPart(m_outline, renderer, world, {}, m_outlineColor.a);
        }
    }
    // Drawn last so that the text covers its outline and shadow.
    drawPart(m_label, renderer, world);
}

}  // namespace eng
