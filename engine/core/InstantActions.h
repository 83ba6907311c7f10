#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/IntervalAction.h"

#include <functional>

// Actions that take no time: each does its work once, on the first step
// after it was started (or when a sequence reaches it).
namespace eng {

class InstantAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void update(float t) final;

protected:
    InstantAction() : IntervalAction(0) {}
    virtual void execute() = 0;

private:
    bool m_executed = false;
};

class Show final : public InstantAction {
public:
    static Show* create();
    Show* clone() const override { return create(); }
    IntervalAction* reverse() const override;

private:
    void execute() override;
};

class Hide final : public InstantAction {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }
    IntervalAction* reverse() const override;

private:
    void execute() override;
};

class ToggleVisibility final : public InstantAction {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }

private:
    void execute() override;
};

class Place final : public InstantAction {
public:
    static Place* create(Vec2 position);
    Place* clone() const override { return create(m_position); }

private:
    explicit Place(Vec2 position) : m_position(position) {}
    void execute() override;

    Vec2 m_position;
};

// Calls a function, with or without the target node.
class CallFunc final : public InstantAction {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(std::function<void(Node*)> function);
    CallFunc* clone() const override;

private:
    CallFunc() = default;
    void execute() override;

    std::function<void()> m_function;
    std::function<void(Node*)> m_nodeFunction;
};

// Removes the target from its parent (with cleanup by default, which ends
// this action and every other one of the target).
class RemoveSelf final : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(m_cleanup); }

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    void execute() override;

    bool m_cleanup;
};

}  // namespace eng
