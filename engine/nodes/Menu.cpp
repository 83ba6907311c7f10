/*
 * Turns touches into selection and activation of child items. A listener forwards the touch phases
 * to the handlers, which find the item by position and pass it to select(), the place where
 * highlights change hands.
 */
#include "engine/nodes/Menu.h"

#include "engine/core/Director.h"

namespace eng {

Menu* Menu::create() {
    auto* menu = new Menu();
    return finishCreate(menu, menu->init());
}

bool Menu::init() {
    m_listener = TouchListener::create();
    m_listener->setSwallowTouches(true);
    // The lambdas call virtual methods, so a subclass's overrides receive the touches too.
    m_listener->onTouchBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    m_listener->onTouchMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    m_listener->onTouchEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    m_listener->onTouchCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    Director::instance().getEventDispatcher().addListener(m_listener, this);
    return true;
}

void Menu::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_listener->setEnabled(enabled);
    if (!enabled) {
        // Drops the highlight of a touch in progress, since the listener is being switched off.
        select(nullptr);
    }
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the base call, which may free the child and leave the pointer dangling.
    if (child == m_selected) {
        m_selected = nullptr;
    }
    Node::removeChild(child, cleanup);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // Runs from the last child to the first, so the later of two overlapping items wins.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (item != nullptr && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Movement within one item does not repeat selected().
    if (item == m_selected) {
        return;
    }
    if (m_selected != nullptr) {
        m_selected->unselected();
    }
    m_selected = item;
    if (item != nullptr) {
        item->selected();
    }
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (m_selected != nullptr) {
        return false;  // one finger at a time
    }
    MenuItem* item = itemAt(touch.location);
    select(item);
    return item != nullptr;
}

void Menu::onTouchMoved(const Touch& touch) {
    select(itemAt(touch.location));
}

void Menu::onTouchEnded(const Touch& touch) {
    MenuItem* item = itemAt(touch.location);
    // The highlight goes before the callback runs, and no member of the menu is read after
    // activate().
    select(nullptr);
    if (item != nullptr) {
        // The callback may remove the menu: keep the item alive through it.
        item->retain();
        item->activate();
        item->release();
    }
}

void Menu::onTouchCancelled(const Touch&) {
    select(nullptr);
}

}  // namespace eng
