/*
 * Keeps the named templates and turns them into live node trees. createWidget makes the node for
 * the type, attaches it, builds the children, applies the properties, then stores the user record
 * and starts the actions. Templates are only read while building, so one can serve for many
 * widgets.
 */
#include "ui/WidgetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

WidgetManager::WidgetManager() = default;

WidgetManager::~WidgetManager() = default;

bool WidgetManager::addWidgetInfo(std::unique_ptr<WidgetInfo>& info) {
    if (info == nullptr || info->name.empty() || m_widgetInfos.count(info->name) != 0) {
        return false;
    }
    const std::string name = info->name;
    m_widgetInfos.emplace(name, std::move(info));
    return true;
}

WidgetInfo* WidgetManager::getWidgetInfo(std::string_view name, bool report) const {
    const auto found = m_widgetInfos.find(name);
    if (found == m_widgetInfos.end()) {
        if (report) {
            eng::log("%.*s can'fin widget", static_cast<int>(name.size()), name.data());
        }
        return nullptr;
    }
    return found->second.get();
}

eng::Node* WidgetManager::createWidget(std::string_view name, eng::Node* parent) {
    return createWidget(getWidgetInfo(name), parent);
}

eng::Node* WidgetManager::createWidget(const WidgetInfo* info, eng::Node* parent) {
    if (info == nullptr) {
        return nullptr;
    }
    const Creator make = creator(info->type);
    eng::Node* node = make != nullptr ? (this->*make)(info) : nullptr;
    if (node == nullptr) {
        eng::log("%s can't find (type %s)", info->name.c_str(), info->type.c_str());
        return nullptr;
    }
    if (parent != nullptr) {
        parent->addChild(node, info->order);
    }
    // Children are complete before the parent's properties are applied. The parent gets its record
    // further down, so a child's automatic actions cannot count on finding the parent by name yet.
    // A child that yields no node is skipped, and its siblings are still built.
    for (const std::unique_ptr<WidgetInfo>& child : info->children) {
        createWidget(child.get(), node);
    }
    changeProperty(node, info->properties, propertyHandler(info->type), info->file);

    WidgetUserInfo* record = WidgetUserInfo::create();
    record->type = info->type;
    record->name = info->name;
    record->skinName = info->name;
    record->userValues = info->userValues;
    record->buttonBindings = info->buttonBindings;
    record->widgetInfo = info;
    node->setUserObject(record);

    CreateAction(node);
    return node;
}

void WidgetManager::clearWidgetSkin() {
    m_widgetInfos.clear();
}
