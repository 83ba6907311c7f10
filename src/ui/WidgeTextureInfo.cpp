/*
 * Splits a script's picture text at its colons into a file name and an optional source rectangle.
 */
#include "ui/WidgeTextureInfo.h"

#include "engine/core/Log.h"
#include "ui/UtilityParse.h"

namespace WidgetFun {

WidgeTextureInfo paseTextureInfo(std::string_view text) {
    WidgeTextureInfo info;
    const std::vector<std::string> parts = utility::split(text, ":");
    if (parts.size() == 1) {
        info.fileName = parts[0];
    } else if (parts.size() == 2) {
        info.fileName = parts[0];
        info.rect = utility::parseRect(parts[1]);
        info.useRect = true;
    } else if (parts.size() > 2) {
        // The length is passed along because a string_view need not end in a zero byte.
        eng::log("%.*s paseTextureInfo Error", static_cast<int>(text.size()), text.data());
    }
    return info;
}

}  // namespace WidgetFun
