#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

// What the end-to-end tests ask of a screenshot: that it shows something,
// and that a widget's area is drawn on (its button is there).
namespace screenshot {

// Whether every pixel has one colour (a frame that drew nothing).
bool isBlank(const eng::Image& shot);
// The share of pixels in `area` (world points, origin bottom-left) that
// differ from `background`; 0 to 1.
float inkedShare(const eng::Image& shot, eng::Rect area, eng::Color4B background);

}  // namespace screenshot
