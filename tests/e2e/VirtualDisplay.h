#pragma once

#include <string>

// An X server of the test's own (Xvfb, 1280 x 720) on a display number it
// picks itself, stopped at the end.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server; false with `why` when it cannot start here.
    bool start(std::string& why);
    // ":N".
    const std::string& name() const { return m_name; }
    // Sends `window` what a window manager sends when the player closes it.
    bool requestClose(unsigned long window) const;

private:
    int m_pid = -1;
    std::string m_name;
};
