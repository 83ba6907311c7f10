#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "devserver/mahjong/GameMessages.h"

// Steps a hand's end records (116 and 117) the way the table's replay does,
// on four open hands, starting from the starting hands in 116, so a test can
// compare where the steps end with the game end's tiles and weaves. Written
// from the replay's step rules, not from the server's code.
struct ReplayedSeat {
    std::array<uint8_t, 44> held{};
    std::vector<devserver::mahjong::CMD_WeaveItem> weaves;
    int flowers = 0;
};

struct ReplayOutcome {
    std::array<ReplayedSeat, 4> seats;
    int steps = 0;
    bool finished = false;  // reached the end phase within the step limit
    int winner = -1;
};

ReplayOutcome replayRecords(const devserver::mahjong::CMD_S_GameEndInfo& info,
                            const devserver::mahjong::CMD_S_GameEndInfoEx& infoEx, uint8_t magic,
                            bool whiteSubstitute);
