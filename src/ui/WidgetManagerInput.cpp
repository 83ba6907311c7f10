/*
 * Turns touches and value changes on widgets into effects. The sender's record supplies a name,
 * under which registered callbacks run, and a list of key/value bindings. A finished touch, a
 * check box change and a slider change all end in the first ButtonAction, which runs the release
 * callbacks, finds the scene root and hands each binding to the second ButtonAction. That one acts
 * on widgets looked up by name under the root, or on the sender itself for progress and move
 * state. The begin and release callback maps are the shared state, emptied per owner or entirely
 * by the two static-style helpers at the top.
 */
#include "ui/WidgetManager.h"

#include "engine/core/Node.h"
#include "engine/core/TransformActions.h"
#include "ui/ProgressBarWidget.h"
#include "ui/SliderMenu.h"
#include "ui/SoundFun.h"
#include "ui/WidgetFun.h"

#include <map>

using utility::parseValue;

// An owner may be registered under several names and in both maps, so every list is searched.
// Nothing happens when Existing() gives no manager.
void WidgetManager::removeButtonCB(const void* target) {
    if (WidgetManager* manager = Existing()) {
        for (ButtonCallbacks* callbacks : {&manager->m_kReleaseCallbacks, &manager->m_kBeginCallbacks}) {
            for (auto& [name, list] : *callbacks) {
                list.removeOwner(target);
            }
        }
    }
}

void WidgetManager::clearButtonCB() {
    if (WidgetManager* manager = Existing()) {
        for (ButtonCallbacks* callbacks : {&manager->m_kReleaseCallbacks, &manager->m_kBeginCallbacks}) {
            for (auto& [name, list] : *callbacks) {
                list.clear();
            }
        }
    }
}

void WidgetManager::callEntries(ButtonCallbacks& callbacks, const std::string& name, eng::Ref* sender,
                                WidgetUserInfo* info) {
    // Looked up with find, not operator[], so that a widget without callbacks does not add an
    // empty list to the map.
    const auto found = callbacks.find(name);
    if (found != callbacks.end()) {
        found->second.call(sender, info);
    }
}

void WidgetManager::callReleaseCallbacks(const std::string& name, eng::Ref* sender, WidgetUserInfo* info) {
    callEntries(m_kReleaseCallbacks, name, sender, info);
}

void WidgetManager::playEffect(const std::string& name) const {
    // A player that has been set replaces SoundFun completely; the two never both play.
    if (m_effectPlayer) {
        m_effectPlayer(name);
    } else {
        SoundFun::playEffect(name, false);
    }
}

void WidgetManager::ButtonReleaseEx(eng::Node* sender, eng::Widget::TouchEventType event) {
    WidgetUserInfo* info = WidgetFun::getUserInfo(sender);
    if (info == nullptr) {
        return;
    }
    // Began runs only the begin callbacks, Ended the release callbacks and the bindings. Other
    // touch events, such as a move, have no effect here.
    if (event == eng::Widget::TouchEventType::Began) {
        // Keep the record alive through callbacks that may remove the sender.
        info->retain();
        callEntries(m_kBeginCallbacks, info->name, sender, info);
        info->release();
    } else if (event == eng::Widget::TouchEventType::Ended) {
        ButtonAction(sender, info);
    }
}

void WidgetManager::CheckButtonReleaseEx(eng::Node* sender) {
    ButtonRelease(sender);
}

void WidgetManager::SilderValue(eng::Node* sender) {
    ButtonRelease(sender);
}

void WidgetManager::ButtonRelease(eng::Node* sender) {
    if (WidgetUserInfo* info = WidgetFun::getUserInfo(sender)) {
        ButtonAction(sender, info);
    }
}

void WidgetManager::ButtonAction(eng::Node* node, WidgetUserInfo* info, bool unused) {
    (void)unused;
    // Callbacks may remove the sender from the scene; the record and the
    // node stay valid until the bindings are done.
    node->retain();
    info->retain();
    callEntries(m_kReleaseCallbacks, info->name, node, info);
    // The search starts after the callbacks, from the sender's parent, and the nearest marked
    // ancestor wins. If a callback has detached the sender, the climb runs out and root stays
    // null, which leaves only the Sound and ButtonProgress bindings working.
    eng::Node* root = nullptr;
    for (eng::Node* up = node->getParent(); up != nullptr; up = up->getParent()) {
        const WidgetUserInfo* upInfo = WidgetFun::getUserInfo(up);
        if (upInfo != nullptr && upInfo->sceneRoot) {
            root = up;
            break;
        }
    }
    // Copied because a binding such as SetUserInfo or a widget change may touch records while the
    // loop runs.
    const std::vector<stringKeyValue> bindings = info->buttonBindings;
    for (const stringKeyValue& binding : bindings) {
        ButtonAction(root, node, binding.Key, binding.Value);
    }
    info->release();
    node->release();
}

