#include "ui/TimeNode.h"

#include "ui/TimeManager.h"

TimeNode::~TimeNode() {
    if (m_bUsed) {
        // No service: its timers went with it.
        if (TimeManager* manager = TimeManager::Existing()) {
            manager->removeByPoint(this);
        }
    }
}
