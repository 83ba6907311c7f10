#pragma once

#include "engine/nodes/NineSliceSprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <string>

// A push button: a normal, a pressed and a disabled picture, and a title.
// While a finger is on it, it shows its pressed picture (the normal one when
// it has none), tinted with the pressed tint, and zoomed about its centre
// when the pressed action is on. Disabled, it shows the disabled picture, or
// the normal one in the engine's grey when it has none; a button that is not
// bright is grey too. The pictures take the button's size, nine-sliced when
// scale9 is on; loading the normal picture gives the button its size. The
// title is centred vertically and aligned horizontally inside the button.
// Touch is on for a new button.
namespace eng {

class Button : public Widget {
public:
    static Button* create();
    // Pictures are sprite-frame names or files; empty names are left out and
    // missing ones logged.
    static Button* create(const std::string& normal, const std::string& pressed = {},
                          const std::string& disabled = {});
    ~Button() override;
    const char* typeName() const override { return "Button"; }

    // Each false (logged) when the picture is missing; an empty name removes it.
    bool loadTextureNormal(const std::string& picture);
    bool loadTexturePressed(const std::string& picture);
    bool loadTextureDisabled(const std::string& picture);
    const std::string& getNormalPictureName() const { return m_normalName; }
    // The pictures as drawn (null when not loaded); their own colour and
    // opacity tint what the button draws of them.
    NineSliceSprite* getNormalRenderer() const { return m_normal; }
    NineSliceSprite* getPressedRenderer() const { return m_pressed; }
    NineSliceSprite* getDisabledRenderer() const { return m_disabled; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);

    // Zoom on press; the scale added while pressed (0.1: 110 %).
    void setPressedActionEnabled(bool enabled) { m_zoomOnPress = enabled; }
    bool isPressedActionEnabled() const { return m_zoomOnPress; }
    void setZoomScale(float scale) { m_zoomScale = scale; }
    float getZoomScale() const { return m_zoomScale; }
    // The tint of the pressed look (white: none).
    void setPressedTint(Color3B tint) { m_pressedTint = tint; }
    Color3B getPressedTint() const { return m_pressedTint; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontName(const std::string& fontName);
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const;
    void setTitleAlignment(TextHAlignment alignment);
    void enableTitleOutline(Color4B color, int width);
    // The title's text widget (drawn by the button, not a child), made on first use.
    Text* getTitleRenderer();

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    Button() = default;
    bool init() override;

private:
    bool loadPicture(NineSliceSprite*& slot, const std::string& picture);
    // The picture shown now and its tint.
    NineSliceSprite* currentPicture(Color3B& tint) const;

    NineSliceSprite* m_normal = nullptr;  // retained, drawn as parts; null when not loaded
    NineSliceSprite* m_pressed = nullptr;
    NineSliceSprite* m_disabled = nullptr;
    Text* m_title = nullptr;  // retained, drawn as a part; null until a title is set
    std::string m_normalName;
    bool m_scale9 = false;
    Rect m_capInsets;
    bool m_zoomOnPress = false;
    float m_zoomScale = 0.1f;
    Color3B m_pressedTint{255, 255, 255};
    TextHAlignment m_titleAlignment = TextHAlignment::Center;
};

}  // namespace eng
