/*
 * Keeps the registered listeners and passes touches, keys, text and custom events to them.
 * collect() lists the listeners of one kind in a fixed order: priorities below 0, then the scene
 * tree from front to back, then priorities above 0. Handlers may add, remove or dispatch while
 * such a list is walked, so a dispatch stands between beginDispatch() and endDispatch(): removed
 * listeners and finished touches are put aside and let go when the outermost dispatch ends. A
 * touch stays in m_touches from Began to Ended or Cancelled, along with the listeners that claimed
 * it.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/CustomEventListener.h"
#include "engine/core/KeyboardListener.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/MultiTouchListener.h"
#include "engine/core/Node.h"
#include "engine/core/TextInputListener.h"
#include "engine/core/TouchListener.h"

#include <algorithm>

namespace eng {

// One finger on the screen. Held by unique_ptr in m_touches, so its address, and that of its
// Touch, stays the same when a handler's nested dispatch adds another touch.
struct EventDispatcher::ActiveTouch {
    Touch touch;
    std::vector<TouchListener*> claimers;  // registered ones; unregistering removes them
    bool swallowed = false;
    bool finished = false;  // erased once no dispatch is running
};

namespace {

bool isActive(const EventListener* listener) {
    if (!listener->isRegistered() || !listener->isEnabled()) {
        return false;
    }
    const Node* node = listener->getNode();
    // A listener without a node depends on its own flags alone; one with a node counts only while
    // the node is running and visible in the tree.
    return node == nullptr || (node->isRunning() && node->isVisibleInTree());
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllListeners();
}

// ---------------------------------------------------------------- registration

void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->m_registered = true;
}

void EventDispatcher::addListener(EventListener* listener, Node* node) {
    if (listener == nullptr) {
        return;
    }
    if (listener->m_registered || node == nullptr) {
        log("EventDispatcher: a listener needs a node and registers once");
        return;
    }
    registerListener(listener);
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    m_byNode[node].push_back(listener);
}

void EventDispatcher::addListener(EventListener* listener, int fixedPriority) {
    if (listener == nullptr) {
        return;
    }
    if (listener->m_registered) {
        log("EventDispatcher: a listener registers once");
        return;
    }
    registerListener(listener);
    listener->m_node = nullptr;
    // 0 is the mark of listeners tied to a node, so it becomes 1. Given -1, 0 and 5, the list
    // holds -1, 1 and 5, and the scene's listeners are called between -1 and 1.
    listener->m_fixedPriority = fixedPriority == 0 ? 1 : fixedPriority;
    // upper_bound puts a newcomer after those of equal priority, so they are called in the order
    // they were added.
    auto at = std::upper_bound(
        m_fixed.begin(), m_fixed.end(), listener->m_fixedPriority,
        [](int priority, const EventListener* other) { return priority < other->m_fixedPriority; });
    m_fixed.insert(at, listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->m_registered = false;
    if (listener->m_node != nullptr) {
        auto it = m_byNode.find(listener->m_node);
        if (it != m_byNode.end()) {
            std::erase(it->second, listener);
            if (it->second.empty()) {
                m_byNode.erase(it);
            }
        }
    } else {
        std::erase(m_fixed, listener);
    }
    // A touch that is still down would otherwise keep a pointer to a listener that may be gone.
    for (auto& touch : m_touches) {
        std::erase(touch->claimers, listener);
    }
    if (m_dispatching > 0) {
        // The lists being walked hold plain pointers, and this may be the listener whose handler
        // is running now, so its reference is kept until endDispatch().
        m_removed.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (listener != nullptr && listener->m_registered) {
        unregister(listener);
    }
}

void EventDispatcher::removeListenersForNode(const Node* node) {
    auto it = m_byNode.find(node);
    if (it == m_byNode.end()) {
        return;
    }
    // A copy, because unregister() erases from this vector and drops the map entry with the last
    // listener.
    std::vector<EventListener*> listeners = it->second;
    for (EventListener* listener : listeners) {
        unregister(listener);
    }
}

void EventDispatcher::removeAllListeners() {
    while (!m_fixed.empty()) {
        unregister(m_fixed.back());
    }
    while (!m_byNode.empty()) {
        removeListenersForNode(m_byNode.begin()->first);
    }
}

// ---------------------------------------------------------------- order

std::vector<EventListener*> EventDispatcher::collect(EventListener::Kind kind) const {
    std::vector<EventListener*> out;
    // m_fixed is sorted and holds no 0, so this splits it into the part before the scene and the
    // part after.
    auto firstPositive = std::find_if(m_fixed.begin(), m_fixed.end(),
                                      [](const EventListener* l) { return l->m_fixedPriority > 0; });
    for (auto it = m_fixed.begin(); it != firstPositive; ++it) {
        if ((*it)->m_kind == kind && isActive(*it)) {
            out.push_back(*it);
        }
    }
    if (m_sceneRoot != nullptr && !m_byNode.empty()) {
        collectFromScene(m_sceneRoot, kind, out);
    }
    for (auto it = firstPositive; it != m_fixed.end(); ++it) {
        if ((*it)->m_kind == kind && isActive(*it)) {
            out.push_back(*it);
        }
    }
    return out;
}

void EventDispatcher::collectFromScene(Node* node, EventListener::Kind kind,
                                       std::vector<EventListener*>& out) const {
    // Reverse drawing order: front-most first. Hidden subtrees take no events.
    if (!node->isVisible()) {
        return;
    }
    const std::vector<Node*>& children = node->getChildren();
    size_t firstInFront = 0;
    // Relies on the children with negative local z order, which lie behind the node, standing
    // first. For children at z -1, 0 and 2 the order becomes 2, 0, the node itself, -1.
    while (firstInFront < children.size() && children[firstInFront]->getLocalZOrder() < 0) {
        ++firstInFront;
    }
    for (size_t i = children.size(); i-- > firstInFront;) {
        collectFromScene(children[i], kind, out);
    }
    auto own = m_byNode.find(node);
    if (own != m_byNode.end()) {
        for (EventListener* listener : own->second) {
            if (listener->m_kind == kind && listener->isEnabled()) {
                out.push_back(listener);
            }
        }
    }
    for (size_t i = firstInFront; i-- > 0;) {
        collectFromScene(children[i], kind, out);
    }
}

// ---------------------------------------------------------------- touches

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) const {
    for (const auto& touch : m_touches) {
        if (!touch->finished && touch->touch.id == id) {
            return touch.get();
        }
    }
    return nullptr;
}

int EventDispatcher::getActiveTouchCount() const {
    return static_cast<int>(std::count_if(m_touches.begin(), m_touches.end(),
                                          [](const auto& touch) { return !touch->finished; }));
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    dispatchTouches(phase, &id, &location, 1);
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const int* ids, const Vec2* locations, int count) {
    ENG_CHECK_MAIN_THREAD("EventDispatcher::dispatchTouches");
    beginDispatch();
    std::vector<ActiveTouch*> touched;
    for (int i = 0; i < count; ++i) {
        ActiveTouch* active = findTouch(ids[i]);
        if (phase == TouchPhase::Began) {
            if (active != nullptr) {
                // The host lost the end of this finger: close it before it starts again.
                touchContinued(*active, TouchPhase::Cancelled);
                dispatchAllAtOnce(TouchPhase::Cancelled, {&active->touch});
                active->finished = true;
            }
            auto created = std::make_unique<ActiveTouch>();
            created->touch = {ids[i], locations[i], locations[i], locations[i]};
            active = created.get();
            m_touches.push_back(std::move(created));
            touchBegan(*active);
        } else if (active != nullptr) {
            active->touch.previousLocation = active->touch.location;
            active->touch.location = locations[i];
            touchContinued(*active, phase);
        } else {
            // A move or an end for an id that never began, or is already finished, has no claimers
            // to hear it.
            continue;
        }
        touched.push_back(active);
    }
    std::vector<const Touch*> forAll;
    for (ActiveTouch* active : touched) {
        // swallowed is set at Began and kept, so later moves and the end of that touch are held
        // back here too. finished may already be set by a dispatch nested in a handler.
        if (!active->swallowed && !active->finished) {
            forAll.push_back(&active->touch);
        }
    }
    dispatchAllAtOnce(phase, forAll);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (ActiveTouch* active : touched) {
            // Set after the handlers, so getActiveTouchCount() still counts the finger while they
            // run.
            active->finished = true;
        }
    }
    endDispatch();
}

void EventDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    std::vector<Vec2> locations;
    // Copied out first, because dispatchTouches() wants arrays and its handlers may change
    // m_touches.
    for (const auto& touch : m_touches) {
        if (!touch->finished) {
            ids.push_back(touch->touch.id);
            locations.push_back(touch->touch.location);
        }
    }
    if (!ids.empty()) {
        dispatchTouches(TouchPhase::Cancelled, ids.data(), locations.data(), static_cast<int>(ids.size()));
    }
}

void EventDispatcher::touchBegan(ActiveTouch& active) {
    for (EventListener* listener : collect(EventListener::Kind::TouchOneByOne)) {
        auto* one = static_cast<TouchListener*>(listener);
        // An earlier handler may have hidden, disabled or removed it.
        if (!isActive(one) || !one->onTouchBegan) {
            continue;
        }
        // Returning true claims the touch, and only claimers hear its later phases. A listener
        // that was removed during its handler must not be added, since unregister() has already
        // cleared the claimers and would not do so again.
        if (one->onTouchBegan(active.touch) && one->isRegistered()) {
            active.claimers.push_back(one);
            if (one->isSwallowTouches()) {
                active.swallowed = true;
                return;
            }
        }
    }
}

void EventDispatcher::touchContinued(ActiveTouch& active, TouchPhase phase) {
    // A copy, because a handler that removes a listener erases it from active.claimers. The
    // pointers stay valid until endDispatch() lets the removed ones go.
    std::vector<TouchListener*> claimers = active.claimers;
    for (TouchListener* one : claimers) {
        // Visibility is not asked here, unlike in isActive(), so a claimer hidden during the touch
        // still gets its end.
        if (!one->isRegistered() || !one->isEnabled()) {
            continue;
        }
        const auto& handler = phase == TouchPhase::Moved   ? one->onTouchMoved
                              : phase == TouchPhase::Ended ? one->onTouchEnded
                                                           : one->onTouchCancelled;
        if (handler) {
            handler(active.touch);
        }
    }
}

void EventDispatcher::dispatchAllAtOnce(TouchPhase phase, const std::vector<const Touch*>& touches) {
    if (touches.empty()) {
        return;
    }
    for (EventListener* listener : collect(EventListener::Kind::TouchAllAtOnce)) {
        auto* all = static_cast<MultiTouchListener*>(listener);
        if (!isActive(all)) {
            continue;
        }
        const auto& handler = phase == TouchPhase::Began   ? all->onTouchesBegan
                              : phase == TouchPhase::Moved ? all->onTouchesMoved
                              : phase == TouchPhase::Ended ? all->onTouchesEnded
                                                           : all->onTouchesCancelled;
        if (handler) {
            handler(touches);
        }
    }
}

// ---------------------------------------------------------------- other events

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ENG_CHECK_MAIN_THREAD("EventDispatcher::dispatchKey");
    beginDispatch();
    // The list is made before the first handler runs, so a listener added by a handler first hears
    // the next event.
    for (EventListener* listener : collect(EventListener::Kind::Keyboard)) {
        auto* keyboard = static_cast<KeyboardListener*>(listener);
        const auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (isActive(keyboard) && handler) {
            handler(key);
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchText(std::string_view utf8) {
    ENG_CHECK_MAIN_THREAD("EventDispatcher::dispatchText");
    beginDispatch();
    for (EventListener* listener : collect(EventListener::Kind::TextInput)) {
        auto* text = static_cast<TextInputListener*>(listener);
        if (isActive(text) && text->onText) {
            text->onText(utf8);
        }
    }
    endDispatch();
}

void EventDispatcher::dispatchCustomEvent(std::string_view name, void* userData) {
    ENG_CHECK_MAIN_THREAD("EventDispatcher::dispatchCustomEvent");
    beginDispatch();
    // Delivery is finished when this method returns, so name and userData need to last only for
    // the call.
    CustomEvent event{name, userData};
    for (EventListener* listener : collect(EventListener::Kind::Custom)) {
        auto* custom = static_cast<CustomEventListener*>(listener);
        if (isActive(custom) && custom->getEventName() == name && custom->onEvent) {
            custom->onEvent(event);
        }
    }
    endDispatch();
}

void EventDispatcher::endDispatch() {
    // A handler that dispatches raises the count to 2; the inner call brings it back to 1 and
    // leaves the clearing to the outer one.
    if (--m_dispatching > 0) {
        return;
    }
    std::vector<EventListener*> removed;
    // Swapped out first, because a release may destroy a listener and run code that comes back to
    // the dispatcher.
    removed.swap(m_removed);
    for (EventListener* listener : removed) {
        listener->release();
    }
    std::erase_if(m_touches, [](const auto& touch) { return touch->finished; });
}

}  // namespace eng
