#pragma once

#include "ui/WidgetXMLReader.h"

#include <vector>

namespace eng {
class Node;
}
class WidgetInfo;

// Builds a scene script under a root node: each "Widget" element becomes a
// widget built from its template (the template "Error" when it is not
// registered), named by the element; "Property", "UserInfo" and "Action"
// apply to the innermost widget. The root gets a fresh record marked as the
// scene root, where button bindings look their widgets up.
class WidgetScenceXMLparse final : public WidgetXMLReader {
public:
    // Builds `path` under root at once; see WidgetXMLReader::parseFile for the result.
    static bool build(const std::string& path, eng::Node* root);

    explicit WidgetScenceXMLparse(eng::Node* root, int skinDepth = 0);

private:
    void onStart(std::string_view name, const utility::AttributeDict& dict) override;
    void onEnd(std::string_view name) override;
    void startWidget(const utility::AttributeDict& dict);

    std::vector<eng::Node*> m_nodes;             // not owned; the root first
    std::vector<const WidgetInfo*> m_templates;  // not owned; one per node above the root
};
