#pragma once

#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads sprite-atlas description files (docs/atlas-format.md): which named
// pictures sit where in one atlas picture. The result is plain data; the
// sprite-frame cache turns it into frames of the loaded picture.
namespace eng {

struct AtlasFrame {
    std::string name;
    Rect rect;             // in the picture's pixels from its top-left corner; the frame's upright size
    bool rotated = false;  // stored a quarter turn clockwise: covers rect.size turned in the picture
    Vec2 offset;           // of the trimmed picture from the centre of originalSize, y up
    Size originalSize;     // before trimming; rect.size when the file gives none
};

struct Atlas {
    // Resource name of the picture, relative to the folder of the description
    // file; empty when the file names none (the caller names it).
    std::string imageFile;
    std::vector<AtlasFrame> frames;  // in file order
};

class AtlasReader {
public:
    // Reads the file `name` through FileUtils; nullopt (and a log line naming
    // the file, the line and what was wrong) when it is unreadable, not well
    // formed or not an atlas description.
    static std::optional<Atlas> readFile(const std::string& name);
    // The same for text; `label` names it in the log and gives the folder the picture is relative to.
    static std::optional<Atlas> parse(std::string_view text, const std::string& label);
};

}  // namespace eng
