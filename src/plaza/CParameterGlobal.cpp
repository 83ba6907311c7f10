/*
 * Hands out settings objects owned by two maps, one keyed by kind id and one by server id, so
 * repeated calls with an id return the same object.
 */
#include "plaza/CParameterGlobal.h"

CParameterGame* CParameterGlobal::GetParameterGame(tagGameKind* gameKind) {
    if (gameKind == nullptr) {
        return nullptr;
    }
    // operator[] adds a null entry for an unknown id, which the check below then fills.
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
