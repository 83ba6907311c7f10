#pragma once

#include "net/ISocketEngine.h"
#include "net/ISocketEngineSink.h"
#include "net/SubCommandTable.h"
#include "plaza/GameListRecords.h"
#include "room/CPlazaUserManager.h"
#include "room/CTableViewFrame.h"
#include "room/IServerItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class ITopMessageView;

// The connection to one game server. It owns the socket engine, the room's
// users and its table model; logs on with the signed-in user's identity,
// keeps the room's configuration, seats the player and turns every message
// into calls on its sinks: the item and string sinks (the game manager),
// the private sink (the table scene), the match sink (never set) and the
// kernel (the game table). Messages it does not know are accepted and
// ignored; a refused one ("false") makes the engine close the connection
// and is logged with its main, sub and size. Main thread only.
class CServerItem final : public IServerItem, public IUserManagerSink, public ISocketEngineSink {
public:
    // The longest message EfficacyTableRule writes, with its terminator.
    static constexpr int kRuleMessageSize = 256;
    // Game-frame payloads from this size on are refused.
    static constexpr int kMaxFrameSize = 16377;

    CServerItem();
    ~CServerItem() override;
    CServerItem(const CServerItem&) = delete;
    CServerItem& operator=(const CServerItem&) = delete;

    // IServerItem
    bool SetServerItemSink(IServerItemSink* pIServerItemSink) override;
    bool SetStringMessageSink(IStringMessageSink* pIStringMessageSink) override;
    bool SetServerMatchSink(IServerMatchSink* pIServerMatchSink) override;
    bool SetServerPrivateSink(IServerPrivateSink* pIServerPrivateSink) override;
    bool ConnectServer(CGameServerItem* pGameServerItem, unsigned short wAVServerPort,
                       unsigned int dwAVServerAddr) override;
    bool IntermitConnect(bool bForce) override;
    const tagUserAttribute& GetUserAttribute() override { return m_UserAttribute; }
    const tagServerAttribute& GetServerAttribute() override { return m_ServerAttribute; }
    enServiceStatus GetServiceStatus() override { return m_ServiceStatus; }
    bool IsService() override { return m_ServiceStatus == ServiceStatus_ServiceIng; }
    void SetServiceStatus(enServiceStatus ServiceStatus) override { m_ServiceStatus = ServiceStatus; }
    bool IsPlayingMySelf() override;
    IClientUserItem* GetMeUserItem() override { return m_pMeUserItem; }
    IClientUserItem* GetTableUserItem(unsigned short wIndex) override;
    IClientUserItem* SearchUserByUserID(unsigned int dwUserID) override;
    IClientUserItem* SearchUserByGameID(unsigned int dwGameID) override;
    IClientUserItem* SearchUserByNickName(const char* szNickName) override;
    bool SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID) override;
    bool SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID, void* data,
                        unsigned short wDataSize) override;
    bool PerformQuickSitDown() override;
    bool PerformLookonAction(unsigned short wTableID, unsigned short wChairID) override;
    bool PerformStandUpAction() override;
    bool PerformSitDownAction(unsigned short wTableID, unsigned short wChairID, bool bEfficacyPass,
                              const char* psw) override;
    bool PerformBuyProperty(unsigned char cbRequestArea, const char* pszNickName, unsigned short wItemCount,
                            unsigned short wPropertyIndex) override;
    unsigned short GetSpaceTableId() override;
    unsigned short GetSpaceChairId(int wTableID) override;
    unsigned short GetTotalTableCount() override { return m_ServerAttribute.wTableCount; }
    void OnGFGameReady() override;
    void OnGFGameClose(int iExitCode) override;
    void SetClientKernelSink(IClientKernelSink* pIClientKernelSink) override;
    bool SendUserReady(void* data, unsigned short wDataSize) override;
    bool GFSendData(int main, int sub, void* data, int size) override;

    // Copies the entry's kind and server records and looks up their
    // settings. The two further values are carried for the callers' sake;
    // nothing in this client reads them.
    void SetServerAttribute(CGameServerItem* pGameServerItem, unsigned short wAVServerPort,
                            unsigned int dwAVServerAddr);
    // 0xFFFF without me.
    unsigned short GetMeChairID();
    unsigned int GetActiveUserCount() { return m_pUserManager->GetActiveUserCount(); }
    bool GetTableLockState(int wTableID);
    bool GetTableGameState(int wTableID);
    CTableViewFrame& GetTableViewFrame() { return m_TableViewFrame; }
    // The last found table of the quick sit-down and the reserved seat (0xFFFF: none).
    unsigned short GetFindTableID() const { return m_wFindTableID; }
    unsigned short GetReqTableID() const { return m_wReqTableID; }
    unsigned short GetReqChairID() const { return m_wReqChairID; }
    bool IsGameReady() const { return m_bGameReady; }

    // The notice layer for the system message's top notice; without one the text is logged.
    void setTopMessageView(std::function<ITopMessageView*()> provider) {
        m_kTopMessageView = std::move(provider);
    }

    // Senders.
    bool SendLogonPacket();
    bool SendSitDownPacket(unsigned short wTableID, unsigned short wChairID, const char* lpszPassword);
    bool SendStandUpPacket(unsigned short wTableID, unsigned short wChairID, unsigned char cbForceLeave);
    // Not offered by the game servers: these send nothing and return true.
    bool SendUserRulePacket();
    bool SendLookonPacket(unsigned short wTableID, unsigned short wChairID);
    bool SendExpressionPacket(unsigned int dwTargetUserID, unsigned short wItemIndex);
    bool SendUserChatPacket(unsigned int dwTargetUserID, const char* pszChatString, unsigned int crColor);

    // The seat search of the quick sit-down; true when `findInfo` holds a table and chair.
    bool FindGameTable(tagFindTable& findInfo);
    // Whether me may join the table; on refusal `message` (kRuleMessageSize
    // bytes, may be null) may hold the reason.
    bool EfficacyTableRule(unsigned short wTableID, unsigned short wChairID, bool bReqLookon, char* message);

    // IUserManagerSink
    void OnUserItemAcitve(IClientUserItem* pIClientUserItem) override;
    void OnUserItemDelete(IClientUserItem* pIClientUserItem) override;
    void OnUserFaceUpdate(IClientUserItem* pIClientUserItem) override;
    void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserScore& LastScore) override;
    void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserStatus& LastStatus) override;
    void OnUserItemUpdate(IClientUserItem* pIClientUserItem, const tagUserAttrib& UserAttrib) override;

    // ISocketEngineSink
    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int errorCode) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) override;
    void onEventTCPHeartTick() override;

