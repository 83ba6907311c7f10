/*
 * Searches a node tree recursively by name, or one parent's children by tag; a null start yields
 * null.
 */
#include "engine/ui/WidgetLookup.h"

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace eng {

Widget* findWidgetByName(Node* root, std::string_view name) {
    if (root == nullptr || name.empty()) {
        return nullptr;
    }
    // A node that has the name but is no Widget does not end the search: its descendants are still
    // tried.
    if (root->getName() == name) {
        if (auto* widget = dynamic_cast<Widget*>(root)) {
            return widget;
        }
    }
    for (Node* child : root->getChildren()) {
        if (Widget* found = findWidgetByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

Node* findChildByTag(Node* parent, int tag) {
    if (parent == nullptr) {
        return nullptr;
    }
    if (auto* widget = dynamic_cast<Widget*>(parent)) {
        return widget->childContainer()->getChildByTag(tag);
    }
    return parent->getChildByTag(tag);
}

}  // namespace eng
