#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// What the game servers are told on the command line.
namespace devserver::game {

struct GameOptions {
    int serverCount = 1;
    std::chrono::milliseconds keepAlive{5000};
    std::chrono::milliseconds botDelay{2000};
    std::chrono::milliseconds botThink{800};
    std::chrono::milliseconds turnTimeout{20000};  // zero: a human's turn waits for ever
    std::chrono::milliseconds voteTimeout{30000};
    std::chrono::milliseconds gangTouTimeout{11000};
    std::optional<uint32_t> seed;  // the same seed deals the same hands
    // Room cards charged and hands played for each game-count index.
    std::array<uint32_t, 3> cards{1, 2, 3};
    std::array<uint32_t, 3> hands{4, 8, 16};
};

}  // namespace devserver::game
