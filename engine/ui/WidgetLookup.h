#pragma once

#include <string_view>

// Finding widgets in a built tree, the way screens address them: by name
// anywhere below a root, or by tag among the direct children of a parent.
namespace eng {

class Node;
class Widget;

// `root` itself when it has the name, else the first match of a depth-first
// walk of its descendants in drawing order; null when there is none.
Widget* findWidgetByName(Node* root, std::string_view name);
// The first direct child with the tag, in drawing order; a widget's children
// are looked for where its layout children live (a scroll view's inner
// container). Null when there is none.
Node* findChildByTag(Node* parent, int tag);

}  // namespace eng
