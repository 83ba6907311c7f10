/*
 * Runs the client's side of one game room: a shared, reference-counted object that joins the
 * socket engine, the user manager and the sinks of the user interface. ConnectServer copies the
 * server's data and opens the socket; the link event then sends the logon packet. The service
 * status decides whether a connection may be opened or closed. OnGFGameReady and OnGFGameClose
 * start and end the game client inside the room, and IntermitConnect takes everything down in an
 * order the callbacks depend on.
 */
#include "room/CServerItem.h"

#include "engine/core/Log.h"
#include "net/DF.h"
#include "net/PacketRead.h"
#include "net/WireBytes.h"
#include "plaza/CGameListItem.h"
#include "plaza/CGlobalUnits.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CParameterGlobal.h"
#include "plaza/CServerListData.h"
#include "plaza/DataItems.h"
#include "plaza/FixedText.h"
#include "plaza/ITopMessageView.h"
#include "plaza/UserInfo.h"
#include "room/GameServerCommands.h"
#include "room/GameServerRecords.h"
#include "ui/UtilityText.h"

#include <cstring>

namespace {

constexpr float kTopMessageSeconds = 6.0f;

CServerItem* s_pServerItem = nullptr;
int s_nServerItemRef = 0;

}  // namespace

// ---------------------------------------------------------------------------
// The process-wide instance

IServerItem* IServerItem::create() {
    if (s_pServerItem == nullptr) {
        s_pServerItem = new CServerItem();
    }
    // Each create() must be paired with one destory(); get() returns the same object without
    // counting.
    ++s_nServerItemRef;
    eng::log("IServerItem::create ref:%d\n", s_nServerItemRef);
    return s_pServerItem;
}

void IServerItem::destory() {
    if (s_pServerItem == nullptr) {
        return;
    }
    --s_nServerItemRef;
    eng::log("IServerItem::destory ref:%d\n", s_nServerItemRef);
    if (s_nServerItemRef <= 0) {
        CServerItem* item = s_pServerItem;
        // The global pointer is cleared before the delete, because the destructor still calls
        // sinks. One that asks get() meanwhile receives null instead of an object being torn down.
        s_pServerItem = nullptr;
        s_nServerItemRef = 0;
        delete item;
    }
}

IServerItem* IServerItem::get() {
    return s_pServerItem;
}

// ---------------------------------------------------------------------------
// Life and sinks

CServerItem::CServerItem() : m_pUserManager(std::make_unique<CPlazaUserManager>()) {
    // This object listens to both its user manager and its socket engine, so user changes and
    // network events arrive here first.
    m_pUserManager->SetUserManagerSink(this);
    m_pSocketEngine = ISocketEngine::create();
    m_pSocketEngine->setSocketEngineSink(this);
    registerHandlers();
}

CServerItem::~CServerItem() {
    // Disconnecting comes first, while the sinks and the user manager still exist, so the closing
    // notifications can be delivered. The socket engine loses its sink before it is destroyed, so
    // it holds no pointer to this object by then.
    IntermitConnect(true);
    m_pIServerItemSink = nullptr;
    m_pUserManager.reset();
    m_pSocketEngine->setSocketEngineSink(nullptr);
    ISocketEngine::destory(m_pSocketEngine);
    m_pSocketEngine = nullptr;
}

bool CServerItem::SetServerItemSink(IServerItemSink* pIServerItemSink) {
    // The sinks are plain pointers that are not deleted here. Their owner should pass null before
    // it goes away.
    m_pIServerItemSink = pIServerItemSink;
    return true;
}

bool CServerItem::SetStringMessageSink(IStringMessageSink* pIStringMessageSink) {
    m_pIStringMessageSink = pIStringMessageSink;
    return true;
}

bool CServerItem::SetServerMatchSink(IServerMatchSink* pIServerMatchSink) {
    m_pIServerMatchSink = pIServerMatchSink;
    return true;
}

bool CServerItem::SetServerPrivateSink(IServerPrivateSink* pIServerPrivateSink) {
    m_pIServerPrivateSink = pIServerPrivateSink;
    return true;
}

void CServerItem::SetClientKernelSink(IClientKernelSink* pIClientKernelSink) {
    eng::log("CServerItem::SetClientKernelSink");
    // The outgoing kernel gets clearInfo(), not CloseGameClient(), which is left to releaseKernel.
    // Setting the same kernel again also clears it.
    if (m_pIClientKernelSink != nullptr) {
        m_pIClientKernelSink->clearInfo();
    }
    m_pIClientKernelSink = pIClientKernelSink;
}

// ---------------------------------------------------------------------------
// Connection

