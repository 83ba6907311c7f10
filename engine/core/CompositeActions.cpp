/*
 * Runs parts in order, side by side or again and again by giving each its share of the time.
 * Sequence, Spawn and Repeat turn t in 0..1 into seconds, pick the parts due and pass them their
 * own 0..1; RepeatForever has no total length and steps its part by seconds. A part may stop its
 * composite from inside an update, which clears m_target, so the loops test m_target before they
 * go on. The composites hold a reference to their parts until their destructors run.
 */
#include "engine/core/CompositeActions.h"

#include <algorithm>

namespace eng {
namespace {

std::vector<IntervalAction*> retainParts(const std::vector<IntervalAction*>& actions) {
    std::vector<IntervalAction*> parts;
    for (IntervalAction* action : actions) {
        if (action != nullptr) {
            // An action listed twice is retained twice here and released twice by releaseParts, so
            // the counts stay even.
            action->retain();
            parts.push_back(action);
        }
    }
    return parts;
}

void releaseParts(const std::vector<IntervalAction*>& parts) {
    for (IntervalAction* part : parts) {
        part->release();
    }
}

std::vector<IntervalAction*> cloneParts(const std::vector<IntervalAction*>& parts) {
    std::vector<IntervalAction*> copies;
    for (const IntervalAction* part : parts) {
        copies.push_back(part->clone());
    }
    return copies;
}

// Null when one part has no reverse.
bool reverseParts(const std::vector<IntervalAction*>& parts, std::vector<IntervalAction*>& out) {
    for (const IntervalAction* part : parts) {
        IntervalAction* reversed = part->reverse();
        if (reversed == nullptr) {
            // The reverses made so far stay in out; the callers drop the whole vector when they
            // see false.
            return false;
        }
        out.push_back(reversed);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float duration) {
    return finishCreate(new DelayTime(duration), true);
}

// ---------------------------------------------------------------- Sequence

Sequence::Sequence(std::vector<IntervalAction*> actions, float duration)
    : IntervalAction(duration), m_actions(std::move(actions)) {
    // Running ends in seconds: parts of 1, 0 and 2 s give 1, 1 and 3. The sum is kept in double so
    // that many short parts do not pile up float rounding.
    double end = 0;
    for (const IntervalAction* part : m_actions) {
        end += part->getDuration();
        m_ends.push_back(end);
    }
}

Sequence* Sequence::create(std::initializer_list<IntervalAction*> actions) {
    return create(std::vector<IntervalAction*>(actions));
}

Sequence* Sequence::create(const std::vector<IntervalAction*>& actions) {
    std::vector<IntervalAction*> parts = retainParts(actions);
    if (parts.empty()) {
        return nullptr;
    }
    float duration = 0;
    for (const IntervalAction* part : parts) {
        duration += part->getDuration();
    }
    return finishCreate(new Sequence(std::move(parts), duration), true);
}

Sequence::~Sequence() {
    releaseParts(m_actions);
}

Sequence* Sequence::clone() const {
    return create(cloneParts(m_actions));
}

Sequence* Sequence::reverse() const {
    std::vector<IntervalAction*> reversed;
    if (!reverseParts(m_actions, reversed)) {
        return nullptr;
    }
    // Each part is reversed and so is their order: A, B becomes reversed B, then reversed A.
    std::reverse(reversed.begin(), reversed.end());
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // -1 means that no part has started. The first update starts part 0, and a later part starts
    // only after the one before has ended, so it begins from the state that one left.
    m_current = -1;
}

void Sequence::stop() {
    if (m_current >= 0 && m_current < static_cast<int>(m_actions.size()) &&
        m_actions[m_current]->isRunning()) {
        m_actions[m_current]->stop();
    }
    IntervalAction::stop();
}

void Sequence::update(float t) {
    const int count = static_cast<int>(m_actions.size());
    const bool atEnd = t >= 1;
    const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * getDuration();
    // One call may pass over several parts. With parts of 1, 0 and 2 s and now at 1.5, the first
    // two get update(1) and stop, then the third is started and gets (1.5 - 1) / 2 = 0.25.
    while (m_target != nullptr && m_current < count) {
        if (m_current >= 0) {
            IntervalAction* part = m_actions[m_current];
            double start = m_current == 0 ? 0 : m_ends[m_current - 1];
            double end = m_ends[m_current];
            // atEnd finishes all remaining parts even if m_ends and the float duration differ a
            // little by rounding. A part of zero length does not reach the division, because now
            // is already at its end when it starts.
            if (!atEnd && now < end - kTimeEpsilon) {
                part->update(static_cast<float>((now - start) / (end - start)));
                return;
            }
            part->update(1);
            if (m_target == nullptr) {
                return;  // the part stopped this sequence (and itself with it)
            }
            part->stop();
        }
        if (++m_current < count) {
            m_actions[m_current]->startWithTarget(m_target);
        }
    }
}

// ---------------------------------------------------------------- Spawn

Spawn::Spawn(std::vector<IntervalAction*> actions, float duration)
    : IntervalAction(duration), m_actions(std::move(actions)), m_finished(m_actions.size(), 0) {}

Spawn* Spawn::create(std::initializer_list<IntervalAction*> actions) {
    return create(std::vector<IntervalAction*>(actions));
}

Spawn* Spawn::create(const std::vector<IntervalAction*>& actions) {
    std::vector<IntervalAction*> parts = retainParts(actions);
    if (parts.empty()) {
        return nullptr;
    }
    float duration = 0;
    for (const IntervalAction* part : parts) {
        duration = std::max(duration, part->getDuration());
    }
    return finishCreate(new Spawn(std::move(parts), duration), true);
}

Spawn::~Spawn() {
    releaseParts(m_actions);
}

Spawn* Spawn::clone() const {
    return create(cloneParts(m_actions));
}

Spawn* Spawn::reverse() const {
    std::vector<IntervalAction*> reversed;
    return reverseParts(m_actions, reversed) ? create(reversed) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Clears the marks of an earlier run, so that the same Spawn can be started again.
    std::fill(m_finished.begin(), m_finished.end(), 0);
    for (IntervalAction* part : m_actions) {
        part->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i] && m_actions[i]->isRunning()) {
            m_actions[i]->stop();
        }
    }
    IntervalAction::stop();
}

void Spawn::update(float t) {
    const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * getDuration();
    for (size_t i = 0; i < m_actions.size() && m_target != nullptr; ++i) {
        if (m_finished[i]) {
            continue;
        }
        IntervalAction* part = m_actions[i];
        double length = part->getDuration();
        // Progress is measured against the part's own length: with parts of 1 and 3 s and t at
        // 0.5, now is 1.5, so the first ends and the second gets 0.5. A part without length ends
        // at the first update.
        if (t < 1 && now < length - kTimeEpsilon) {
            part->update(static_cast<float>(now / length));
            continue;
        }
        part->update(1);
        if (m_target == nullptr) {
            return;
        }
        part->stop();
        // Marked so that later updates and stop() leave the finished part alone while longer ones
        // go on.
        m_finished[i] = 1;
    }
}

// ---------------------------------------------------------------- Repeat

Repeat::Repeat(IntervalAction* action, unsigned times)
    : IntervalAction(action->getDuration() * static_cast<float>(times)), m_action(action), m_times(times) {
    m_action->retain();
}

Repeat* Repeat::create(IntervalAction* action, unsigned times) {
    if (action == nullptr || times == 0) {
        return nullptr;
    }
    return finishCreate(new Repeat(action, times), true);
}

Repeat::~Repeat() {
    m_action->release();
}

Repeat* Repeat::clone() const {
    return create(m_action->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    IntervalAction* reversed = m_action->reverse();
    return reversed != nullptr ? create(reversed, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_completed = 0;
    m_action->startWithTarget(target);
}

void Repeat::stop() {
    if (m_action->isRunning()) {
        m_action->stop();
    }
    IntervalAction::stop();
}

void Repeat::update(float t) {
    const double run = m_action->getDuration();
    const bool atEnd = t >= 1;
    const double now = std::clamp(static_cast<double>(t), 0.0, 1.0) * getDuration();
    while (m_target != nullptr && m_completed < m_times) {
        double runStart = run * m_completed;
        // With a run of 2 s, three times, and a first update at t 0.75, now is 4.5: two runs are
        // finished in this call and the third gets (4.5 - 4) / 2 = 0.25. Runs without length fail
        // this test, so all of them happen in one update.
        if (!atEnd && now < runStart + run - kTimeEpsilon) {
            m_action->update(static_cast<float>((now - runStart) / run));
            return;
        }
        m_action->update(1);
        if (m_target == nullptr) {
            return;
        }
        m_action->stop();
        // There is no restart after the last run, as no later update would be left to end it.
        if (++m_completed < m_times) {
            m_action->startWithTarget(m_target);
        }
    }
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever::RepeatForever(IntervalAction* action) : m_action(action) {
    m_action->retain();
}

RepeatForever* RepeatForever::create(IntervalAction* action) {
    if (action == nullptr) {
        return nullptr;
    }
    return finishCreate(new RepeatForever(action), true);
}

RepeatForever::~RepeatForever() {
    m_action->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(m_action->clone());
}

RepeatForever* RepeatForever::reverse() const {
    IntervalAction* reversed = m_action->reverse();
    return reversed != nullptr ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_action->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_action->isRunning()) {
        m_action->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_action->step(dt);
    // The time past the end of one run goes to the next, so the rhythm does not drift.
    while (m_target != nullptr && m_action->isDone()) {
        // An elapsed time of 1.25 s on a 1 s part leaves 0.25 s for the next run.
        double over = static_cast<double>(m_action->getElapsed()) - m_action->getDuration();
        m_action->stop();
        m_action->startWithTarget(m_target);
        // The next run is already started when this returns. Without the test on the duration, a
        // part with no length could not use up the time left over, and the loop would go on.
        if (m_action->getDuration() <= 0 || over <= IntervalAction::kTimeEpsilon) {
            return;
        }
        m_action->step(static_cast<float>(over));
    }
}

}  // namespace eng
