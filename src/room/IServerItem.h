#pragma once

#include "room/FindTable.h"
#include "room/IClientKernelSink.h"
#include "room/IClientUserItem.h"
#include "room/IServerItemSink.h"
#include "room/IServerMatchSink.h"
#include "room/IServerPrivateSink.h"
#include "room/IStringMessageSink.h"
#include "room/ServerAttributes.h"

class CGameServerItem;

// The client's connection to one game server, as the game manager, the
// game table and the seating code use it. There is one instance per
// process, counted: create() makes it on first use, destory() deletes it
// when the last reference goes.
class IServerItem {
public:
    virtual ~IServerItem() = default;

    // The listeners; not owned, may be null. Each returns true.
    virtual bool SetServerItemSink(IServerItemSink* pIServerItemSink) = 0;
    virtual bool SetStringMessageSink(IStringMessageSink* pIStringMessageSink) = 0;
    virtual bool SetServerMatchSink(IServerMatchSink* pIServerMatchSink) = 0;
    virtual bool SetServerPrivateSink(IServerPrivateSink* pIServerPrivateSink) = 0;

    // Connects to the server list entry's address; only while the status is 0 or 5.
    virtual bool ConnectServer(CGameServerItem* pGameServerItem, unsigned short wAVServerPort,
                               unsigned int dwAVServerAddr) = 0;
    // Drops the connection and every user; false when there was none.
    virtual bool IntermitConnect(bool bForce) = 0;

    virtual const tagUserAttribute& GetUserAttribute() = 0;
    virtual const tagServerAttribute& GetServerAttribute() = 0;

    virtual enServiceStatus GetServiceStatus() = 0;
    // Only in status 4.
    virtual bool IsService() = 0;
    virtual void SetServiceStatus(enServiceStatus ServiceStatus) = 0;
    virtual bool IsPlayingMySelf() = 0;

    // The client's own user in this room, or null.
    virtual IClientUserItem* GetMeUserItem() = 0;
    // The active user with that index, null beyond the last; callers check the table themselves.
    virtual IClientUserItem* GetTableUserItem(unsigned short wIndex) = 0;
    virtual IClientUserItem* SearchUserByUserID(unsigned int dwUserID) = 0;
    virtual IClientUserItem* SearchUserByGameID(unsigned int dwGameID) = 0;
    virtual IClientUserItem* SearchUserByNickName(const char* szNickName) = 0;

    virtual bool SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID) = 0;
    virtual bool SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID, void* data,
                                unsigned short wDataSize) = 0;

    // Seating: the server always chooses the seat.
    virtual bool PerformQuickSitDown() = 0;
    virtual bool PerformLookonAction(unsigned short wTableID, unsigned short wChairID) = 0;
    virtual bool PerformStandUpAction() = 0;
    virtual bool PerformSitDownAction(unsigned short wTableID, unsigned short wChairID, bool bEfficacyPass,
                                      const char* psw) = 0;
    // Properties are not sold here: logs and sends nothing; false.
    virtual bool PerformBuyProperty(unsigned char cbRequestArea, const char* pszNickName,
                                    unsigned short wItemCount, unsigned short wPropertyIndex) = 0;

    // The first table with an empty chair, else 0xFFFF.
    virtual unsigned short GetSpaceTableId() = 0;
    // The first empty chair of the table, else 0xFFFF.
    virtual unsigned short GetSpaceChairId(int wTableID) = 0;
    virtual unsigned short GetTotalTableCount() = 0;

    // Me is seated: the kernel is set up and the game option sent.
    virtual void OnGFGameReady() = 0;
    // Closes the game frame (reason 5: the network is down) and forgets the kernel.
    virtual void OnGFGameClose(int iExitCode) = 0;
    // The previous kernel gets clearInfo(); not owned, may be null.
    virtual void SetClientKernelSink(IClientKernelSink* pIClientKernelSink) = 0;
    // Main 100, sub 2 with the kernel's payload; false without me.
    virtual bool SendUserReady(void* data, unsigned short wDataSize) = 0;
    virtual bool GFSendData(int main, int sub, void* data, int size) = 0;

    static IServerItem* create();
    static void destory();
    // The instance, or null.
    static IServerItem* get();
};
