/*
 * Turns colour text from the definitions into float channels and derives mixed or shaded colours
 * from them.
 */
#include "tools/assetgen/Colour.h"

#include <algorithm>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Colour> Colour::parse(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    // Alpha starts at 1 and stays there for the short form: "#ff8000" gives 1, 0.502, 0 and 1.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        // The length check leaves complete pairs only, so i + 1 stays inside the text.
        int hi = hexDigit(text[i]);
        int lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

// t is not clamped, so values outside 0..1 extrapolate.
Colour Colour::mix(const Colour& other, float t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

// Alpha is kept; 0.8 shaded by 1.5 stops at 1.
Colour Colour::shade(float factor) const {
    auto s = [factor](float v) { return std::clamp(v * factor, 0.0f, 1.0f); };
    return {s(r), s(g), s(b), a};
}
