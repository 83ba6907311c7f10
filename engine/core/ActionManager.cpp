/*
 * Keeps one entry per target with its retained actions, and steps them from update(). Actions may
 * add, stop or pause others while they run, so a removal only nulls its slot and marks the entry
 * dirty; compact() later erases the null slots and the empty entries, but not while m_updating is
 * set. m_entries owns the entries and fixes the stepping order, while m_byTarget only points into
 * it, so both have to change together.
 */
#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace eng {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

// The paused argument counts only when the target has no live action; otherwise the entry keeps
// the state set by pauseTarget() or resumeTarget().
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    if (action->isRunning()) {
        log("ActionManager: an action already running cannot be started again; run a clone");
        return;
    }
    Entry* entry = find(target);
    if (entry == nullptr) {
        auto created = std::make_unique<Entry>();
        created->target = target;
        created->paused = paused;
        entry = created.get();
        m_entries.push_back(std::move(created));
        m_byTarget.emplace(target, entry);
    }
    if (entry->live == 0) {
        // An entry kept for compaction may belong to a node that died at this address.
        entry->paused = paused;
    }
    ++entry->live;
    action->retain();
    // During a step the manager is on frame m_frame; the new action waits for the next one.
    action->m_firstFrame = m_updating ? m_frame + 1 : 0;
    entry->actions.push_back(action);
    // Started last, with the slot and the live count already in place, so a call back into the
    // manager from here finds the action listed.
    action->startWithTarget(target);
}

// The slot and the counts are settled before stop(), because stop() may call back into the
// manager. After it, only the action is used: outside a step, a nested removal can compact and
// free the entry. The release comes last, since it may delete the action.
void ActionManager::detach(Entry& entry, size_t index) {
    Action* action = entry.actions[index];
    entry.actions[index] = nullptr;
    --entry.live;
    entry.dirty = true;
    m_needsCompaction = true;
    if (action->isRunning()) {
        action->stop();
    }
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    // An action that is not running has a null target, which addAction() never enters in the map,
    // so nothing is found.
    Entry* entry = find(action->getTarget());
    if (entry == nullptr) {
        return;
    }
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) {
        detach(*entry, static_cast<size_t>(it - entry->actions.begin()));
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    removeByTag(tag, target, false);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    removeByTag(tag, target, true);
}

void ActionManager::removeByTag(int tag, const Node* target, bool all) {
    // Untagged actions carry kInvalidTag; without this test they would all match it.
    if (tag == Action::kInvalidTag) {
        return;
    }
    // Stopping one may start or stop others: walk by index and look the entry up again each time.
    for (size_t i = 0;; ++i) {
        Entry* entry = find(target);
        if (entry == nullptr || i >= entry->actions.size()) {
            break;
        }
        if (entry->actions[i] != nullptr && entry->actions[i]->getTag() == tag) {
            detach(*entry, i);
            if (!all) {
                break;
            }
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // Searches from the start after each detach, because stop() may have added actions or freed
    // the entry. It ends when the entry is gone or holds only null slots.
    for (Entry* entry = find(target); entry != nullptr; entry = find(target)) {
        auto it = std::find_if(entry->actions.begin(), entry->actions.end(),
                               [](const Action* a) { return a != nullptr; });
        if (it == entry->actions.end()) {
            break;
        }
        detach(*entry, static_cast<size_t>(it - entry->actions.begin()));
    }
    compact();
}

void ActionManager::removeAllActions() {
    // Targets, not entries: during a step the entries stay until it ends, and
    // stopping an action may start others (their targets are caught on the next round).
    for (;;) {
        std::vector<const Node*> targets;
        for (const auto& entry : m_entries) {
            // An entry with no live action may point to a node that is gone, so its target is not
            // collected.
            if (entry->live > 0) {
                targets.push_back(entry->target);
            }
        }
        if (targets.empty()) {
            return;
        }
        for (const Node* target : targets) {
            removeAllActionsFromTarget(target);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (entry == nullptr || tag == Action::kInvalidTag) {
        return nullptr;
    }
    for (Action* action : entry->actions) {
        if (action != nullptr && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

int ActionManager::getNumberOfRunningActions(const Node* target) const {
    Entry* entry = find(target);
    if (entry == nullptr) {
        return 0;
    }
    // Not actions.size(), which still counts null slots until the next compaction.
    return entry->live;
}

int ActionManager::getNumberOfRunningActions() const {
    int count = 0;
    for (const auto& entry : m_entries) {
        count += entry->live;
    }
    return count;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
    }
}

void ActionManager::update(float dt) {
    if (m_updating) {
        return;
    }
    m_updating = true;
    ++m_frame;
    // Indices, not iterators: actions and targets may be added while we walk.
    for (size_t e = 0; e < m_entries.size(); ++e) {
        // This pointer survives growth of m_entries, since the vector holds unique_ptrs, and
        // compact() frees no entry during the walk.
        Entry* entry = m_entries[e].get();
        // The live test also protects the retain below: at 0 the target may already be destroyed.
        if (entry->paused || entry->live == 0) {
            continue;
        }
        Node* target = entry->target;
        target->retain();
        for (size_t i = 0; i < entry->actions.size(); ++i) {
            Action* action = entry->actions[i];
            // The loop rereads the size and so reaches actions added on the way. One started
            // during frame 7 has m_firstFrame 8 and is passed over now, then stepped in frame 8.
            if (action == nullptr || action->m_firstFrame > m_frame) {
                continue;
            }
            // If the step removes this action, detach() gives up the manager's reference; this one
            // keeps the object alive until the checks below are done.
            action->retain();
            action->step(dt);
            // The step may have stopped this action (or all of them) or paused the target.
            if (entry->actions[i] == action && action->isDone()) {
                detach(*entry, i);
            }
            action->release();
            // A pause takes effect at once: the target's remaining actions are not stepped in this
            // frame.
            if (entry->paused || entry->live == 0) {
                break;
            }
        }
        target->release();
    }
    // Cleared before compact(), which does nothing while it is set.
    m_updating = false;
    compact();
}

void ActionManager::compact() {
    if (!m_needsCompaction || m_updating) {
        return;
    }
    m_needsCompaction = false;
    for (auto& entry : m_entries) {
        if (entry->dirty) {
            std::erase(entry->actions, nullptr);
            entry->dirty = false;
        }
        // The map entry goes first, because its key is read from the entry that reset() frees. The
        // null pointers left behind are erased after the loop, as erasing here would upset the
        // walk.
        if (entry->actions.empty()) {
            m_byTarget.erase(entry->target);
            entry.reset();
        }
    }
    std::erase(m_entries, nullptr);
}

}  // namespace eng
