#pragma once

#include <cstdint>

// The table rules of one game kind: win-rate, flee-rate and score limits
// (rates in units of a percentage x 1000) and the kind's module name. The
// defaults are the values in force; loading and saving keep them.
class CParameterGame {
public:
    CParameterGame() = default;

    // The module name: the text up to its first "." and at most 15 characters.
    void InitParameter(const char* processName);
    void LoadParameter() {}
    void SaveParameter() {}

    const char* getModuleName() const { return m_szModuleName; }

    uint16_t m_wMinWinRate = 0;
    bool m_bLimitWinRate = false;
    uint16_t m_wMaxFleeRate = 5000;
    bool m_bLimitFleeRate = false;
    int32_t m_lMaxGameScore = 0x7FFFFFFF;
    int32_t m_lMinGameScore = -2147483646;
    bool m_bLimitGameScore = false;

private:
    char m_szModuleName[16] = {};
};
