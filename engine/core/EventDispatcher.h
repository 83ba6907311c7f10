#pragma once

#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// Routes input and custom events to listeners. The host feeds fingers in
// world points; one-by-one listeners see each finger first, in listener
// order (see EventListener), then all-at-once listeners get the fingers
// nobody swallowed. Listeners are retained while registered; removing one
// during a dispatch is safe (it is not called again) and one added during a
// dispatch is first called by the next event.
namespace eng {

class Node;
enum class KeyCode;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The scene whose nodes order attached listeners; the director sets it.
    void setSceneRoot(Node* root) { m_sceneRoot = root; }

    // Attaches `listener` to `node`; a listener registers once (logged otherwise).
    void addListener(EventListener* listener, Node* node);
    // Registers with a fixed priority; 0 is taken as 1.
    void addListener(EventListener* listener, int fixedPriority);
    void removeListener(EventListener* listener);
    void removeListenersForNode(const Node* node);
    void removeAllListeners();

    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // Several fingers of one host event; all-at-once listeners get them together.
    void dispatchTouches(TouchPhase phase, const int* ids, const Vec2* locations, int count);
    // Cancels every finger still down (the host lost focus).
    void cancelAllTouches();
    int getActiveTouchCount() const;

    void dispatchKey(KeyCode key, bool pressed);
    void dispatchText(std::string_view utf8);
    void dispatchCustomEvent(std::string_view name, void* userData = nullptr);

    // Whether an edit box wants text input (the host shows the keyboard).
    void setTextInputWanted(bool wanted) { m_textInputWanted = wanted; }
    bool isTextInputWanted() const { return m_textInputWanted; }

private:
    struct ActiveTouch;

    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    // The enabled, active listeners of one kind, in call order.
    std::vector<EventListener*> collect(EventListener::Kind kind) const;
    void collectFromScene(Node* node, EventListener::Kind kind, std::vector<EventListener*>& out) const;
    ActiveTouch* findTouch(int id) const;
    void touchBegan(ActiveTouch& touch);
    void touchContinued(ActiveTouch& touch, TouchPhase phase);
    void dispatchAllAtOnce(TouchPhase phase, const std::vector<const Touch*>& touches);
    void beginDispatch() { ++m_dispatching; }
    void endDispatch();

    Node* m_sceneRoot = nullptr;          // not owned
    std::vector<EventListener*> m_fixed;  // retained; by priority, then registration
    std::unordered_map<const Node*, std::vector<EventListener*>> m_byNode;  // retained
    std::vector<std::unique_ptr<ActiveTouch>> m_touches;
    std::vector<EventListener*> m_removed;  // unregistered during a dispatch, released after it
    int m_dispatching = 0;
    bool m_textInputWanted = false;
};

}  // namespace eng
