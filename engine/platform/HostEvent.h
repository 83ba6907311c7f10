#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/KeyboardListener.h"

#include <string>

// What a host hands to the engine between frames, whatever produced it: SDL
// events in the window host, calls of a test or of the automation driver in
// the headless host. Points are world points (origin bottom-left, y up).
namespace eng {

struct HostEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Text,
        Background,
        Foreground,
        Quit,
    };

    Kind kind = Kind::Quit;
    int touchId = 0;                 // touches: the mouse is 0, fingers count from 1
    Vec2 point;                      // touches
    KeyCode key = KeyCode::Unknown;  // keys
    std::string text;                // text input, UTF-8
};

}  // namespace eng
