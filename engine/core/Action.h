#pragma once

#include "engine/core/Ref.h"

#include <cstdint>

// Base of everything a node can run: an action is started on a target node,
// stepped once per frame by the action manager with the frame's duration and
// dropped when done, when stopped or when its target goes away. The target
// link is not owned: the action manager removes a node's actions before the
// node is destroyed, and stop() clears the link.
namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh, unstarted copy (autoreleased), so one description can run on
    // several nodes.
    virtual Action* clone() const = 0;
    // The opposite action (autoreleased), or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    // Called once when the action leaves its target (done, stopped or the
    // target went away); clears the target link.
    virtual void stop();
    // Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return m_target; }
    bool isRunning() const { return m_target != nullptr; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;  // not owned

private:
    friend class ActionManager;

    int m_tag = kInvalidTag;
    uint64_t m_firstFrame = 0;  // the action manager's frame from which it is stepped
};

}  // namespace eng