bool CServerItem::ConnectServer(CGameServerItem* pGameServerItem, unsigned short wAVServerPort,
                                unsigned int dwAVServerAddr) {
    // A new connection may start only from the unknown or the network-down state, so a second call
    // while entering or connected is refused.
    if (m_ServiceStatus != ServiceStatus_Unknow && m_ServiceStatus != ServiceStatus_NetworkDown) {
        prompt("System_Tips_1", 1);
        return false;
    }
    // The attributes are filled before the check because a null server item leaves the server id
    // at 0, which the next test catches.
    SetServerAttribute(pGameServerItem, wAVServerPort, dwAVServerAddr);
    if (m_ServerAttribute.wServerID == 0) {
        SetServiceStatus(ServiceStatus_Unknow);
        prompt("System_Tips_2", 1);
        return false;
    }
    // The copy into a string supplies the terminating zero that connect() needs.
    const std::string address(fixedtext::view(m_GameServer.szServerAddr));
    eng::log("Connect %s", address.c_str());
    // When this fails the status has not moved, so the caller can simply try again.
    if (!m_pSocketEngine->connect(address.c_str(), m_GameServer.wServerPort)) {
        prompt("System_Tips_3", 1);
        return false;
    }
    SetServiceStatus(ServiceStatus_Entering);
    return true;
}

void CServerItem::SetServerAttribute(CGameServerItem* pGameServerItem, unsigned short wAVServerPort,
                                     unsigned int dwAVServerAddr) {
    (void)wAVServerPort;
    (void)dwAVServerAddr;
    // Both blocks are zeroed first, so nothing of the previous server survives a null item or an
    // item without a kind.
    std::memset(&m_GameServer, 0, sizeof m_GameServer);
    std::memset(&m_GameKind, 0, sizeof m_GameKind);
    if (pGameServerItem != nullptr) {
        m_GameServer = pGameServerItem->m_GameServer;
        if (pGameServerItem->m_pGameKindItem != nullptr) {
            m_GameKind = pGameServerItem->m_pGameKindItem->m_GameKind;
        }
    }
    m_ServerAttribute.wKindID = m_GameServer.wKindID;
    m_ServerAttribute.wServerID = m_GameServer.wServerID;
    m_ServerAttribute.wServerType = m_GameServer.wServerType;
    fixedtext::copy(m_ServerAttribute.szServerName, fixedtext::view(m_GameServer.szServerName));
    CParameterGlobal* parameters = CParameterGlobal::shared();
    // The parameter lookups use the copies made above, so they have to follow them.
    m_ServerAttribute.pParameterGame = parameters->GetParameterGame(&m_GameKind);
    m_ServerAttribute.pParameterServer = parameters->GetParameterServer(&m_GameServer);
}

bool CServerItem::IntermitConnect(bool bForce) {
    (void)bForce;
    eng::log("CServerItem::IntermitConnect1");
    // Returns false when there is nothing to close, which makes repeated calls harmless.
    if (m_ServiceStatus == ServiceStatus_Unknow || m_ServiceStatus == ServiceStatus_NetworkDown) {
        return false;
    }
    eng::log("CServerItem::IntermitConnect2");
    // The status goes down before the callbacks below, so a nested IntermitConnect from one of
    // them stops at the check above.
    SetServiceStatus(ServiceStatus_NetworkDown);
    // Must run while m_pMeUserItem is still set: OnGFGameClose returns at once without it, and the
    // kernel would stay attached.
    OnGFGameClose(0);
    m_pSocketEngine->disconnect();
    // The manager reports each removed user back to this object, so the own-user pointer is
    // dropped only afterwards.
    m_pUserManager->ResetUserItem();
    m_wReqTableID = INVALID_TABLE;
    m_wReqChairID = INVALID_CHAIR;
    m_wFindTableID = INVALID_TABLE;
    m_bGameReady = false;
    m_pMeUserItem = nullptr;
    return true;
}

void CServerItem::onEventTCPSocketLink() {
    eng::log("CServerItem::onEventTCPSocketLink\n");
    // The logon goes out on the link event, not from ConnectServer, because the socket can carry
    // data only from here on.
    SendLogonPacket();
}

void CServerItem::onEventTCPSocketShut() {
    eng::log("CServerItem::onEventTCPSocketShut\n");
    // The room's sink hears of the loss before the game client is closed. This function itself
    // leaves the service status and the user list alone; IntermitConnect resets those.
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGFServerClose("CServerItem::onEventTCPSocketShut()");
    }
    OnGFGameClose(0);
}

void CServerItem::onEventTCPSocketError(int errorCode) {
    eng::log("CServerItem::onEventTCPSocketError err:%d\n", errorCode);
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->onEventTCPSocketError(errorCode);
    }
}

void CServerItem::onEventTCPHeartTick() {
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->HeartTick();
    }
}

// ---------------------------------------------------------------------------
// Sending

