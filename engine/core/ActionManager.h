#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Steps the running actions of every node once per frame, in the order the
// actions were started. It retains the actions, not their targets: a node
// drops its actions when it is destroyed. While a node's actions are stepped
// the node and the action are retained, so an action may stop itself, stop
// the others or remove its target from the scene. An action started during a
// step is first stepped in the next one.
namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`; an action already running is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // Stops the first action of `target` with `tag`.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActions(const Node* target) const;
    int getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;                  // not owned
        std::vector<Action*> actions;  // retained; null slots are removed after the step
        int live = 0;                  // non-null slots; 0 once the target may be gone
        bool paused = false;
        bool dirty = false;
    };

    Entry* find(const Node* target) const;
    // Takes the action out of `entry`: stops and releases it.
    void detach(Entry& entry, size_t index);
    void removeByTag(int tag, const Node* target, bool all);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_entries;  // in the order targets got their first action
    std::unordered_map<const Node*, Entry*> m_byTarget;
    uint64_t m_frame = 0;
    bool m_updating = false;
    bool m_needsCompaction = false;
};

}  // namespace eng