private:
    // The handlers by main and sub command.
    void registerHandlers();
    void on(int main, int sub, std::function<bool(unsigned char* data, int size)> handler);
    // Each logs its name and returns true.
    void onLogged(int main, int sub, const char* name);
    bool dispatch(int main, int sub, unsigned char* data, int size);

    bool OnSocketSubLogonSuccess(unsigned char* data, int size);
    bool OnSocketSubLogonFailure(unsigned char* data, int size);
    bool OnSocketSubLogonFinish();
    bool OnSocketSubUpdateNotify();
    bool OnSocketSubConfigServer(unsigned char* data, int size);
    bool OnSocketSubUserEnter(unsigned char* data, int size);
    bool OnSocketSubUserScore(unsigned char* data, int size);
    bool OnSocketSubUserStatus(unsigned char* data, int size);
    bool OnSocketSubRequestFailure(unsigned char* data, int size);
    bool OnSocketSubSystemMessage(int main, int sub, unsigned char* data, int size);
    bool OnSocketMainMatch(int sub, unsigned char* data, int size);
    bool OnSocketMainPrivate(int sub, unsigned char* data, int size);
    bool OnSocketMainGameFrame(int main, int sub, unsigned char* data, int size);
    bool OnSocketSubGameScene(unsigned char* data, int size);
    void OnSocketSubGameReadyRequest();

    void showTopMessage(const std::string& text);
    // A prompt through the string sink, skipped without one.
    void prompt(const char* text, int type);
    // The seat the table frame shows the user on is cleared, if it still does.
    void clearShownSeat(IClientUserItem* user, unsigned short wTableID, unsigned short wChairID);
    bool isAtMyTable(IClientUserItem* user);
    void releaseKernel();

    // Seat state: the seat last asked for or looked on at, and where the next quick search starts.
    unsigned short m_wReqTableID = INVALID_TABLE;
    unsigned short m_wReqChairID = INVALID_CHAIR;
    unsigned short m_wFindTableID = INVALID_TABLE;
    bool m_bGameReady = false;

    IClientUserItem* m_pMeUserItem = nullptr;  // not owned; an item of the user manager
    std::unique_ptr<CPlazaUserManager> m_pUserManager;
    enServiceStatus m_ServiceStatus = ServiceStatus_Unknow;
    tagGameKind m_GameKind{};
    tagGameServer m_GameServer{};
    tagUserAttribute m_UserAttribute{};
    tagServerAttribute m_ServerAttribute{};
    CTableViewFrame m_TableViewFrame;

    IServerItemSink* m_pIServerItemSink = nullptr;        // not owned
    IServerMatchSink* m_pIServerMatchSink = nullptr;      // not owned
    IServerPrivateSink* m_pIServerPrivateSink = nullptr;  // not owned
    IStringMessageSink* m_pIStringMessageSink = nullptr;  // not owned
    IClientKernelSink* m_pIClientKernelSink = nullptr;    // not owned

    unsigned char m_cbGameStatus = 0;
    std::function<ITopMessageView*()> m_kTopMessageView;
    std::map<int, SubCommandTable> m_kHandlers;  // by main command
    ISocketEngine* m_pSocketEngine = nullptr;    // owned
};
