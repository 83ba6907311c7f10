#include "ui/WidgetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "ui/WidgetFun.h"

#include <map>

namespace {

// A picture that is missing or not named shows the error picture, so that a
// broken skin is visible on screen.
constexpr const char* kErrorPicture = "public/Error.png";

}  // namespace

WidgetManager::Creator WidgetManager::creator(std::string_view type) {
    static const std::map<std::string, Creator, std::less<>> table = {
        {"WidgetNode", &WidgetManager::createWidgetNode},
        {"WidgetImagic", &WidgetManager::createWidgetImagic},
        {"WidgetPanle", &WidgetManager::createWidgetPanle},
        {"WidgetSwitch_Button", &WidgetManager::createWidgetSwitch_Button},
    };
    const auto found = table.find(type);
    return found != table.end() ? found->second : nullptr;
}

eng::Node* WidgetManager::createWidgetNode(const WidgetInfo* info) {
    (void)info;
    return eng::Node::create();
}

eng::Node* WidgetManager::createWidgetImagic(const WidgetInfo* info) {
    const auto& imagic = static_cast<const WidgetImagic&>(*info);
    if (imagic.usePixWidth) {
        eng::log("%s: mask sprites are not available in this build", info->name.c_str());
        return nullptr;
    }
    eng::Sprite* sprite = WidgetFun::createSprite(imagic.textureInfo);
    return sprite != nullptr ? sprite : WidgetFun::createSprite(std::string(kErrorPicture));
}

eng::Node* WidgetManager::createWidgetPanle(const WidgetInfo* info) {
    const auto& panle = static_cast<const WidgetPanle&>(*info);
    return eng::LayerColor::create({panle.color.r, panle.color.g, panle.color.b, 255}, panle.size);
}

eng::Node* WidgetManager::createWidgetSwitch_Button(const WidgetInfo* info) {
    // The type is read from skins but has no node of its own.
    eng::log("%s: WidgetSwitch_Button templates cannot be built", info->name.c_str());
    return nullptr;
}
