#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Which game server each user is still seated on, as the game servers report
// it; the logon server answers the in-game-server query from it. Used on the TCP loop thread only.
namespace devserver {

class SeatRegistry {
public:
    void seat(uint32_t userId, uint16_t serverId);
    void leave(uint32_t userId);
    // 0 when the user sits nowhere.
    uint16_t serverOf(uint32_t userId) const;

private:
    std::vector<std::pair<uint32_t, uint16_t>> m_kSeats;
};

}  // namespace devserver
