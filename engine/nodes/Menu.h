#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchListener.h"
#include "engine/nodes/MenuItem.h"

// A node whose MenuItem children react to touch. A finger is claimed (and
// swallowed) only when it comes down on a visible, enabled item; the item
// under the finger shows selected while it moves, and the one under it when
// it lifts is activated. Subclasses (a slider's thumb) override the handlers
// and call the base.
namespace eng {

class Menu : public Node {
public:
    static Menu* create();

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The item being touched, or null.
    MenuItem* getSelectedItem() const { return m_selected; }

    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu() = default;
    bool init() override;

    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);
    // The front-most visible, enabled item under a world point, or null.
    MenuItem* itemAt(Vec2 worldPoint) const;

private:
    void select(MenuItem* item);

    TouchListener* m_listener = nullptr;  // owned by the event dispatcher
    MenuItem* m_selected = nullptr;       // a child
    bool m_enabled = true;
};

}  // namespace eng
