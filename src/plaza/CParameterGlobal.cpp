#include "plaza/CParameterGlobal.h"

CParameterGlobal* CParameterGlobal::s_pInstance = nullptr;

CParameterGlobal* CParameterGlobal::shared() {
    if (s_pInstance == nullptr) {
        s_pInstance = new CParameterGlobal();
    }
    return s_pInstance;
}

void CParameterGlobal::purge() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

CParameterGame* CParameterGlobal::GetParameterGame(tagGameKind* gameKind) {
    if (gameKind == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CParameterGame>& entry = m_ParameterGameMap[gameKind->wKindID];
    if (entry == nullptr) {
        entry = std::make_unique<CParameterGame>();
    }
    return entry.get();
}

CParameterServer* CParameterGlobal::GetParameterServer(tagGameServer* gameServer) {
    if (gameServer == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CParameterServer>& entry = m_ParameterServerMap[gameServer->wServerID];
    if (entry == nullptr) {
        entry = std::make_unique<CParameterServer>();
    }
    return entry.get();
}
