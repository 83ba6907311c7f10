#pragma once

#include <cstdint>

// A table search of the quick sit-down: what qualifies, where to start,
// and the result (0xFFFF when nothing was found).
struct tagFindTable {
    uint8_t bOneNull = 0;     // exactly one empty chair qualifies
    uint8_t bTwoNull = 0;     // exactly two empty chairs qualify
    uint8_t bAllNull = 0;     // an empty table qualifies
    uint8_t bNotFull = 0;     // some chairs taken and some empty qualify
    uint8_t bFilterPass = 0;  // locked tables are passed over
    uint16_t wBeginTableID = 0;
    uint16_t wResultTableID = 0xFFFF;
    uint16_t wResultChairID = 0xFFFF;
};
