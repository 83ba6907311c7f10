#pragma once

#include "engine/nodes/LabelTTF.h"
#include "engine/ui/Widget.h"

#include <string>

// A widget that shows one text in a TrueType font. Without a text area its
// content size is the rendered text's; with one, the text wraps inside the
// area and is aligned there. An outline draws the text in the outline colour
// shifted by its width in the four directions behind the text itself; a
// shadow draws the outlined text once more in the shadow colour, shifted by
// its offset, behind both.
namespace eng {

class LabelTTF;

class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 20;

    static Text* create();
    // An empty font name means the engine's default font; a zero area size means no area.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize, Size area = {},
                        TextHAlignment hAlignment = TextHAlignment::Left,
                        TextVAlignment vAlignment = TextVAlignment::Top);
    ~Text() override;
    const char* typeName() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(Color3B color);
    Color3B getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    // A zero size switches the area off.
    void setTextAreaSize(Size size);
    Size getTextAreaSize() const;

    // Width in points; 0 switches the outline off.
    void enableOutline(Color4B color, int width);
    void disableOutline() { enableOutline({}, 0); }
    int getOutlineWidth() const { return m_outlineWidth; }
    Color4B getOutlineColor() const { return m_outlineColor; }

    // Offset in points (y up), without blur; a zero offset switches the shadow off.
    void enableShadow(Color4B color, Vec2 offset);
    void disableShadow() { enableShadow({}, {}); }
    bool isShadowEnabled() const { return m_shadow != nullptr; }
    Vec2 getShadowOffset() const { return m_shadowOffset; }
    Color4B getShadowColor() const { return m_shadowColor; }

    // The size the text needs (the area's when one is set).
    Size textSize() const;

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    Text() = default;
    // Draws the text once, with every setting at hand.
    bool initWithLabel(const std::string& text, const std::string& fontName, float fontSize, Size area,
                       TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    void fitContent();
    // Gives a copy of the text (outline, shadow) the label's text and layout.
    void follow(LabelTTF* copy) const;
    // A copy in `color` kept in `slot`, made on first use; null when it cannot be made.
    LabelTTF* makeCopy(LabelTTF*& slot, Color4B color);
    static void dropCopy(LabelTTF*& slot);

    LabelTTF* m_label = nullptr;    // retained, drawn as a part
    LabelTTF* m_outline = nullptr;  // retained while an outline is on
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;
    LabelTTF* m_shadow = nullptr;  // retained while a shadow is on
    Color4B m_shadowColor{0, 0, 0, 255};
    Vec2 m_shadowOffset;
};

}  // namespace eng
