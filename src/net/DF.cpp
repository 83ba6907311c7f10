/*
 * Keeps the game's facts for later requests; a null name becomes empty text.
 */
#include "net/DF.h"

void DF::init(int kindId, int players, int gameVersion, const char* gameName) {
    m_wKindID = static_cast<unsigned short>(kindId);
    m_nGamePlayer = players;
    m_nGameVersion = gameVersion;
    m_kGameName = gameName != nullptr ? gameName : "";
}
