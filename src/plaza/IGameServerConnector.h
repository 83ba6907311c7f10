#pragma once

// The game-server manager as the user data sees it: it reconnects to the
// game server the logon server says the user is still seated on.
class IGameServerConnector {
public:
    virtual ~IGameServerConnector() = default;

    virtual bool connectGameServerByServerID(int serverID) = 0;
};
