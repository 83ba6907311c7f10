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
    if (m_label != nullptr) {
        m_label->release();
    }
    if (m_outline != nullptr) {
        m_outline->release();
    }
}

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

void Text::fitContent() {
    if (m_outline != nullptr) {
        m_outline->setString(m_label->getString());
        m_outline->setFontName(m_label->getFontName());
        m_outline->setFontSize(m_label->getFontSize());
        m_outline->setDimensions(m_label->getDimensions());
        m_outline->setHorizontalAlignment(m_label->getHorizontalAlignment());
        m_outline->setVerticalAlignment(m_label->getVerticalAlignment());
    }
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

Size Text::textSize() const {
    return m_label->getContentSize();
}

void Text::enableOutline(Color4B color, int width) {
    m_outlineColor = color;
    m_outlineWidth = width > 0 ? width : 0;
    if (m_outlineWidth == 0) {
        if (m_outline != nullptr) {
            m_outline->release();
            m_outline = nullptr;
        }
        return;
    }
    if (m_outline == nullptr) {
        m_outline = LabelTTF::create("", "", kDefaultFontSize);
        if (m_outline == nullptr) {
            return;
        }
        m_outline->retain();
    }
    m_outline->setTextColor({color.r, color.g, color.b, 255});
    fitContent();
}

void Text::draw(Renderer& renderer, const Affine& world) {
    if (m_outline != nullptr) {
        float d = static_cast<float>(m_outlineWidth);
        const Vec2 offsets[] = {{0, d}, {0, -d}, {d, 0}, {-d, 0}};
        for (Vec2 offset : offsets) {
            m_outline->setPosition(offset);
            drawPart(m_outline, renderer, world, {}, m_outlineColor.a);
        }
    }
    drawPart(m_label, renderer, world);
}

}  // namespace eng
