#pragma once

#include "engine/core/Geometry.h"

// Colours the widgets give their pictures, which client code also compares
// against: a tile or button tinted with kGrey reads as "not available".
namespace eng {

// The engine's grey: the tint of disabled and dimmed pictures.
inline constexpr Color3B kGrey{166, 166, 166};
// The tint of a pressed picture made from the normal one.
inline constexpr Color3B kPressedTint{150, 150, 150};

// Channel by channel, as tints combine: white changes nothing.
inline constexpr Color3B multiply(Color3B a, Color3B b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

}  // namespace eng
