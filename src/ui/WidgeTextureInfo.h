#pragma once

#include "engine/core/Geometry.h"

#include <string>
#include <string_view>

// A picture named by a script: a whole file, or a file and a source
// rectangle ("file:x y w h").
struct WidgeTextureInfo {
    std::string fileName;
    eng::Rect rect;
    bool useRect = false;
};

namespace WidgetFun {

// "file" or "file:x y w h"; more than one ":" gives an empty spec and a log
// line naming the text.
WidgeTextureInfo paseTextureInfo(std::string_view text);

}  // namespace WidgetFun
