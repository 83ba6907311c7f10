#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/KeyboardListener.h"

#include <string>

// One line of an automation script, checked and ready to run. A target is a
// widget (by name or path) or a point in design coordinates.
struct ScriptTarget {
    std::string widget;  // empty for a point
    eng::Vec2 point;

    bool isPoint() const { return widget.empty(); }
    // As the script wrote it, for messages.
    std::string describe() const;
};

struct ScriptCommand {
    enum class Kind {
        Wait,
        WaitClosed,  // until the window is closed (by the player or the window manager)
        Tap,
        Press,
        Release,
        Drag,
        Type,
        Key,
        Step,
        Background,
        Foreground,
        Expect,
        Screenshot,
        Log,
        Quit,
    };
    // What wait and expect look at.
    enum class Check { Visible, Hidden, Text, Children };

    static constexpr float kDefaultWaitSeconds = 10;
    static constexpr int kDefaultDragFrames = 10;

    Kind kind = Kind::Log;
    int line = 0;        // 1-based, in the script file
    std::string source;  // the line as written, without surrounding blanks
    Check check = Check::Visible;
    ScriptTarget target;  // tap, press, release (when `hasTarget`), drag's start, wait, expect
    ScriptTarget to;      // drag's end
    bool hasTarget = false;
    std::string text;   // wait/expect text, type, log, screenshot path
    int count = 0;      // expect children, step frames, drag frames, quit status
    float seconds = 0;  // wait's limit, step in seconds (then count is 0)
    eng::KeyCode key = eng::KeyCode::Unknown;
};
