/*
 * Keeps at most one server per user in an unsorted list that is searched from the front.
 */
#include "devserver/logon/SeatRegistry.h"

#include <algorithm>

namespace devserver {

void SeatRegistry::seat(uint32_t userId, uint16_t serverId) {
    // Overwriting the existing pair matters: a second one appended behind it would leave
    // serverOf() returning the old server.
    for (auto& entry : m_kSeats) {
        if (entry.first == userId) {
            entry.second = serverId;
            return;
        }
    }
    m_kSeats.emplace_back(userId, serverId);
}

void SeatRegistry::leave(uint32_t userId) {
    std::erase_if(m_kSeats, [userId](const auto& entry) { return entry.first == userId; });
}

uint16_t SeatRegistry::serverOf(uint32_t userId) const {
    for (const auto& entry : m_kSeats) {
        if (entry.first == userId) {
            return entry.second;
        }
    }
    return 0;
}

}  // namespace devserver
