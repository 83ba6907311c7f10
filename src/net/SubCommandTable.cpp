/*
 * Files handlers in one list per sub command and merges the answers of a list into one result.
 * Removing by owner goes through all lists, since one owner may have handlers under several sub
 * commands.
 */
#include "net/SubCommandTable.h"

#include <utility>

SubCommandTable::Id SubCommandTable::add(int sub, Handler handler, const void* owner) {
    return m_kHandlers[sub].add(std::move(handler), owner);
}

bool SubCommandTable::remove(Id id) {
    for (auto& [sub, handlers] : m_kHandlers) {
        if (handlers.remove(id)) {
            return true;
        }
    }
    return false;
}

void SubCommandTable::removeOwner(const void* owner) {
    for (auto& [sub, handlers] : m_kHandlers) {
        handlers.removeOwner(owner);
    }
}

void SubCommandTable::clear() {
    for (auto& [sub, handlers] : m_kHandlers) {
        // Empties the lists but keeps the map nodes, so a list that dispatch() is walking still
        // exists.
        handlers.clear();
    }
}

bool SubCommandTable::dispatch(int sub, void* data, int size) {
    const auto found = m_kHandlers.find(sub);
    if (found == m_kHandlers.end() || found->second.empty()) {
        return false;
    }
    bool understood = true;
    found->second.walk([&](const Handler& handler) {
        // The handler call stands left of &&, so an earlier false does not skip it.
        understood = handler(data, size) && understood;
        return true;
    });
    return understood;
}

bool SubCommandTable::has(int sub) const {
    const auto found = m_kHandlers.find(sub);
    return found != m_kHandlers.end() && !found->second.empty();
}
