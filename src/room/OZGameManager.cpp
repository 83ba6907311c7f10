/*
 * Turns a registry of table makers, keyed by game kind, into the one table this manager drives.
 * The makers sit in a static map outside any instance, and the constructor looks its kind up just
 * once, so a registration made later changes the map but not the table already held. The other
 * calls forward to that table and do nothing or return null while there is none.
 */
#include "room/OZGameManager.h"

#include "net/DF.h"
#include "shell/ScenceManagerBase.h"
#include "ui/UtilityText.h"

// A function-local static is built on first use, so registrations made during static
// initialisation find a constructed map.
std::map<unsigned short, OZGameManager::TableMaker>& OZGameManager::makers() {
    static std::map<unsigned short, TableMaker> s_kMakers;
    return s_kMakers;
}

void OZGameManager::registerGameTable(unsigned short kindID, TableMaker maker) {
    makers()[kindID] = std::move(maker);
}

void OZGameManager::clearGameTables() {
    makers().clear();
}

OZGameManager::OZGameManager() {
    initGame();
}

OZGameManager::~OZGameManager() = default;

// Run by the constructor. Another call would make a second table, add its node too and overwrite
// the pointer to the first.
void OZGameManager::initGame() {
    auto maker = makers().find(kMahjongKind);
    if (maker == makers().end()) {
        utility::log("OZGameManager: no table registered for kind %d", kMahjongKind);
        return;
    }
    m_pTable = maker->second();
    if (!m_pTable) {
        return;
    }
    if (ScenceManagerBase* scenes = ScenceManagerBase::Existing()) {
        scenes->addGameNode(m_pTable->getTableNode());
    } else {
        utility::log("OZGameManager: no scene manager to add the table to");
    }
}

IClientKernelSink* OZGameManager::CreateGame(unsigned short kindID) {
    if (ScenceManagerBase* scenes = ScenceManagerBase::Existing()) {
        scenes->HideAll(nullptr);
    } else {
        utility::log("OZGameManager: no scene manager to hide the screens");
    }
    // The screens are already hidden when null is returned here.
    if (kindID != kMahjongKind || !m_pTable) {
        return nullptr;
    }
    m_pTable->EnterScence();
    return m_pTable->getKernelSink();
}

void OZGameManager::loadGameBaseData(unsigned short kindID) {
    if (kindID == kMahjongKind) {
        DF::shared()->init(kMahjongKind, kMahjongPlayers, kMahjongVersion, "Game");
    }
}

void OZGameManager::HideAll() {
    if (m_pTable) {
        m_pTable->HideAll();
    }
}

void OZGameManager::HideFenXiang(bool visible) {
    if (m_pTable) {
        m_pTable->HideFenXiang(visible);
    }
}
