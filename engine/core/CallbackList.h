#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// An ordered list of callbacks that may change while it is being walked,
// with the scheduler's and the event dispatcher's rules: a callback added
// during a walk is first called by the next walk; one removed during a walk
// (by an earlier callback, by itself or by a nested walk) is never called
// again. Removed entries are only marked while a walk runs and are dropped
// when the outermost walk ends, so a callback that removes itself keeps
// running to its end. Each entry may name an owner (a non-owning pointer)
// so that everything one object registered can be removed at once.
namespace eng {

template <class Signature>
class CallbackList {
public:
    using Function = std::function<Signature>;
    using Id = std::uint64_t;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Appends `function`; the id removes it again. Ids are never reused.
    Id add(Function function, const void* owner = nullptr) {
        m_entries.push_back(std::make_unique<Entry>(Entry{++m_nextId, owner, std::move(function), false}));
        return m_nextId;
    }
    // False when no live entry has that id.
    bool remove(Id id) {
        return removeIf([id](const Entry& entry) { return entry.id == id; }) > 0;
    }
    // Removes every entry of `owner`; the number removed.
    int removeOwner(const void* owner) {
        return removeIf([owner](const Entry& entry) { return entry.owner == owner; });
    }
    void clear() {
        removeIf([](const Entry&) { return true; });
    }

    // Calls `visit(function)` for every live entry present when the walk
    // started, in the order they were added. `visit` returns false to stop.
    template <class Visit>
    void walk(Visit&& visit) {
        const std::size_t count = m_entries.size();
        ++m_walking;
        for (std::size_t i = 0; i < count; ++i) {
            // Entries live behind pointers: a callback may add to the vector.
            Entry* entry = m_entries[i].get();
            if (!entry->removed && !visit(entry->function)) {
                break;
            }
        }
        if (--m_walking == 0 && m_hasRemoved) {
            compact();
        }
    }
    // Calls every live entry with `args`.
    template <class... Args>
    void call(Args&&... args) {
        walk([&](const Function& function) {
            function(args...);
            return true;
        });
    }

    // Live entries, including those added during the current walk.
    int size() const {
        return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                              [](const auto& entry) { return !entry->removed; }));
    }
    bool empty() const { return size() == 0; }
    bool contains(Id id) const {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [id](const auto& entry) { return entry->id == id && !entry->removed; });
    }
    bool containsOwner(const void* owner) const {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [owner](const auto& entry) { return entry->owner == owner && !entry->removed; });
    }

private:
    struct Entry {
        Id id;
        const void* owner;
        Function function;
        bool removed;
    };

    template <class Match>
    int removeIf(Match match) {
        int removed = 0;
        for (const auto& entry : m_entries) {
            if (!entry->removed && match(*entry)) {
                entry->removed = true;
                ++removed;
            }
        }
        if (removed > 0) {
            m_hasRemoved = true;
            if (m_walking == 0) {
                compact();
            }
        }
        return removed;
    }
    void compact() {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const auto& entry) { return entry->removed; }),
                        m_entries.end());
        m_hasRemoved = false;
    }

    std::vector<std::unique_ptr<Entry>> m_entries;
    Id m_nextId = 0;
    int m_walking = 0;  // nesting depth of walks
    bool m_hasRemoved = false;
};

}  // namespace eng
