/*
 * Creates the list and initialises it before handing it out.
 */
#include "ui/ListViewEx.h"

ListViewEx* ListViewEx::create() {
    auto* list = new ListViewEx();
    return eng::finishCreate(list, list->init());
}
