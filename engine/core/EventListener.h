#pragma once

#include "engine/core/Ref.h"

// Base of the listeners the event dispatcher calls. A listener is either
// attached to a node, and then called in scene-graph order (front-most
// first) while the node is in the running scene with it and all its
// ancestors visible, and removed when the node is destroyed; or registered
// with a fixed priority: negative priorities come before the scene-graph
// listeners, positive ones after, lower first, equal ones in the order they
// registered.
namespace eng {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, TextInput, Custom };

    Kind getKind() const { return m_kind; }
    // A disabled listener stays registered and is not called.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isRegistered() const { return m_registered; }
    // The node it is attached to, or null for a fixed-priority listener.
    Node* getNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}

private:
    friend class EventDispatcher;

    Kind m_kind;
    bool m_enabled = true;
    bool m_registered = false;
    Node* m_node = nullptr;  // not owned
    int m_fixedPriority = 0;
};

}  // namespace eng
