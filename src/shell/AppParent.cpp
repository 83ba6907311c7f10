/*
 * Hides the parent of the pressed widget; a null or parentless sender changes nothing.
 */
#include "shell/AppParent.h"

void AppParent::Button_Close(eng::Node* sender) {
    if (sender != nullptr && sender->getParent() != nullptr) {
        sender->getParent()->setVisible(false);
    }
}
