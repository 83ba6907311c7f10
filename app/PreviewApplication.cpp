/*
 * Loads one layout, attaches a logging listener to each button in its tree and runs it as the only
 * scene. The constructor settles which file is meant, and didFinishLaunching does the rest,
 * returning false when the layout gives no root widget.
 */
#include "app/PreviewApplication.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"

#include <filesystem>

PreviewApplication::PreviewApplication(const std::string& layoutFile) : m_layoutFile(layoutFile) {
    std::error_code error;
    // The error_code overload makes a failed lookup count as "no such file" instead of throwing;
    // the name then stays as given.
    if (std::filesystem::is_regular_file(layoutFile, error)) {
        m_layoutFile = std::filesystem::absolute(layoutFile, error).string();
    }
}

namespace {

// Every button of the layout says in the log when it is clicked, so that its
// touch area can be tried out.
void logClicks(eng::Node* node) {
    if (auto* button = dynamic_cast<eng::Button*>(node)) {
        button->addClickEventListener(
            [](eng::Widget* sender) { eng::log("Preview: button %s clicked", sender->getName().c_str()); });
    }
    // Goes on below buttons as well, so a button nested in another one is also logged.
    for (eng::Node* child : node->getChildren()) {
        logClicks(child);
    }
}

}  // namespace

bool PreviewApplication::didFinishLaunching() {
    eng::Widget* root = eng::LayoutLoader::loadFile(m_layoutFile);
    if (root == nullptr) {
        eng::log("Preview: the layout %s did not load", m_layoutFile.c_str());
        return false;
    }
    logClicks(root);
    eng::Director& director = eng::Director::instance();
    eng::Node* scene = eng::Node::create();
    scene->setContentSize(director.getDesignSize());
    // Added before the layout, so that it lies behind it.
    scene->addChild(eng::LayerColor::create({40, 40, 48, 255}));
    scene->addChild(root);
    director.runScene(scene);
    return true;
}
