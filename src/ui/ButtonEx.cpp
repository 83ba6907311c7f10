/*
 * Builds a button from up to three pictures and can reuse the normal picture as the pressed one.
 */
#include "ui/ButtonEx.h"

ButtonEx* ButtonEx::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                           TextureResType) {
    auto* button = new ButtonEx();
    if (!button->init()) {
        return eng::finishCreate(button, false);
    }
    if (!normal.empty()) {
        button->loadTextureNormal(normal);
    }
    if (!pressed.empty()) {
        button->loadTexturePressed(pressed);
    }
    if (!disabled.empty()) {
        button->loadTextureDisabled(disabled);
    }
    return eng::finishCreate(button, true);
}

void ButtonEx::setPressColor(eng::Color3B colour) {
    // Takes the normal picture's name at the time of the call, so load that picture first; a
    // pressed picture set earlier is replaced.
    loadTexturePressed(getNormalPictureName());
    setPressedTint(colour);
}

void ButtonEx::setActionPress(bool flag) {
    loadTexturePressed(getNormalPictureName());
    setPressedActionEnabled(flag);
}
