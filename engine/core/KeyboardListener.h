#pragma once

#include "engine/core/EventListener.h"

#include <functional>

// Receives key presses and releases. Only keys the client acts on have a
// code of their own; printable text arrives as text input instead.
namespace eng {

enum class KeyCode {
    Unknown,
    Back,  // the phone's back key; Escape on a desktop
    Menu,
    Enter,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
};

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create() { return finishCreate(new KeyboardListener(), true); }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
};

}  // namespace eng
