#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Node;
}

// Looks at the running scene the way a script names it. A node's name is the
// name of its widget-manager record when it has one, else its engine name
// (layout widgets). A path is names joined by "/": the last name is the
// widget, each earlier one an ancestor above it, not necessarily its
// parent ("root/JoinRoomPlane/btn_1"). When several widgets match, the first
// shown one wins (screens are built once and hidden), else the first in
// drawing order.
class WidgetQuery {
public:
    static std::string nameOf(const eng::Node* node);
    // The widget `path` names below `root` (root included), or null.
    static eng::Node* find(eng::Node* root, std::string_view path);
    // The text a label, text, edit box or button title shows; nullopt for other nodes.
    static std::optional<std::string> textOf(const eng::Node* node);
    // Children shown now (a list's or scroll view's items, not its frame).
    static int visibleChildren(eng::Node* node);
    // The names of the named nodes from the top down to `node`, joined by "/".
    static std::string pathOf(const eng::Node* node);
    // One line per named node shown now: its path, its type and its text.
    static std::vector<std::string> visibleTree(eng::Node* root);
};
