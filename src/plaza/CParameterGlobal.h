#pragma once

#include "plaza/CParameterGame.h"
#include "plaza/CParameterServer.h"
#include "plaza/GameListRecords.h"
#include "ui/GxSingleton.h"

#include <cstdint>
#include <map>
#include <memory>

// The client's settings, process-wide, with the per-kind and per-server
// settings made on first demand. The defaults are the values in force.
class CParameterGlobal : public GxSingleton<CParameterGlobal> {
public:
    static CParameterGlobal* shared() { return Instance(); }

    void LoadParameter() {}
    void SaveParameter() {}

    // The settings of the record's kind or server, made with defaults when
    // first asked for; null for a null record.
    CParameterGame* GetParameterGame(tagGameKind* gameKind);
    CParameterServer* GetParameterServer(tagGameServer* gameServer);

    // Tables with users this user dislikes are refused (table rule).
    bool m_bLimitDetest = false;
    // Users entering and leaving are shown as notices.
    bool m_bNotifyUserInOut = false;

private:
    friend class GxSingleton<CParameterGlobal>;
    CParameterGlobal() = default;

    std::map<uint16_t, std::unique_ptr<CParameterGame>> m_ParameterGameMap;
    std::map<uint16_t, std::unique_ptr<CParameterServer>> m_ParameterServerMap;
};
