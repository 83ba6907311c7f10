#pragma once

#include <cstdint>

// The settings of one game server; the defaults are the values in force.
class CParameterServer {
public:
    CParameterServer() = default;

    void LoadParameter() {}
    void SaveParameter() {}

    uint8_t m_cbTakePassword = 0;
    char m_szPassword[33] = {};
};
