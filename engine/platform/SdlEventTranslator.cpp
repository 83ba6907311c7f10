/*
 * Maps one SDL event to at most one host event, using state kept between calls: the window size,
 * whether the left button is down, and the touch id of each finger. Mouse and finger positions
 * take different routes to world points, because SDL gives the first in window units and the
 * second as fractions of the window. Down events create the state that later moves and ups are
 * checked against, so a move or end with no known beginning gives nothing.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <SDL.h>

namespace eng {
namespace {

HostEvent touch(HostEvent::Kind kind, int id, Vec2 point) {
    HostEvent event;
    event.kind = kind;
    event.touchId = id;
    event.point = point;
    return event;
}

KeyCode keyCode(SDL_Keycode sym) {
    switch (sym) {
        // Escape and the Android back button share one code, so a desktop keyboard can stand in
        // for the phone's key.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return KeyCode::Unknown;
    }
}

HostEvent simple(HostEvent::Kind kind) {
    HostEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

// Scales to the design size and flips y, since SDL counts down from the top and the world counts
// up from the bottom. With a 1280x720 design in a 640x360 window, (100, 50) becomes (200, 720 -
// 100) = (200, 620).
Vec2 SdlEventTranslator::fromWindow(float x, float y) const {
    // A window size of zero would divide by zero; the scale falls back to 1.
    float sx = m_windowSize.width > 0 ? m_designSize.width / m_windowSize.width : 1.0f;
    float sy = m_windowSize.height > 0 ? m_designSize.height / m_windowSize.height : 1.0f;
    return {x * sx, m_designSize.height - y * sy};
}

// Finger positions run from 0 to 1 across the window, so its size is not needed: (0.25, 0.25) in a
// 1280x720 design gives (320, 540).
Vec2 SdlEventTranslator::fromNormalised(float x, float y) const {
    return {x * m_designSize.width, (1.0f - y) * m_designSize.height};
}

int SdlEventTranslator::fingerDown(int64_t finger) {
    // A second down for a finger that never lifted keeps its id instead of taking another.
    auto known = m_fingers.find(finger);
    if (known != m_fingers.end()) {
        return known->second;
    }
    auto taken = [this](int id) {
        for (const auto& entry : m_fingers) {
            if (entry.second == id) {
                return true;
            }
        }
        return false;
    };
    // Finds the lowest free id by trial. With fingers on 1 and 2, lifting the first frees 1, and
    // the next finger down gets 1 again while the other keeps 2. The search ends at the latest one
    // past the number of fingers held.
    int id = 1;
    while (taken(id)) {
        ++id;
    }
    m_fingers.emplace(finger, id);
    return id;
}

std::optional<int> SdlEventTranslator::fingerUp(int64_t finger) {
    auto known = m_fingers.find(finger);
    if (known == m_fingers.end()) {
        return std::nullopt;
    }
    // Copied before the erase, which makes the iterator invalid.
    int id = known->second;
    m_fingers.erase(known);
    return id;
}

std::optional<HostEvent> SdlEventTranslator::translate(const SDL_Event& event) {
    using Kind = HostEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return std::nullopt;
            }
            m_mouseDown = true;
            return touch(Kind::TouchBegan, 0,
                         fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        case SDL_MOUSEMOTION:
            // Movement without the left button held is hovering, not a touch.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) {
                return std::nullopt;
            }
            return touch(Kind::TouchMoved, 0,
                         fromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press that was taken, so touch 0 does not end without
            // having begun.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !m_mouseDown) {
                return std::nullopt;
            }
            m_mouseDown = false;
            return touch(Kind::TouchEnded, 0,
                         fromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        case SDL_FINGERDOWN:
            return touch(Kind::TouchBegan, fingerDown(event.tfinger.fingerId),
                         fromNormalised(event.tfinger.x, event.tfinger.y));
        case SDL_FINGERMOTION: {
            auto known = m_fingers.find(event.tfinger.fingerId);
            if (known == m_fingers.end()) {
                return std::nullopt;
            }
            return touch(Kind::TouchMoved, known->second, fromNormalised(event.tfinger.x, event.tfinger.y));
        }
        case SDL_FINGERUP: {
            // This frees the id for the next finger, while the event returned below still carries
            // it.
            std::optional<int> id = fingerUp(event.tfinger.fingerId);
            if (!id) {
                return std::nullopt;
            }
            return touch(Kind::TouchEnded, *id, fromNormalised(event.tfinger.x, event.tfinger.y));
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL's key repeats are not filtered, so a held key gives KeyPressed again and again.
            KeyCode code = keyCode(event.key.keysym.sym);
            if (code == KeyCode::Unknown) {
                return std::nullopt;  // printable keys arrive as text input
            }
            HostEvent key = simple(event.type == SDL_KEYDOWN ? Kind::KeyPressed : Kind::KeyReleased);
            key.key = code;
            return key;
        }
        case SDL_TEXTINPUT: {
            HostEvent text = simple(Kind::Text);
            text.text = event.text.text;
            return text;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    return simple(Kind::Background);
                case SDL_WINDOWEVENT_RESTORED:
                    return simple(Kind::Foreground);
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Updates the scale for later mouse positions and tells the engine nothing.
                    // SDL sends this event for size changes made by the program as well as by the
                    // user.
                    setWindowSize(
                        {static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)});
                    return std::nullopt;
                default:
                    return std::nullopt;
            }
        case SDL_QUIT:
            return simple(Kind::Quit);
        default:
            return std::nullopt;
    }
}

}  // namespace eng
