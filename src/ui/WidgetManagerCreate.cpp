#include "ui/WidgetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nodes/ClipNode.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "ui/AnimationWidget.h"
#include "ui/ColorTxt.h"
#include "ui/LabelAtlasAction.h"
#include "ui/MaskSprite.h"
#include "ui/WidgetFun.h"

#include <map>

namespace {

// A picture that is missing or not named shows the error picture, so that a
// broken skin is visible on screen.
constexpr const char* kErrorPicture = "public/Error.png";

template <class T>
const T& as(const WidgetInfo* info) {
    return static_cast<const T&>(*info);
}

}  // namespace

WidgetManager::Creator WidgetManager::creator(std::string_view type) {
    static const std::map<std::string, Creator, std::less<>> table = {
        {"WidgetNode", &WidgetManager::createWidgetNode},
        {"WidgetNodeUI", &WidgetManager::createWidgetNodeUI},
        {"WidgetClipper", &WidgetManager::createWidgetClipper},
        {"WidgetImagic", &WidgetManager::createWidgetImagic},
        {"WidgetColorTxt", &WidgetManager::createWidgetColorTxt},
        {"WidgetAnimation", &WidgetManager::createWidgetAnimation},
        {"WidgetTxtAtlas", &WidgetManager::createWidgetTxtAtlas},
        {"WidgetCheckBox", &WidgetManager::createWidgetCheckBox},
        {"WidgetProgressTimer", &WidgetManager::createWidgetProgressTimer},
        {"WidgetPanle", &WidgetManager::createWidgetPanle},
        {"WidgetSwitch_Button", &WidgetManager::createWidgetSwitch_Button},
        {"WidgetLayout", &WidgetManager::createWidgetLayout},
    };
    const auto found = table.find(type);
    return found != table.end() ? found->second : nullptr;
}

eng::Node* WidgetManager::createWidgetNode(const WidgetInfo* info) {
    (void)info;
    return eng::Node::create();
}

eng::Node* WidgetManager::createWidgetNodeUI(const WidgetInfo* info) {
    (void)info;
    return eng::Widget::create();
}

eng::Node* WidgetManager::createWidgetClipper(const WidgetInfo* info) {
    (void)info;
    return eng::ClipNode::create();
}

eng::Node* WidgetManager::createWidgetImagic(const WidgetInfo* info) {
    const auto& imagic = as<WidgetImagic>(info);
    if (imagic.usePixWidth) {
        MaskSprite* mask = MaskSprite::create(imagic.textureInfo.fileName);
        return mask != nullptr ? mask : MaskSprite::create(kErrorPicture);
    }
    eng::Sprite* sprite = WidgetFun::createSprite(imagic.textureInfo);
    return sprite != nullptr ? sprite : WidgetFun::createSprite(std::string(kErrorPicture));
}

eng::Node* WidgetManager::createWidgetColorTxt(const WidgetInfo* info) {
    (void)info;
    return ColorTxt::create();
}

eng::Node* WidgetManager::createWidgetTxtAtlas(const WidgetInfo* info) {
    const auto& atlas = as<WidgetTxtAtlas>(info);
    if (atlas.actionNum) {
        return LabelAtlasAction::create(atlas.showTxt, atlas.texture, atlas.width, atlas.height,
                                        atlas.startChar);
    }
    return eng::LabelAtlas::create(atlas.showTxt, atlas.texture, atlas.width, atlas.height, atlas.startChar);
}

eng::Node* WidgetManager::createWidgetCheckBox(const WidgetInfo* info) {
    const auto& box = as<WidgetCheckBox>(info);
    eng::CheckBox* check = eng::CheckBox::create();
    check->loadBackground(box.unSelectTexture);
    check->loadBackgroundPressed(box.selectTexture);
    check->loadCheckMark(box.selectTexture);
    check->loadBackgroundDisabled(box.selectTexture);
    check->loadCheckMarkDisabled(box.selectTexture);
    check->addEventListener(
        [this](eng::CheckBox* sender, eng::CheckBox::EventType) { CheckButtonReleaseEx(sender); });
    return check;
}

eng::Node* WidgetManager::createWidgetProgressTimer(const WidgetInfo* info) {
    return eng::ProgressTimer::create(as<WidgetProgressTimer>(info).texture);
}

eng::Node* WidgetManager::createWidgetPanle(const WidgetInfo* info) {
    const auto& panle = as<WidgetPanle>(info);
    return eng::LayerColor::create({panle.color.r, panle.color.g, panle.color.b, 255}, panle.size);
}

eng::Node* WidgetManager::createWidgetSwitch_Button(const WidgetInfo* info) {
    // The type is read from skins but has no node of its own.
    eng::log("%s: WidgetSwitch_Button templates cannot be built", info->name.c_str());
    return nullptr;
}

eng::Node* WidgetManager::createWidgetLayout(const WidgetInfo* info) {
    (void)info;
    return eng::Layout::create();
}

eng::Node* WidgetManager::createWidgetAnimation(const WidgetInfo* info) {
    (void)info;
    return AnimationWidget::createAnimation();
}
