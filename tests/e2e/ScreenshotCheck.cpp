/*
 * Judges a screenshot by comparing pixel colours within a tolerance that both checks share, so
 * slight shading differences don't count as drawing.
 */
#include "ScreenshotCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace screenshot {

namespace {

// Sums the red, green and blue differences and ignores alpha: (0, 0, 0) and (8, 8, 7) differ by 23
// and match, while (8, 8, 8) reaches 24 and doesn't.
bool near(eng::Color4B a, eng::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24;
}

}  // namespace

bool isBlank(const eng::Image& shot) {
    eng::Color4B first = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (!near(shot.pixel(x, y), first)) {
                return false;
            }
        }
    }
    return true;
}

float inkedShare(const eng::Image& shot, eng::Rect area, eng::Color4B background) {
    int x0 = std::max(0, static_cast<int>(std::floor(area.minX())));
    int x1 = std::min(shot.width(), static_cast<int>(std::ceil(area.maxX())));
    int y0 = std::max(0, static_cast<int>(std::floor(area.minY())));
    int y1 = std::min(shot.height(), static_cast<int>(std::ceil(area.maxY())));
    int inked = 0, all = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++all;
            // The image's rows run from the top and the area's from the bottom, so y = 0 reads row
            // height - 1.
            inked += near(shot.pixel(x, shot.height() - 1 - y), background) ? 0 : 1;
        }
    }
    return all == 0 ? 0.0f : static_cast<float>(inked) / static_cast<float>(all);
}

}  // namespace screenshot
