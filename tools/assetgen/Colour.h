#pragma once

#include <optional>
#include <string>

// A straight-alpha colour with channels in 0..1, the unit every drawing call
// of the generator works in. Parsed from "#rrggbb" or "#rrggbbaa".
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;

    static std::optional<Colour> parse(const std::string& text);

    Colour withAlpha(float alpha) const { return {r, g, b, a * alpha}; }
    // Mixes towards other by t (0 = this, 1 = other), alpha included.
    Colour mix(const Colour& other, float t) const;
    // Multiplies the colour channels: below 1 darkens, above 1 lightens (clamped).
    Colour shade(float factor) const;
};
