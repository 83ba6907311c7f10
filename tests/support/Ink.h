#pragma once

#include "engine/render/Image.h"

#include <algorithm>

// Where a picture has been drawn on: the pixels whose alpha (or, on an opaque
// frame, brightness) passes a threshold.
struct Ink {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // rows from the top

    bool empty() const { return count == 0; }

    // Ink of the pixels of `image` in [x0, x1) x [y0, y1) that `lit` accepts.
    template <typename Lit>
    static Ink of(const eng::Image& image, Lit lit, int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
                if (lit(image.pixel(x, y))) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
        }
        return ink;
    }
    // The ink of a label's own picture: every pixel that is not transparent.
    static Ink ofPicture(const eng::Image& image) {
        return of(
            image, [](eng::Color4B c) { return c.a > 64; }, 0, 0, image.width(), image.height());
    }
};
