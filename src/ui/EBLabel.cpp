/*
 * Keeps a label and its outline copies in step. EBEnabelOutLine builds the four child labels, and
 * the text, font size and dimension setters pass their change on to them. All of these end in
 * placeCopies, because the copies are centred on the label's current content size. A slot may be
 * null, so each loop over the copies tests for it.
 */
#include "ui/EBLabel.h"

EBLabel* EBLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                         eng::Size dimensions, eng::TextHAlignment hAlignment,
                         eng::TextVAlignment vAlignment) {
    auto* label = new EBLabel();
    return eng::finishCreate(
        label, label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

void EBLabel::EBEnabelOutLine(eng::Color4B colour, int width) {
    // Without this, a later colour change on the label would also tint the copies.
    setCascadeColorEnabled(false);
    m_iOutlineWidth = width;
    // Old copies go first, so a second call replaces the outline instead of stacking another on
    // it.
    for (eng::LabelTTF*& copy : m_kCopies) {
        if (copy != nullptr) {
            removeChild(copy);
            copy = nullptr;
        }
    }
    for (eng::LabelTTF*& copy : m_kCopies) {
        copy = eng::LabelTTF::create(getString(), getFontName(), getFontSize(), {},
                                     eng::TextHAlignment::Center, eng::TextVAlignment::Top);
        if (copy == nullptr) {
            continue;
        }
        copy->setColor({colour.r, colour.g, colour.b});
        addChild(copy, -1);
    }
    placeCopies();
}

void EBLabel::placeCopies() {
    const eng::Size size = getContentSize();
    const float d = static_cast<float>(m_iOutlineWidth);
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    // The order must match the Copy enum. For a 100 by 40 label and width 2 the copies sit at (50,
    // 22), (50, 18), (52, 20) and (48, 20).
    const std::array<eng::Vec2, 4> offsets{eng::Vec2(0, d), eng::Vec2(0, -d), eng::Vec2(d, 0),
                                           eng::Vec2(-d, 0)};
    for (size_t i = 0; i < m_kCopies.size(); ++i) {
        if (m_kCopies[i] != nullptr) {
            m_kCopies[i]->setPosition(centre + offsets[i]);
        }
    }
}

void EBLabel::setString(const std::string& text) {
    eng::LabelTTF::setString(text);
    for (eng::LabelTTF* copy : m_kCopies) {
        if (copy != nullptr) {
            copy->setString(text);
        }
    }
    placeCopies();
}

void EBLabel::setSystemFontSize(float size) {
    setFontSize(size);
    for (eng::LabelTTF* copy : m_kCopies) {
        if (copy != nullptr) {
            copy->setFontSize(size);
        }
    }
    placeCopies();
}

void EBLabel::setDimensions(eng::Size dimensions) {
    eng::LabelTTF::setDimensions(dimensions);
    for (eng::LabelTTF* copy : m_kCopies) {
        if (copy != nullptr) {
            copy->setDimensions(dimensions);
        }
    }
    placeCopies();
}
