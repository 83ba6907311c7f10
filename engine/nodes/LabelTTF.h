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
// names them. A change of the text, the font, its size, the dimensions, an
// alignment or the text colour only marks the picture out of date (the
// content size is measured at once, without drawing); the picture is drawn
// when the label is drawn or its texture is asked for, once per change.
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

    // The picture of the text, drawn first when it is out of date; null when there is nothing to show.
    Texture* getTexture() const;
    void draw(Renderer& renderer, const Affine& world) override;

protected:
    LabelTTF() = default;
    // The second creation step of create(), for subclasses.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    // Marks the picture out of date; `resize`: the content size may change with it.
    template <typename T>
    void change(T& field, const T& value, bool resize);
    // The content size the text calls for, measured without drawing when SDL_ttf allows it.
    void fitContent();
    // Draws the picture now when it is out of date.
    void refresh();
    // Draws the picture and returns the content size it calls for.
    Size render();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Color4B m_textColor{255, 255, 255, 255};
    Texture* m_textTexture = nullptr;  // retained; the last rendering
    bool m_initialised = false;        // measuring starts once create() has set every field
    bool m_stale = false;              // the texture is older than the fields
    int m_renderCount = 0;
};

}  // namespace eng