bool CServerItem::SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID) {
    return SendSocketData(wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CServerItem::SendSocketData(unsigned short wMainCmdID, unsigned short wSubCmdID, void* data,
                                 unsigned short wDataSize) {
    return m_pSocketEngine->send(wMainCmdID, wSubCmdID, data, wDataSize);
}

bool CServerItem::GFSendData(int main, int sub, void* data, int size) {
    // The size is checked before it is narrowed to 16 bits; 65536 would otherwise go out as 0.
    if (size < 0 || size > 0xFFFF) {
        return false;
    }
    return SendSocketData(static_cast<unsigned short>(main), static_cast<unsigned short>(sub), data,
                          static_cast<unsigned short>(size));
}

bool CServerItem::SendUserReady(void* data, unsigned short wDataSize) {
    if (m_pMeUserItem == nullptr) {
        return false;
    }
    return SendSocketData(MDM_GF_FRAME, SUB_GF_USER_READY, data, wDataSize);
}

bool CServerItem::SendLogonPacket() {
    CMD_GR_LogonUserID logon;
    // The whole structure is sent as raw bytes, so it is zeroed to keep stray memory out of unused
    // text space and padding.
    std::memset(&logon, 0, sizeof logon);
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    logon.dwPlazaVersion = DF::shared()->GetPlazaVersion();
    logon.dwProcessVersion = static_cast<uint32_t>(DF::shared()->GetGameVersion());
    logon.dwUserID = global->getUserID();
    fixedtext::copy(logon.szPassword, fixedtext::view(global->getPassword(), sizeof logon.szPassword));
    fixedtext::copy(logon.szHeadHttp, UserInfo::Instance()->getHeadHttp());
    // The kind comes from SetServerAttribute, so the logon depends on ConnectServer having run.
    logon.wKindID = m_GameKind.wKindID;
    return SendSocketData(MDM_GR_LOGON, SUB_GR_LOGON_USERID, &logon, sizeof logon);
}

bool CServerItem::SendStandUpPacket(unsigned short wTableID, unsigned short wChairID,
                                    unsigned char cbForceLeave) {
    // Filled by position: table, chair, then the force flag.
    CMD_GR_UserStandUp standUp{wTableID, wChairID, cbForceLeave};
    return SendSocketData(MDM_GR_USER, SUB_GR_USER_STANDUP, &standUp, sizeof standUp);
}

bool CServerItem::SendUserRulePacket() {
    return true;
}

bool CServerItem::SendLookonPacket(unsigned short wTableID, unsigned short wChairID) {
    (void)wTableID;
    (void)wChairID;
    return true;
}

bool CServerItem::SendExpressionPacket(unsigned int dwTargetUserID, unsigned short wItemIndex) {
    (void)dwTargetUserID;
    (void)wItemIndex;
    return true;
}

bool CServerItem::SendUserChatPacket(unsigned int dwTargetUserID, const char* pszChatString,
                                     unsigned int crColor) {
    (void)dwTargetUserID;
    (void)pszChatString;
    (void)crColor;
    return true;
}

bool CServerItem::PerformBuyProperty(unsigned char cbRequestArea, const char* pszNickName,
                                     unsigned short wItemCount, unsigned short wPropertyIndex) {
    (void)cbRequestArea;
    (void)pszNickName;
    (void)wItemCount;
    (void)wPropertyIndex;
    eng::log("CServerItem::PerformBuyProperty...\n");
    return false;
}

// ---------------------------------------------------------------------------
// Users and tables

bool CServerItem::IsPlayingMySelf() {
    return m_pMeUserItem != nullptr && m_pMeUserItem->GetUserStatus() == US_PLAYING;
}

IClientUserItem* CServerItem::GetTableUserItem(unsigned short wIndex) {
    // Despite the name, the index counts the room's active users in order of arrival; it is
    // neither a table nor a chair.
    return m_pUserManager->EnumUserItem(wIndex);
}

IClientUserItem* CServerItem::SearchUserByUserID(unsigned int dwUserID) {
    return m_pUserManager->SearchUserByUserID(dwUserID);
}

IClientUserItem* CServerItem::SearchUserByGameID(unsigned int dwGameID) {
    return m_pUserManager->SearchUserByGameID(dwGameID);
}

IClientUserItem* CServerItem::SearchUserByNickName(const char* szNickName) {
    return m_pUserManager->SearchUserByNickName(szNickName);
}

unsigned short CServerItem::GetMeChairID() {
    // Before the own user is known the answer is INVALID_CHAIR, so callers must test for it.
    return m_pMeUserItem != nullptr ? m_pMeUserItem->GetChairID() : INVALID_CHAIR;
}

unsigned short CServerItem::GetSpaceTableId() {
    // Takes the lowest table with a free chair. Lock and play flags are not considered, so the
    // table found may be locked or in a game.
    for (unsigned short table = 0; table < m_TableViewFrame.GetTableCount(); ++table) {
        if (GetSpaceChairId(table) != INVALID_CHAIR) {
            return table;
        }
    }
    return INVALID_TABLE;
}

unsigned short CServerItem::GetSpaceChairId(int wTableID) {
    // The range is checked on the int, before the cast, so a negative number cannot turn into a
    // large table number.
    if (wTableID < 0 || wTableID >= m_TableViewFrame.GetTableCount()) {
        return INVALID_CHAIR;
    }
    const auto table = static_cast<unsigned short>(wTableID);
    for (unsigned short chair = 0; chair < m_TableViewFrame.GetChairCount(); ++chair) {
        if (m_TableViewFrame.GetClientUserItem(table, chair) == nullptr) {
            return chair;
        }
    }
    return INVALID_CHAIR;
}

bool CServerItem::GetTableLockState(int wTableID) {
    // Without the upper bound the cast would turn 65536 into table 0 and report the wrong table's
    // state.
    return wTableID >= 0 && wTableID <= 0xFFFF &&
           m_TableViewFrame.GetLockerFlag(static_cast<unsigned short>(wTableID));
}

bool CServerItem::GetTableGameState(int wTableID) {
    return wTableID >= 0 && wTableID <= 0xFFFF &&
           m_TableViewFrame.GetPlayFlag(static_cast<unsigned short>(wTableID));
}

// ---------------------------------------------------------------------------
// The game frame

void CServerItem::OnGFGameReady() {
    eng::log("CServerItem::OnGFGameReady\n");
    // Table and chair are stored before SetupGameClient, so the kernel finds them in place while
    // it sets itself up.
    m_UserAttribute.wTableID = m_pMeUserItem != nullptr ? m_pMeUserItem->GetTableID() : INVALID_TABLE;
    m_UserAttribute.wChairID = GetMeChairID();
    if (m_pIClientKernelSink != nullptr) {
        m_pIClientKernelSink->SetupGameClient();
    }
    // The option goes out after the kernel is set up, so the game client is there before the
    // server can answer it.
    CMD_GF_GameOption option{gGlobalUnits.allowLookon(), VERSION_FRAME,
                             static_cast<uint32_t>(DF::shared()->GetGameVersion())};
    SendSocketData(MDM_GF_FRAME, SUB_GF_GAME_OPTION, &option, sizeof option);
    m_bGameReady = true;
}

void CServerItem::OnGFGameClose(int iExitCode) {
    eng::log("flow->OnGFGameClose %d\n", iExitCode);
    // Without an own user there is no game to close. The pointer is not cleared here, so a socket
    // shut followed by IntermitConnect runs the body twice; the second time the kernel is already
    // gone.
    if (m_pMeUserItem == nullptr) {
        return;
    }
    m_bGameReady = false;
    m_UserAttribute.wTableID = INVALID_TABLE;
    m_UserAttribute.wChairID = INVALID_CHAIR;
    // Exit code 5 also marks the network as down; the 0 passed by IntermitConnect and the socket
    // shut leaves the status to them.
    if (iExitCode == 5) {
        SetServiceStatus(ServiceStatus_NetworkDown);
    }
    // Each table loses its playing flag but keeps its lock flag.
    for (unsigned short table = 0; table < m_TableViewFrame.GetTableCount(); ++table) {
        m_TableViewFrame.SetTableStatus(table, false, m_TableViewFrame.GetLockerFlag(table));
    }
    releaseKernel();
}

void CServerItem::releaseKernel() {
    // Forgotten first, so a kernel that sets another one from its close keeps that one.
    IClientKernelSink* kernel = m_pIClientKernelSink;
    // The field is set directly rather than through SetClientKernelSink, so the kernel is closed
    // without an extra clearInfo().
    m_pIClientKernelSink = nullptr;
    if (kernel != nullptr) {
        kernel->CloseGameClient();
    }
}

void CServerItem::prompt(const char* text, int type) {
    // Without a message sink the prompt is dropped silently, so callers must not rely on the user
    // having seen it.
    if (m_pIStringMessageSink != nullptr) {
        m_pIStringMessageSink->InsertPromptString(text, type);
    }
}

void CServerItem::showTopMessage(const std::string& text) {
    const std::string converted = utility::a_u8(text);
    // The view is asked for again with each message, because the layer may come and go. Either an
    // unset callback or a null result ends in the log line.
    ITopMessageView* view = m_kTopMessageView ? m_kTopMessageView() : nullptr;
    if (view == nullptr) {
        eng::log("CServerItem: system message without a notice layer: %s", converted.c_str());
        return;
    }
    view->ShowTopMsg(converted, kTopMessageSeconds);
}
