#pragma once

#include "engine/nodes/LabelTTF.h"

#include <array>
#include <string>

// The system-font text of "WidgetTxt" templates, with an optional outline
// drawn as four copies of the text in the outline colour, shifted up, down,
// right and left by the outline width and placed behind it. The copies
// follow every change of text, font size and dimensions.
class EBLabel : public eng::LabelTTF {
public:
    enum Copy { kUp, kDown, kRight, kLeft };

    static EBLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                           eng::Size dimensions = {},
                           eng::TextHAlignment hAlignment = eng::TextHAlignment::Center,
                           eng::TextVAlignment vAlignment = eng::TextVAlignment::Top);

    // Replaces the outline: colour (its alpha is not used) and width in points.
    void EBEnabelOutLine(eng::Color4B colour, int width);
    int getOutlineWidth() const { return m_iOutlineWidth; }
    // One of the four copies, null until an outline is switched on.
    eng::LabelTTF* getOutlineCopy(Copy copy) const { return m_kCopies[copy]; }

    // setColor() colours the label's own text only: the outline turns off
    // the cascading of colour to children. These apply to the label and its copies, then re-place the copies.
    void setString(const std::string& text) override;
    void setSystemFontSize(float size);
    void setDimensions(eng::Size dimensions);

protected:
    EBLabel() = default;

private:
    void placeCopies();

    int m_iOutlineWidth = 0;
    std::array<eng::LabelTTF*, 4> m_kCopies{};  // children, in the order up, down, right, left
};
