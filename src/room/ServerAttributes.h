#pragma once

#include <cstdint>

class CParameterGame;
class CParameterServer;

// The server item's connection states; only 4 is "in service". 2 is not used.
enum enServiceStatus {
    ServiceStatus_Unknow = 0,
    ServiceStatus_Entering = 1,
    ServiceStatus_Validate = 3,
    ServiceStatus_ServiceIng = 4,
    ServiceStatus_NetworkDown = 5,
};

// The client's own user in the room: zero until the logon finishes, then
// its user id; the seat is set when the game frame opens.
struct tagUserAttribute {
    uint32_t dwUserID = 0;
    uint16_t wTableID = 0;
    uint16_t wChairID = 0;
};

// The room as the server item knows it: from the server list entry, the
// counts from the server's configuration, and the settings of its kind and server.
struct tagServerAttribute {
    uint16_t wKindID = 0;
    uint16_t wServerID = 0;
    char szServerName[32] = {};
    uint16_t wServerType = 0;
    uint16_t wTableCount = 0;
    uint16_t wChairCount = 0;
    CParameterGame* pParameterGame = nullptr;      // not owned
    CParameterServer* pParameterServer = nullptr;  // not owned
};
