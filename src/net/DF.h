#pragma once

#include "ui/GxSingleton.h"

#include <string>

// The device and version facts that requests carry, process-wide. The game
// manager sets the game's facts with init(); the plaza version is fixed.
class DF : public GxSingleton<DF> {
public:
    static constexpr unsigned int kPlazaVersion = 0x060D0003;

    static DF* shared() { return Instance(); }

    // Game kind id, number of players, game version and game name.
    void init(int kindId, int players, int gameVersion, const char* gameName);

    unsigned int GetPlazaVersion() const { return kPlazaVersion; }
    int GetGameVersion() const { return m_nGameVersion; }
    unsigned short GetGameKindID() const { return m_wKindID; }
    int GetGamePlayer() const { return m_nGamePlayer; }
    const std::string& GetGameName() const { return m_kGameName; }

private:
    friend class GxSingleton<DF>;
    DF() = default;

    std::string m_kGameName;
    int m_nGameVersion = 0;
    unsigned short m_wKindID = 0;
    int m_nGamePlayer = 0;
};
