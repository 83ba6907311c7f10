#pragma once

#include "engine/core/Geometry.h"

// One finger on the screen, in world points. The host numbers fingers; the
// mouse is finger 0. The dispatcher keeps the start and previous locations.
namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 delta() const { return location - previousLocation; }
};

}  // namespace eng
