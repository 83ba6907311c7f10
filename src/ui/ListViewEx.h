#pragma once

#include "engine/ui/ListView.h"

// The list view of "WidgetList" templates; the widget manager gives it its
// bounce, direction and gravity.
class ListViewEx : public eng::ListView {
public:
    // An initialised, empty list; null when the engine cannot initialise it.
    static ListViewEx* create();

protected:
    ListViewEx() = default;
};
