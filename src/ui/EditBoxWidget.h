#pragma once

#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxDelegate.h"

#include <string>

// The text box of "WidgetEdit" templates: the engine's edit box, taking real
// keyboard input, over a nine-slice background, as its own delegate (whose
// calls do nothing here: screens read the text when they need it). It starts
// with red text, a white placeholder, at most 20 characters and font size 30;
// the template's properties override them.
class EditBoxWidget : public eng::EditBox, public eng::EditBoxDelegate {
public:
    static constexpr eng::Color3B kFontColor{255, 0, 0};
    static constexpr eng::Color3B kPlaceholderColor{255, 255, 255};
    static constexpr int kMaxLength = 20;
    static constexpr float kFontSize = 30;

    // Only the normal background is shown; null when the box cannot be initialised.
    static EditBoxWidget* create(eng::Size size, const std::string& normalBackground,
                                 const std::string& pressedBackground = {},
                                 const std::string& disabledBackground = {});

protected:
    EditBoxWidget() = default;
};
