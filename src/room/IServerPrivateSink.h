#pragma once

#include "room/PrivateRoomRecords.h"

// The private-room messages as the table scene receives them. Each record
// lives only during the call.
class IServerPrivateSink {
public:
    virtual ~IServerPrivateSink() = default;

    // The server offers its private-room service; the table then sends its request.
    virtual void OnSocketSubPrivateInfo(CMD_GR_Private_Info* pNetInfo) = 0;
    virtual void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* pNetInfo) = 0;
    virtual void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* pNetInfo) = 0;
    virtual void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx* pNetInfo) = 0;
    virtual void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* pNetInfo) = 0;
    virtual void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* pNetInfo) = 0;
};
