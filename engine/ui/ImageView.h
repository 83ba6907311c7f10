#pragma once

#include "engine/nodes/NineSliceSprite.h"
#include "engine/ui/Widget.h"

#include <string>

// A widget that shows one picture (a sprite-frame name or a file), stretched
// to its content size. Loading a picture gives the widget the picture's size;
// a size set afterwards stretches it, nine-sliced when scale9 is on.
namespace eng {

class ImageView : public Widget {
public:
    static ImageView* create();
    // An image view of the picture; a missing picture leaves it empty (logged).
    static ImageView* create(const std::string& picture);
    ~ImageView() override;
    const char* typeName() const override { return "ImageView"; }

    // False (logged, nothing shown) when the picture is missing.
    bool loadTexture(const std::string& picture);
    // The name last loaded, also when it was missing.
    const std::string& getPictureName() const { return m_pictureName; }
    bool hasPicture() const { return m_picture->getFrame() != nullptr; }

    void setScale9Enabled(bool enabled) { m_picture->setSlicingEnabled(enabled); }
    bool isScale9Enabled() const { return m_picture->isSlicingEnabled(); }
    void setCapInsets(const Rect& insets) { m_picture->setCapInsets(insets); }
    void setFlippedX(bool flipped) { m_picture->setFlippedX(flipped); }
    void setFlippedY(bool flipped) { m_picture->setFlippedY(flipped); }
    bool isFlippedX() const { return m_picture->isFlippedX(); }
    bool isFlippedY() const { return m_picture->isFlippedY(); }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    ImageView() = default;
    bool init() override;

private:
    NineSliceSprite* m_picture = nullptr;  // retained, drawn as a part
    std::string m_pictureName;
};

}  // namespace eng
