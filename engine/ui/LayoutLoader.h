#pragma once

#include "engine/ui/Widget.h"

#include <string>
#include <string_view>

// Builds a widget tree from a layout file (JSON; the format is described in
// docs/layout-format.md). A file that cannot be read, is not JSON or has no
// root widget gives null and one log line naming the file and, for JSON
// errors, the byte offset and the reason. Inside a good file, a widget of
// unknown type is logged and stands as a plain Widget (its name, tag,
// geometry and children still load), a missing picture is logged by the
// widget and leaves it without that picture, and a field of the wrong shape
// is logged and skipped. Nesting deeper than kMaxDepth is cut off, logged.
namespace eng {

class LayoutLoader {
public:
    static constexpr int kMaxDepth = 64;

    // A resource name or a full path; the root widget, autoreleased, or null.
    static Widget* loadFile(const std::string& file);
    // The same from the JSON text itself; `label` names it in log lines.
    static Widget* loadText(std::string_view json, const std::string& label);
};

}  // namespace eng
