#pragma once

#include "engine/nodes/LabelProtocol.h"
#include "engine/render/Sprite.h"

#include <string>

// A label of TrueType text, drawn through SDL_ttf into a texture of its own
// and shown like a sprite. With no dimensions its content size is the size of
// the rendered text (lines break at '\n' only); a width wraps the text at
// word boundaries to that width, a height fixes the box, and the text is
// placed in the box by the horizontal and vertical alignment (text taller
// than the box is cut at the box's edge). The font is named as FontLibrary
// names them. The texture is drawn again only when the text, the font, its
// size, the dimensions, an alignment or the text colour actually changed.
namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class LabelTTF : public Sprite, public LabelProtocol {
public:
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions = {}, TextHAlignment hAlignment = TextHAlignment::Left,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_text; }

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // 0 in either direction: that side follows the text.
    void setDimensions(Size dimensions);
    Size getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }
    // The colour of the glyphs themselves; the node's colour tints on top.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_textColor; }

    // How many times the text was drawn into the texture (tests, profiling).
    int getRenderCount() const { return m_renderCount; }

protected:
    LabelTTF() = default;
    // The second creation step of create(), for subclasses.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    template <typename T>
    void change(T& field, const T& value);
    void render();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Color4B m_textColor{255, 255, 255, 255};
    Texture* m_textTexture = nullptr;  // retained; the last rendering
    bool m_initialised = false;        // renders start once create() has set every field
    int m_renderCount = 0;
};

}  // namespace eng
