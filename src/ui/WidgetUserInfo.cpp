/*
 * Makes autoreleased records, blank or with a name; a caller keeping one must retain it.
 */
#include "ui/WidgetUserInfo.h"

WidgetUserInfo* WidgetUserInfo::create() {
    auto* info = new WidgetUserInfo();
    info->autorelease();
    return info;
}

WidgetUserInfo* WidgetUserInfo::create(const std::string& name) {
    WidgetUserInfo* info = create();
    info->name = name;
    return info;
}
