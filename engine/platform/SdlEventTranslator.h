#pragma once

#include "engine/core/Geometry.h"
#include "engine/platform/HostEvent.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

union SDL_Event;

// Turns SDL's events into host events: the left mouse button and fingers
// become touches in world points (the mouse is touch 0, each finger down gets
// the smallest free id from 1 and keeps it until it lifts), the keys the
// engine has codes for become key events (Escape is the phone's back key),
// text input passes through, minimising and restoring the window become background
// and foreground, closing it quits. Mouse events that SDL makes up from
// fingers are dropped so one finger is one touch.
namespace eng {

class SdlEventTranslator {
public:
    // The world of `designSize` fills a window of `windowSize` screen points.
    SdlEventTranslator(Size designSize, Size windowSize)
        : m_designSize(designSize), m_windowSize(windowSize) {}

    void setWindowSize(Size windowSize) { m_windowSize = windowSize; }
    // The host event for `event`, or nullopt for events the engine does not take.
    std::optional<HostEvent> translate(const SDL_Event& event);

private:
    Vec2 fromWindow(float x, float y) const;
    Vec2 fromNormalised(float x, float y) const;
    int fingerDown(int64_t finger);
    std::optional<int> fingerUp(int64_t finger);

    Size m_designSize;
    Size m_windowSize;
    bool m_mouseDown = false;
    std::unordered_map<int64_t, int> m_fingers;  // SDL finger id -> touch id
};

}  // namespace eng
