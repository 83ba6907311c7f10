#pragma once

#include "engine/ui/Button.h"

#include <string>

// The two-state picture button of "WidgetSelectBox" templates: each tap
// toggles between the unselected and the selected picture. The touch-down
// is reported as for any button; the lift only toggles, so no release
// reaches the widget manager, and moves and cancels report nothing.
class SelectBox : public eng::Button {
public:
    // Shows the unselected picture; null when the button cannot be initialised.
    static SelectBox* create(const std::string& unselected, const std::string& selected);

    // Toggles the state and shows the matching picture.
    void changeStatus();
    bool isSelected() const { return m_bSelected; }

protected:
    SelectBox(std::string unselected, std::string selected)
        : m_strUnselected(std::move(unselected)), m_strSelected(std::move(selected)) {}
    // Loads both pictures, so that toggling finds them cached, and shows the unselected one.
    bool init() override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onTouchCancelled(const eng::Touch& touch) override;

private:
    bool m_bSelected = false;
    std::string m_strUnselected;
    std::string m_strSelected;
};
