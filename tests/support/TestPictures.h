#pragma once

#include "engine/render/Image.h"

#include <cmath>
#include <memory>

// Pictures and colours the rendering tests draw, and how they read a frame back.
namespace testpic {

inline constexpr eng::Color4B kBlack{0, 0, 0, 255};
inline constexpr eng::Color4B kRed{255, 0, 0, 255};
inline constexpr eng::Color4B kGreen{0, 255, 0, 255};
inline constexpr eng::Color4B kBlue{0, 0, 255, 255};
inline constexpr eng::Color4B kWhite{255, 255, 255, 255};

// A 32x32 picture: green top-left quarter, blue top-right, red bottom half.
// SDL's software triangles sample tiny pictures a texel off, so it is not tiny.
inline std::unique_ptr<eng::Image> quarterPicture() {
    auto picture = eng::Image::create(32, 32, kRed);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            picture->setPixel(x, y, x < 16 ? kGreen : kBlue);
        }
    }
    return picture;
}

// The pixel at a world point (origin bottom-left) of a frame read back (rows from the top).
inline eng::Color4B at(const eng::Image& frame, eng::Vec2 world) {
    return frame.pixel(static_cast<int>(std::floor(world.x)),
                       frame.height() - 1 - static_cast<int>(std::floor(world.y)));
}

}  // namespace testpic