void WidgetManager::ButtonAction(eng::Node* root, eng::Node* button, const std::string& key,
                                 const std::string& value) {
    // Sound and ButtonProgress come before the root check because they need no lookup by name;
    // every later key does.
    if (key == "Sound") {
        if (!value.empty()) {
            playEffect(value);
        }
        return;
    }
    if (key == "ButtonProgress") {
        // The slider must be a direct child of the progress bar. The binding's value is not read.
        auto* slider = dynamic_cast<SliderMenu*>(button);
        auto* bar = slider != nullptr ? dynamic_cast<ProgressBarWidget*>(slider->getParent()) : nullptr;
        if (bar != nullptr) {
            bar->setProgressWithData(slider->getValue(), slider->getMaxValue());
        }
        return;
    }
    if (root == nullptr) {
        return;
    }
    // Keys that take several fields demand an exact count, so a value with a field too few or too
    // many is dropped silently.
    const std::vector<std::string> parts = utility::split(value, ":");
    if (key == "Show" || key == "Hide") {
        WidgetFun::setVisible(root, value, key == "Show");
    } else if (key == "Disable" || key == "Able") {
        WidgetFun::setEnable(root, value, key == "Able");
    } else if (key == "CallAction") {
        if (parts.size() == 2) {
            WidgetFun::CallAction(root, parts[0], parts[1]);
        }
    } else if (key == "ActionStart") {
        WidgetFun::ActionStart(root, value);
    } else if (key == "ActionEnd") {
        WidgetFun::ActionEnd(root, value);
    } else if (key == "AutoShow") {
        if (eng::Node* widget = WidgetFun::getChildWidget(root, value)) {
            widget->setVisible(!widget->isVisible());
        }
    } else if (key == "SetPos") {
        if (parts.size() == 2) {
            WidgetFun::setPos(root, parts[0], utility::parsePoint(parts[1]));
        }
    } else if (key == "AutoMove") {
        if (eng::Node* panel = WidgetFun::getChildWidget(root, value)) {
            // The state is kept on the button, not on the panel. With MoveState "false" the panel
            // goes to its OutPos and the state becomes "true"; the next click sends it to InPos
            // and writes "false" again.
            const bool moved = parseValue<bool>(WidgetFun::getWidgetUserInfo(button, "MoveState"));
            setBakListVisible(panel, !moved);
            WidgetFun::setWidgetUserInfo(button, "MoveState", moved ? "false" : "true");
        }
    } else if (key == "Move") {
        // The fields are widget name, target point and duration, in that order.
        eng::Node* widget = parts.size() == 3 ? WidgetFun::getChildWidget(root, parts[0]) : nullptr;
        if (widget != nullptr) {
            widget->stopAllActions();
            widget->runAction(
                eng::MoveTo::create(parseValue<float>(parts[2]), utility::parsePoint(parts[1])));
        }
    } else if (key == "StartMove" || key == "BackMove") {
        if (eng::Node* panel = WidgetFun::getChildWidget(root, value)) {
            setBakListVisible(panel, key == "StartMove");
        }
    } else if (key == "SetOder") {
        eng::Node* widget = parts.size() == 2 ? WidgetFun::getChildWidget(root, parts[0]) : nullptr;
        if (widget != nullptr && widget->getParent() != nullptr) {
            widget->getParent()->reorderChild(widget, parseValue<int>(parts[1]));
        }
    } else if (key == "SetUserInfo") {
        if (parts.size() == 3) {
            WidgetFun::setWidgetUserInfo(root, parts[0], parts[1], parts[2]);
        }
    }
}

// Slides the node to its own OutPos or InPos user value over MoveTime, or jumps there when
// immediate is set.
void WidgetManager::setBakListVisible(eng::Node* node, bool show, bool immediate) {
    if (node == nullptr) {
        return;
    }
    const eng::Vec2 target =
        utility::parsePoint(WidgetFun::getWidgetUserInfo(node, show ? "OutPos" : "InPos"));
    const float time = parseValue<float>(WidgetFun::getWidgetUserInfo(node, "MoveTime"));
    // A move still running would keep changing the position and fight the new target, so it is
    // stopped first, for the immediate jump as well.
    node->stopAllActions();
    if (immediate) {
        node->setPosition(target);
    } else {
        node->runAction(eng::MoveTo::create(time, target));
    }
}
