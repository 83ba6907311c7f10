#pragma once

#include "plaza/IndividualRecords.h"

// The listener of the in-game-server query.
class ICGUserInGameServerInfoSink {
public:
    virtual ~ICGUserInGameServerInfoSink() = default;

    // The game server the user is seated on (0 none).
    virtual void onUserInGameServerID(CMD_GP_InGameSeverID* info) { (void)info; }
};
