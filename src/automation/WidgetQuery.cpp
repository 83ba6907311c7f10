/*
 * Resolves script paths to scene nodes and reads names, texts and child counts back from them.
 * find splits the path, walks the tree depth first and tests a node's own name before its
 * ancestors; visibleTree goes the other way and prints a path for the named nodes that show. Both
 * rely on nameOf, so a printed path is made of the same names that find compares. Nothing is
 * cached: the scene is read as it stands at the call.
 */
#include "automation/WidgetQuery.h"

#include "engine/core/Node.h"
#include "engine/nodes/LabelProtocol.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetUserInfo.h"

#include <functional>

namespace {

// The parts are views into `path`, so its text must outlive them. For "a/b", start goes 0, 2, 4
// and the loop ends past size 3. The `<=` keeps the empty part after a trailing slash: "a/" gives
// "a" and "".
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Whether the names before the last one appear, in order, among the ancestors of `node`.
bool ancestorsMatch(const eng::Node* node, const std::vector<std::string_view>& parts) {
    // Counts the ancestor names still to be found, nearest first: "root/JoinRoomPlane/btn_1"
    // starts at 2 and looks for JoinRoomPlane, then for root above it. A path of one name starts
    // at 0 and matches at once.
    size_t want = parts.size() - 1;
    for (const eng::Node* up = node->getParent(); up != nullptr && want > 0; up = up->getParent()) {
        if (WidgetQuery::nameOf(up) == parts[want - 1]) {
            --want;
        }
    }
    return want == 0;
}

void walk(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
    visit(node);
    for (eng::Node* child : node->getChildren()) {
        walk(child, visit);
    }
}

std::string typeOf(const eng::Node* node) {
    if (const auto* widget = dynamic_cast<const eng::Widget*>(node)) {
        return widget->typeName();
    }
    if (const WidgetUserInfo* info = WidgetFun::getUserInfo(node); info != nullptr && !info->type.empty()) {
        return info->type;
    }
    return "Node";
}

}  // namespace

std::string WidgetQuery::nameOf(const eng::Node* node) {
    if (const WidgetUserInfo* info = WidgetFun::getUserInfo(node); info != nullptr && !info->name.empty()) {
        return info->name;
    }
    return node != nullptr ? node->getName() : std::string();
}

eng::Node* WidgetQuery::find(eng::Node* root, std::string_view path) {
    if (root == nullptr || path.empty()) {
        return nullptr;
    }
    const std::vector<std::string_view> parts = splitPath(path);
    eng::Node* first = nullptr;
    eng::Node* firstShown = nullptr;
    walk(root, [&](eng::Node* node) {
        // walk cannot be stopped, so after the first shown match the remaining visits return here.
        if (firstShown != nullptr || nameOf(node) != parts.back() || !ancestorsMatch(node, parts)) {
            return;
        }
        if (first == nullptr) {
            first = node;
        }
        // A hidden match is kept only as the fallback, and the search goes on for a shown one.
        if (node->isVisibleInTree()) {
            firstShown = node;
        }
    });
    return firstShown != nullptr ? firstShown : first;
}

std::optional<std::string> WidgetQuery::textOf(const eng::Node* node) {
    if (const auto* label = dynamic_cast<const eng::LabelProtocol*>(node)) {
        return label->getString();
    }
    if (const auto* text = dynamic_cast<const eng::Text*>(node)) {
        return text->getString();
    }
    if (const auto* edit = dynamic_cast<const eng::EditBox*>(node)) {
        return edit->getText();
    }
    if (const auto* button = dynamic_cast<const eng::Button*>(node)) {
        return button->getTitleText();
    }
    return std::nullopt;
}

int WidgetQuery::visibleChildren(eng::Node* node) {
    // `node` must not be null. For a widget the items are in its child container, which can be
    // another node.
    eng::Node* container = node;
    if (auto* widget = dynamic_cast<eng::Widget*>(node)) {
        container = widget->childContainer();
    }
    int count = 0;
    for (const eng::Node* child : container->getChildren()) {
        count += child->isVisible() ? 1 : 0;
    }
    return count;
}

std::string WidgetQuery::pathOf(const eng::Node* node) {
    std::string path;
    // Climbs to the top of the scene, past the root a caller gave; ancestorsMatch climbs as far,
    // so find still accepts the longer path.
    for (const eng::Node* up = node; up != nullptr; up = up->getParent()) {
        std::string name = nameOf(up);
        if (!name.empty()) {
            path = path.empty() ? name : name + "/" + path;
        }
    }
    return path;
}

std::vector<std::string> WidgetQuery::visibleTree(eng::Node* root) {
    std::vector<std::string> lines;
    if (root == nullptr) {
        return lines;
    }
    std::function<void(eng::Node*)> visit = [&](eng::Node* node) {
        // A hidden node drops its whole subtree, so testing each node's own flag is enough below
        // `root`.
        if (!node->isVisible()) {
            return;
        }
        // An unnamed node gets no line, but its children are still visited.
        if (!nameOf(node).empty()) {
            std::string line = pathOf(node) + " (" + typeOf(node) + ")";
            if (std::optional<std::string> text = textOf(node)) {
                line += " \"" + *text + "\"";
            }
            lines.push_back(line);
        }
        for (eng::Node* child : node->getChildren()) {
            visit(child);
        }
    };
    visit(root);
    return lines;
}
