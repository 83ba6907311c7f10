#pragma once

#include "engine/ui/Button.h"

#include <string>

// The push button of "WidgetButton" templates. Its pressed look can be
// derived from its normal picture: tinted ("AutoPress") or zoomed
// ("ActionPress").
class ButtonEx : public eng::Button {
public:
    // Where the pictures come from. The engine finds a name among the
    // sprite-frame cache's frames first and then among the files, so both
    // kinds load the same way; the skins name files.
    enum class TextureResType { Local, Plist };

    // Pictures with an empty name are left out. Null when the button cannot be initialised.
    static ButtonEx* create(const std::string& normal, const std::string& pressed = {},
                            const std::string& disabled = {}, TextureResType kind = TextureResType::Local);

    // The normal picture, tinted with colour, becomes the pressed picture.
    void setPressColor(eng::Color3B colour);
    // The normal picture becomes the pressed picture; zoom on press follows flag.
    void setActionPress(bool flag);

protected:
    ButtonEx() = default;
};
