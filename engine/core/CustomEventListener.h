/*
 * Ties one event name to one handler. EventDispatcher walks the active Custom listeners and calls
 * onEvent only where getEventName() equals the event's name and a handler is set.
 */
#pragma once

#include "engine/core/EventListener.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Receives the custom events of one name (such as "event_renderer_recreated").
namespace eng {

struct CustomEvent {
    // A view of the sender's string: a handler that wants the name after it returns must copy it.
    std::string_view name;
    void* userData = nullptr;  // not owned; whatever the sender passes
};

class CustomEventListener : public EventListener {
public:
    static CustomEventListener* create(std::string eventName,
                                       std::function<void(const CustomEvent&)> handler) {
        auto* listener = new CustomEventListener(std::move(eventName));
        listener->onEvent = std::move(handler);
        return finishCreate(listener, true);
    }

    const std::string& getEventName() const { return m_eventName; }

    std::function<void(const CustomEvent&)> onEvent;

private:
    explicit CustomEventListener(std::string eventName)
        : EventListener(Kind::Custom), m_eventName(std::move(eventName)) {}

    std::string m_eventName;
};

}  // namespace eng
