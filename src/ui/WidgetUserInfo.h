#pragma once

#include "engine/core/Ref.h"
#include "ui/stringKeyValue.h"

#include <map>
#include <string>
#include <vector>

class WidgetInfo;

// The record a scripted widget node carries as its engine user object: the
// widget's type, name (what screens and callbacks match), the template it
// came from, its named string values and its button bindings. Created
// autoreleased; the node retains it.
class WidgetUserInfo : public eng::Ref {
public:
    static WidgetUserInfo* create();
    static WidgetUserInfo* create(const std::string& name);

    std::string type;
    std::string name;
    std::string skinName;
    std::map<std::string, std::string> userValues;
    std::vector<stringKeyValue> buttonBindings;
    bool sceneRoot = false;
    const WidgetInfo* widgetInfo = nullptr;  // not owned; null for records made elsewhere

private:
    WidgetUserInfo() = default;
};
