#pragma once

#include "net/CCallMission.h"
#include "plaza/ICGUserInGameServerInfoSink.h"

// Asks the logon server whether the user is still seated on a game server,
// so that the client can go straight back to the table. A reply of any size
// but 8 bytes is ignored and leaves the connection open.
class CGUserInGameServerInfo final : public CCallMission {
public:
    CGUserInGameServerInfo(const char* address, int port);

    // Not owned, may be null.
    void setMissionSink(ICGUserInGameServerInfoSink* sink) { m_pCGUserInGameServerInfoSink = sink; }

    void PerformInGameServerID(int userID);
    void Net_InGameServerID(void* data, int size);

private:
    ICGUserInGameServerInfoSink* m_pCGUserInGameServerInfoSink = nullptr;  // not owned
};
