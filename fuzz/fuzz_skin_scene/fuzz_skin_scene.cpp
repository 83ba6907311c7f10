// Arbitrary XML through the skin reader, then through the scene reader over
// the templates it registered, then every property key of the input applied
// at run time to every widget built, and a few frames stepped so that the
// scripted actions run. Self-copies, "LoadSkin" chains and deep nesting
// must end with an error, never with an exhausted stack.
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetScenceXMLparse.h"
#include "ui/WidgetSkinXMLparse.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Each widget below root, with its record's type.
void forEachWidget(eng::Node* node, const std::function<void(eng::Node*)>& function) {
    if (WidgetFun::getUserInfo(node) != nullptr) {
        function(node);
    }
    const std::vector<eng::Node*> children = node->getChildren();
    for (eng::Node* child : children) {
        forEachWidget(child, function);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    eng::Director& director = eng::Director::instance();
    director.purge();
    eng::Node* scene = eng::Node::create();
    director.runScene(scene);

    WidgetManager* manager = WidgetManager::Instance();
    manager->setEffectPlayer([](const std::string&) {});
    // Arbitrary input is mostly refused; what matters is that nothing breaks.
    (void)WidgetSkinXMLparse().parseText(xml, "fuzz-skin.xml");
    eng::Node* root = eng::Node::create();
    scene->addChild(root);
    (void)WidgetScenceXMLparse(root).parseText(xml, "fuzz-scene.xml");

    static const char* const kKeys[] = {"Pos",      "Scale",       "Visible", "ChildProperty",
                                        "UserInfo", "Stencil",     "Percent", "ShowTxt",
                                        "Frame",    "TouchEnable", "Oder",    "AddMotion"};
    forEachWidget(root, [&](eng::Node* widget) {
        for (const char* key : kKeys) {
            WidgetFun::setWidgetProperty(widget, key, std::string(xml.substr(0, 64)));
        }
        manager->ButtonRelease(widget);
    });
    for (int frame = 0; frame < 3; ++frame) {
        director.step(1.0f / 30);
    }
    director.purge();
    manager->clearWidgetSkin();
    WidgetManager::clearButtonCB();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
