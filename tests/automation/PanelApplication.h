#pragma once

#include "engine/platform/Application.h"

#include <string>
#include <vector>

namespace eng {
class Widget;
}

// The driver's test scene: tests/data/automation/panel.json (buttons, an
// edit box, a list, two touch pads) with reactions wired as screens wire
// theirs. "btn_1" sets "status" to "btn_1 pressed"; "btn_hide" hides
// "JoinRoomPlane" half a second later; "clock" shows the frames stepped;
// "lifecycle" shows "background" or "foreground"; the pad records the touch
// phases it hears and the keys pressed are recorded too; the menu key ends
// the main loop, as closing the window does.
class PanelApplication final : public eng::Application {
public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    std::vector<std::string> padPhases;
    std::vector<std::string> keys;

private:
    void setText(const char* name, const std::string& text);

    eng::Widget* m_root = nullptr;
    int m_frames = 0;
};
