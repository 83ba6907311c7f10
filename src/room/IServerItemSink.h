#pragma once

#include "room/IClientUserItem.h"

#include <string>

// What the server item reports to its owner, the game manager: logon,
// configuration, users, the connection's life and the moment the game
// starts. The server item never calls onGRRequestFailure,
// OnGRLogonFailure, OnGFUserInvite, OnGFUserInviteFailure or CreateKernel.
class IServerItemSink {
public:
    virtual ~IServerItemSink() = default;

    virtual void onGRRequestFailure(const std::string& szDescribeString) = 0;
    // The logon success payload as it came.
    virtual void OnGRLogonSuccess(void* data, int dataSize) = 0;
    virtual void OnGRLogonFailure(long lErrorCode, const std::string& szDescribeString) = 0;
    // The room logon finished: the server item is in service.
    virtual void OnGRLogonFinish() = 0;
    // Always 0 and "".
    virtual void OnGRUpdateNotify(unsigned char cbMustUpdate, const std::string& szDescribeString) = 0;

    virtual void OnGRConfigColumn() = 0;
    // The table frame was rebuilt.
    virtual void OnGRConfigServer() = 0;
    virtual void OnGRConfigProperty() = 0;
    virtual void OnGRConfigUserRight() = 0;
    virtual void OnGRConfigFinish() = 0;

    virtual void OnGRUserEnter(IClientUserItem* pIClientUserItem) = 0;
    virtual void OnGRUserUpdate(IClientUserItem* pIClientUserItem) = 0;
    virtual void OnGRUserDelete(IClientUserItem* pIClientUserItem) = 0;

    virtual void OnGFUserInvite(const std::string& szString) = 0;
    virtual void OnGFUserInviteFailure(const std::string& szString) = 0;
    // The connection was shut from this side.
    virtual void OnGFServerClose(const std::string& szString) = 0;

    virtual bool CreateKernel() = 0;
    // The server seated me: the game table starts. False closes the game frame.
    virtual bool StartGame() = 0;
    // A keep-alive arrived.
    virtual void HeartTick() = 0;
    virtual void onEventTCPSocketError(int errorCode) = 0;
};
