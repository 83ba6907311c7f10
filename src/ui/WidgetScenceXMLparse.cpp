/*
 * Builds a tree of widgets under a given root from a scene's XML elements. Two stacks carry the
 * state: m_nodes starts with the root, and m_templates holds the template of each open widget, so
 * m_nodes is one longer. A Widget element pushes onto both and its end pops both; Property,
 * UserInfo and Action elements between them apply to the node on top.
 */
#include "ui/WidgetScenceXMLparse.h"

#include "engine/core/Node.h"
#include "ui/SoundFun.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"

using utility::valueForKey;

namespace {

// Skin sets define it, so that a scene naming a missing template still shows
// something where the widget should be.
constexpr std::string_view kErrorTemplate = "Error";

}  // namespace

bool WidgetScenceXMLparse::build(const std::string& path, eng::Node* root) {
    WidgetScenceXMLparse scene(root);
    return scene.parseFile(path);
}

WidgetScenceXMLparse::WidgetScenceXMLparse(eng::Node* root, int skinDepth)
    : WidgetXMLReader(skinDepth), m_nodes{root} {
    WidgetUserInfo* info = WidgetUserInfo::create();
    // Marks where ButtonAction stops climbing, which makes this root the scope for the names in
    // button bindings.
    info->sceneRoot = true;
    root->setUserObject(info);
}

void WidgetScenceXMLparse::onStart(std::string_view name, const utility::AttributeDict& dict) {
    eng::Node* top = m_nodes.back();
    if (name == "Widget") {
        startWidget(dict);
    } else if (name == "Property") {
        WidgetManager* manager = WidgetManager::Instance();
        // No open widget means that the root is on top. It has no template type, so only the
        // common keys apply.
        if (m_templates.empty()) {
            manager->changeProperty(top, valueForKey("Key", dict), valueForKey("Value", dict));
        } else {
            manager->changePropertyByType(top, m_templates.back()->type, valueForKey("Key", dict),
                                          valueForKey("Value", dict));
        }
    } else if (name == "UserInfo") {
        if (WidgetUserInfo* info = WidgetFun::getUserInfo(top)) {
            info->userValues.emplace(valueForKey("Key", dict), valueForKey("Value", dict));
        }
    } else if (name == "Action") {
        if (WidgetUserInfo* info = WidgetFun::getUserInfo(top)) {
            info->buttonBindings.push_back({valueForKey("Key", dict), valueForKey("Value", dict)});
        }
    } else if (name == "LoadSkin") {
        loadSkin(valueForKey("Skin", dict));
    } else if (name == "ReloadSound") {
        SoundFun::playEffect(valueForKey("SoundName", dict), true);
    }
}

void WidgetScenceXMLparse::startWidget(const utility::AttributeDict& dict) {
    // The root counts in m_nodes, so exactly kMaxNesting widgets may be open: with a limit of 3,
    // the fourth is refused.
    if (m_nodes.size() > kMaxNesting) {
        refuse("widgets nest deeper than " + std::to_string(kMaxNesting));
        return;
    }
    WidgetManager* manager = WidgetManager::Instance();
    const std::string& skinName = valueForKey("SkinTempName", dict);
    const WidgetInfo* info = manager->getWidgetInfo(skinName);
    if (info == nullptr) {
        info = manager->getWidgetInfo(kErrorTemplate);
    }
    eng::Node* node = info != nullptr ? manager->createWidget(info, m_nodes.back()) : nullptr;
    if (node == nullptr) {
        refuse("Widget " + skinName + " cannot be built (nor the template Error)");
        return;
    }
    WidgetUserInfo* record = WidgetFun::getUserInfo(node);
    record->name = valueForKey("Name", dict);
    // Keeps the name the scene asked for, even when the Error template was built instead.
    record->skinName = skinName;
    m_nodes.push_back(node);
    m_templates.push_back(info);
}

void WidgetScenceXMLparse::onEnd(std::string_view name) {
    // The check keeps the root on m_nodes.
    if (name == "Widget" && !m_templates.empty()) {
        m_templates.pop_back();
        m_nodes.pop_back();
    }
}
