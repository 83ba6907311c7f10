#pragma once

#include "engine/core/IntervalAction.h"

#include <initializer_list>
#include <vector>

// Waiting and combining: a delay, actions one after another, actions side by
// side, a fixed number of repetitions, and repetition for ever. Composites
// retain their parts and hand leftover time on: a part that ends in the
// middle of a frame lets the next one use the rest of it, and instant parts
// reached in a frame all run in that frame. When a part stops the target's
// actions (or removes it with cleanup) the composite ends there.
namespace eng {

class DelayTime final : public IntervalAction {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override { return create(getDuration()); }
    DelayTime* reverse() const override { return create(getDuration()); }
    void update(float) override {}

private:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
};

class Sequence final : public IntervalAction {
public:
    // Null entries are skipped; null when none is left.
    static Sequence* create(std::initializer_list<IntervalAction*> actions);
    static Sequence* create(const std::vector<IntervalAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    // Null when a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(std::vector<IntervalAction*> actions, float duration);

    std::vector<IntervalAction*> m_actions;  // retained
    std::vector<double> m_ends;              // end time of each part
    int m_current = -1;                      // the part started last
};

class Spawn final : public IntervalAction {
public:
    // Lasts as long as its longest part. Null entries are skipped; null when none is left.
    static Spawn* create(std::initializer_list<IntervalAction*> actions);
    static Spawn* create(const std::vector<IntervalAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(std::vector<IntervalAction*> actions, float duration);

    std::vector<IntervalAction*> m_actions;  // retained
    std::vector<char> m_finished;
};

// Runs `action` `times` times in a row; each run starts from the target's
// state at that moment (a MoveBy repeated moves further each time).
class Repeat final : public IntervalAction {
public:
    // Null when `action` is null or times is 0.
    static Repeat* create(IntervalAction* action, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    unsigned getCompletedRuns() const { return m_completed; }

private:
    Repeat(IntervalAction* action, unsigned times);

    IntervalAction* m_action;  // retained
    unsigned m_times;
    unsigned m_completed = 0;
};

// Never done; stopped only with the target's actions. Cannot be a part of a
// composite. A part without duration runs once per step.
class RepeatForever final : public Action {
public:
    // Null when `action` is null.
    static RepeatForever* create(IntervalAction* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    IntervalAction* getInnerAction() const { return m_action; }

private:
    explicit RepeatForever(IntervalAction* action);

    IntervalAction* m_action;  // retained
};

}  // namespace eng
