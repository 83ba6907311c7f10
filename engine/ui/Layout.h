#pragma once

#include "engine/nodes/NineSliceSprite.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"

#include <string>

// A container widget with an optional background (a solid colour, a
// picture stretched or nine-sliced to its size, or both, the picture on top)
// that can clip its children to its rectangle. Clipping also hides the
// clipped-away parts of its descendants from touch.
namespace eng {

class Layout : public Widget {
public:
    static Layout* create();
    ~Layout() override;
    const char* typeName() const override { return "Layout"; }

    void setBackgroundColor(Color3B color, uint8_t opacity = 255);
    void setBackgroundColorOpacity(uint8_t opacity);
    bool hasBackgroundColor() const { return m_colorLayer != nullptr; }
    Color3B getBackgroundColor() const { return m_backgroundColor; }
    uint8_t getBackgroundColorOpacity() const { return m_backgroundOpacity; }
    // False (logged) when the picture is missing; the layout keeps no picture then.
    bool setBackgroundPicture(const std::string& picture);
    bool hasBackgroundPicture() const { return m_picture != nullptr; }
    void setBackgroundPictureScale9(bool enabled);
    void setBackgroundPictureCapInsets(const Rect& insets);
    // No colour, no picture.
    void removeBackground();

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }
    bool clipsChildren() const override { return m_clipping; }

    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    void draw(Renderer& renderer, const Affine& world) override;

protected:
    Layout() = default;

private:
    LayerColor* m_colorLayer = nullptr;  // retained, drawn as a part
    Color3B m_backgroundColor;
    uint8_t m_backgroundOpacity = 255;
    NineSliceSprite* m_picture = nullptr;  // retained, drawn as a part
    bool m_scale9 = false;
    Rect m_capInsets;
    bool m_clipping = false;
};

}  // namespace eng
