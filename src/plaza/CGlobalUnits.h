#pragma once

#include <cstdint>

// Client switches with fixed defaults; nothing changes them during a run.
// The sixth is the allow-look-on flag of the game option request.
class CGlobalUnits {
public:
    static constexpr int kFlagCount = 8;

    CGlobalUnits() = default;

    uint8_t flag(int index) const { return index >= 0 && index < kFlagCount ? m_cbFlags[index] : 0; }
    uint8_t allowLookon() const { return m_cbFlags[5]; }

private:
    uint8_t m_cbFlags[kFlagCount] = {0, 1, 1, 1, 0, 0, 1, 1};
};

extern CGlobalUnits gGlobalUnits;
