#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <string>

// One choice of a Menu, shown with one of three pictures: normal, selected
// (while a finger is on it) and disabled. Its content size is the normal
// picture's. The menu calls activate() when a finger lifts over it.
namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* item)>;

    // Pictures are sprite-frame names or files; an empty selected or disabled
    // name shows the normal picture. Null when the normal picture is missing.
    static MenuItem* create(const std::string& normal, const std::string& selected = {},
                            const std::string& disabled = {}, Callback callback = {});
    ~MenuItem() override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    // Called by the menu; overrides call the base.
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    // Runs the callback when the item is enabled.
    virtual void activate();

    // The picture shown now.
    Sprite* currentPicture() const;
    void draw(Renderer& renderer, const Affine& world) override;

protected:
    MenuItem() = default;

private:
    Sprite* m_normal = nullptr;           // retained; drawn by the item, not a child
    Sprite* m_selectedPicture = nullptr;  // retained, may be null
    Sprite* m_disabled = nullptr;         // retained, may be null
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

}  // namespace eng
