#include "ui/TimeNode.h"

#include "ui/TimeManager.h"

TimeNode::~TimeNode() {
    if (m_bUsed) {
        TimeManager::Instance()->removeByPoint(this);
    }
}
