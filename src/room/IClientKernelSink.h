#pragma once

#include "room/IClientUserItem.h"
#include "room/MatchRecords.h"
#include "room/PrivateRoomRecords.h"

// The game table as the server item drives it: set-up and close of the
// game frame, the game's scene and messages, the users of its table and
// the private-room messages. The boolean of the user events says whether
// the user is looking on.
class IClientKernelSink {
public:
    virtual ~IClientKernelSink() = default;

    // The server item takes another kernel; this one is forgotten.
    virtual void clearInfo() = 0;
    virtual bool SetupGameClient() = 0;
    virtual void ResetGameClient() = 0;
    // The game frame closed; the server item forgets the kernel right after.
    virtual void CloseGameClient() = 0;

    virtual void OnGFTableMessage(const char* szMessage) = 0;
    virtual void OnGFMatchInfo(tagMatchInfo* pMatchInfo) = 0;
    // Null for "no tip".
    virtual void OnGFMatchWaitTips(tagMatchWaitTip* pMatchWaitTip) = 0;
    virtual void OnGFMatchResult(tagMatchResult* pMatchResult) = 0;

    virtual bool OnEventLookonMode(void* data, int dataSize) = 0;
    // The game status, whether me looks on, and the scene's payload.
    virtual bool OnEventSceneMessage(unsigned char cbGameStatus, bool bLookonUser, void* data,
                                     int dataSize) = 0;
    // Main 200; false closes the connection.
    virtual bool OnEventGameMessage(int sub, void* data, int dataSize) = 0;

    virtual void OnEventUserEnter(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;
    virtual void OnEventUserLeave(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;
    virtual void OnEventUserScore(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;
    virtual void OnEventUserStatus(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;
    virtual void OnEventUserAttrib(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;
    virtual void OnEventCustomFace(IClientUserItem* pIClientUserItem, bool bLookonUser) = 0;

    virtual void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* pNetInfo) = 0;
    virtual void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx* pNetInfo) = 0;
    virtual void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* pNetInfo) = 0;
    virtual void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* pNetInfo) = 0;
    // A voice clip (main 100, sub 12) as it came.
    virtual void RevTalkFile(void* data, int dataSize) = 0;
};
