#pragma once

#include "engine/nodes/NineSliceSprite.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

// A two-state widget: a background (its pressed variant while a finger is on
// it) with a check mark on top while selected. A tap (a finger lifted over
// it) flips the state and reports the new one to the event callback before
// the touch callback hears Ended, so a handler of Ended sees the new state
// and may set another. Changes made with setSelected() are not reported.
// Disabled, it shows its disabled pictures, or the normal ones in grey.
// The background takes the widget's size; the check mark keeps its own,
// centred. Touch is on for a new check box.
namespace eng {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using EventCallback = std::function<void(CheckBox* sender, EventType type)>;

    static CheckBox* create();
    // Empty names leave that picture out; missing pictures are logged.
    static CheckBox* create(const std::string& background, const std::string& checkMark);
    ~CheckBox() override;
    const char* typeName() const override { return "CheckBox"; }

    // Each false (logged) when the picture is missing. Loading the background
    // gives the widget the picture's size.
    bool loadBackground(const std::string& picture);
    bool loadBackgroundPressed(const std::string& picture);
    bool loadCheckMark(const std::string& picture);
    bool loadBackgroundDisabled(const std::string& picture);
    bool loadCheckMarkDisabled(const std::string& picture);
    // The tint of the pressed background (white: none).
    void setPressedTint(Color3B tint) { m_pressedTint = tint; }

    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    CheckBox() = default;
    bool init() override;
    void onTouchEnded(const Touch& touch) override;

private:
    enum Part {
        kBackground,
        kBackgroundPressed,
        kCheckMark,
        kBackgroundDisabled,
        kCheckMarkDisabled,
        kPartCount
    };

    bool loadPart(Part part, const std::string& picture);
    NineSliceSprite* part(Part part) const { return m_parts[part]; }

    NineSliceSprite* m_parts[kPartCount] = {};  // retained, drawn as parts; null when not loaded
    Color3B m_pressedTint{255, 255, 255};
    bool m_selected = false;
    EventCallback m_eventCallback;
};

}  // namespace eng
