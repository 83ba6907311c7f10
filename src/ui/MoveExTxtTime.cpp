#include "ui/MoveExTxtTime.h"

#include "engine/core/Node.h"
#include "engine/nodes/LabelProtocol.h"

#include <cmath>
#include <string>

namespace {

constexpr double kSnap = 1e-4;

}  // namespace

MoveExTxtTime* MoveExTxtTime::create(float duration, float from, float to) {
    return eng::finishCreate(new MoveExTxtTime(std::fabs(duration), from, to), true);
}

MoveExTxtTime* MoveExTxtTime::create(float duration) {
    return create(duration, duration, 0);
}

void MoveExTxtTime::startWithTarget(eng::Node* target) {
    eng::IntervalAction::startWithTarget(target);
    update(0);
}

void MoveExTxtTime::update(float t) {
    auto* label = dynamic_cast<eng::LabelProtocol*>(getTarget());
    if (label == nullptr) {
        return;
    }
    double value = m_fFrom + (static_cast<double>(m_fTo) - m_fFrom) * t;
    // The progress is a float: a whole second of a count-down can come out a
    // hair below its value, which would show the next number a frame early.
    if (std::fabs(value - std::round(value)) < kSnap) {
        value = std::round(value);
    }
    label->setString(std::to_string(static_cast<long long>(std::trunc(value))));
}
