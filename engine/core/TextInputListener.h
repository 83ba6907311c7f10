#pragma once

#include "engine/core/EventListener.h"

#include <functional>
#include <string_view>

// Receives text typed while text input is on (EventDispatcher::setTextInputWanted),
// as UTF-8, one host event at a time.
namespace eng {

class TextInputListener : public EventListener {
public:
    static TextInputListener* create() { return finishCreate(new TextInputListener(), true); }

    std::function<void(std::string_view utf8)> onText;

private:
    TextInputListener() : EventListener(Kind::TextInput) {}
};

}  // namespace eng
