/*
 * Drives the connection to a game server through the server item and brings the player to a table
 * after logon. A connect call picks the server, loads the game's data and starts the connection;
 * the server item then reports back through the sink methods. When logon finishes, a seated player
 * gets the game kernel and anyone else asks for a quick seat. Meanwhile upDataTime runs each frame
 * and uses m_iReconnectState to repair a stalled connection: 0 is normal, 1 means a reconnection
 * is due and 2 means one is running.
 */
#include "room/GameManagerBase.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "layers/CPChecker.h"
#include "layers/NoticeMsg.h"
#include "plaza/CServerListData.h"
#include "plaza/UserInfo.h"
#include "room/IClientKernelSink.h"
#include "room/IServerItem.h"
#include "shell/ScenceManagerBase.h"
#include "ui/TimeManager.h"
#include "ui/UtilityText.h"

namespace {

constexpr const char* kUpdateKey = "GameManagerBase";
constexpr float kConnectLimit = 6.0f;
constexpr float kSilenceLimit = 15.0f;
constexpr float kCloseDelay = 3.0f;
constexpr float kNoticeSeconds = 3.0f;
constexpr uint8_t kStatusSeated = 2;

// Null while no scene manager exists, so each use has to test it.
CPChecker* checker() {
    ScenceManagerBase* scenes = ScenceManagerBase::Existing();
    return scenes ? scenes->getChecker() : nullptr;
}

}  // namespace

// Both sinks are set before anything can connect, so no callback of a connection is missed. The
// scheduled update does nothing until a server has been chosen.
GameManagerBase::GameManagerBase() {
    m_kTimerTarget.pOwner = this;
    m_pServerItem = IServerItem::create();
    m_pServerItem->SetServerItemSink(this);
    m_pServerItem->SetStringMessageSink(this);
    UserInfo::Instance()->setGameServerConnector(this);
    eng::Director::instance().getScheduler().schedule(this, kUpdateKey, [this](float dt) { upDataTime(dt); });
}

GameManagerBase::~GameManagerBase() {
    if (m_pServerItem) {
        // The sinks are detached before the connection is broken, so that closing it does not call
        // back into a manager that is being destroyed.
        m_pServerItem->SetServerItemSink(nullptr);
        m_pServerItem->SetStringMessageSink(nullptr);
        m_pServerItem->IntermitConnect(true);
        IServerItem::destory();
        m_pServerItem = nullptr;
    }
    eng::Director::instance().getScheduler().unschedule(this, kUpdateKey);
    // Uses Existing, not Instance, so that the user data is not created anew just to clear its
    // connector.
    if (UserInfo* user = UserInfo::Existing()) {
        user->setGameServerConnector(nullptr);
    }
}

// --- connection

bool GameManagerBase::connectGameServerByKindID(unsigned short kindID) {
    // The result is true whether or not a server was found, so it does not tell that a connection
    // was started.
    if (CGameServerItem* server = CServerListData::shared()->getGameServerByKind(kindID)) {
        connectGameServer(server);
    }
    return true;
}

bool GameManagerBase::connectGameServerByServerID(int serverID) {
    if (CGameServerItem* server = SearchGameServer(serverID)) {
        connectGameServer(server);
    }
    return true;
}

CGameServerItem* GameManagerBase::SearchGameServer(int serverID) {
    return CServerListData::shared()->SearchGameServer(static_cast<unsigned short>(serverID));
}

bool GameManagerBase::connectGameServer(CGameServerItem* pServer) {
    utility::log("GameManagerBase::connectGameServer");
    // A connection in service is ended first, because connectServer returns without doing anything
    // while one is up.
    if (m_pServerItem->IsService()) {
        disconnectServer();
    }
    utility::log("GameManagerBase::connectGameServer connectServer");
    m_pCurrentServer = pServer;
    connectServer();
    RestTick();
    return true;
}

// Needs m_pCurrentServer to be set, as it is read without a test; connectGameServer sets it and
// upDataTime checks it. The game's data is loaded before the connection starts, ahead of the logon
// that may create the table.
void GameManagerBase::connectServer() {
    if (m_pServerItem->IsService()) {
        return;
    }
    RestTick();
    loadGameBaseData(m_pCurrentServer->m_GameServer.wKindID);
    m_pServerItem->ConnectServer(m_pCurrentServer, 0, 0);
}

void GameManagerBase::disconnectServer() {
    if (m_pServerItem) {
        m_pServerItem->IntermitConnect(true);
    }
}

// Puts the supervision back to normal: no reconnection due and no silence counted. It runs on a
// new connection, on an 8-byte logon success and on each keep-alive.
void GameManagerBase::RestTick() {
    m_iReconnectState = 0;
    m_fSilenceTime = 0;
}

void GameManagerBase::closeClinet() {
    if (m_pServerItem) {
        m_pServerItem->OnGFGameClose(0);
    }
}

void GameManagerBase::StartGameReconnect() {
    if (m_pServerItem->IsService()) {
        // The state is set before the disconnect, so the next upDataTime finds a reconnection due
        // and connects to the same server again.
        m_iReconnectState = 1;
        disconnectServer();
    }
}

// The order of the blocks matters: a state of 1 set by one of the limits below is acted on in the
// next update, not in this one.
void GameManagerBase::upDataTime(float dt) {
    if (!m_pServerItem || !m_pCurrentServer) {
        return;
    }
    // Silence is counted only in normal service, and HeartTick sets it back to zero. The waiting
    // overlay is taken down here, once the connection is in service again.
    if (m_pServerItem->IsService() && m_iReconnectState == 0) {
        if (CPChecker* overlay = checker()) {
            overlay->stop();
        }
        m_fSilenceTime += dt;
    }
    if (m_iReconnectState == 1) {
        // Works in two steps: while the old connection is still in service it is only broken, and
        // a later update that finds it down connects again.
        if (m_pServerItem->IsService()) {
            disconnectServer();
        } else {
            // connectServer() resets the supervision; the state says a
            // reconnection runs until its logon finishes.
            connectServer();
            m_iReconnectState = 2;
        }
    }
    if (m_pServerItem->GetServiceStatus() == ServiceStatus_Entering) {
        if (CPChecker* overlay = checker()) {
            overlay->start();
        }
        s_fConnectingTime += dt;
        // Connecting time is added up frame by frame: at 0.5 s a frame, the twelfth frame reaches
        // 6.0 and gives up. Marking the network as down ends the entering status, and state 1 has
        // the next update try again.
        if (s_fConnectingTime >= kConnectLimit) {
            m_iReconnectState = 1;
            s_fConnectingTime = 0;
            m_pServerItem->SetServiceStatus(ServiceStatus_NetworkDown);
        }
    }
    // Exactly 15.0 s is still tolerated, unlike the connect limit, which acts at 6.0. The counter
    // is cleared first, so one silence triggers one reaction.
    if (m_fSilenceTime > kSilenceLimit) {
        m_fSilenceTime = 0;
        if (m_iReconnectState == 0) {
            m_iReconnectState = 1;
            s_fConnectingTime = 0;
            m_pServerItem->SetServiceStatus(ServiceStatus_NetworkDown);
            disconnectServer();
        } else {
            m_iReconnectState = 0;
            m_pServerItem->OnGFGameClose(0);
        }
    }
}

// --- server item callbacks

void GameManagerBase::onGRRequestFailure(const std::string&) {
    utility::log("GameManager::onGRRequestFailure");
}

void GameManagerBase::OnGRLogonSuccess(void* data, int size) {
    utility::log("GameManager::OnGRLogonSuccess");
    // Only an 8-byte answer, the size of the two words, is stored and restarts the supervision;
    // other sizes leave both as they were.
    if (size == int(sizeof m_dwLogonWords)) {
        std::memcpy(m_dwLogonWords, data, sizeof m_dwLogonWords);
        RestTick();
    }
}

void GameManagerBase::OnGRLogonFailure(long, const std::string&) {
    utility::log("GameManager::OnGRLogonFailure");
}

void GameManagerBase::OnGRLogonFinish() {
    utility::log("GameManager::OnGRLogonFinish");
    m_iReconnectState = 0;
    // Cancels the close that onEventTCPSocketError may have scheduled; left running, it would
    // close the game just after a successful reconnection.
    TimeManager::Instance()->removeByFun(&TimerTarget::closeClinet, &m_kTimerTarget);
    IClientUserItem* me = m_pServerItem->GetMeUserItem();
    // Status 2 and above means the user already has a place, so the table is brought back. Status
    // 1, or no own user at all, goes on to the quick sit-down.
    if (me && me->GetUserStatus() >= kStatusSeated) {
        if (!StartGame()) {
            m_pServerItem->OnGFGameClose(1);
        }
        return;
    }
    CB_GameLogonFinsh();
}

void GameManagerBase::OnGRUpdateNotify(unsigned char, const std::string&) {
    utility::log("GameManager::OnGRUpdateNotify");
}
void GameManagerBase::OnGRConfigColumn() {
    utility::log("GameManager::OnGRConfigColumn");
}
void GameManagerBase::OnGRConfigServer() {
    utility::log("GameManager::OnGRConfigServer");
}
void GameManagerBase::OnGRConfigProperty() {
    utility::log("OnGRConfigProperty\n");
}
void GameManagerBase::OnGRConfigUserRight() {
    utility::log("OnGRConfigUserRight\n");
}
void GameManagerBase::OnGRConfigFinish() {
    utility::log("OnGRConfigFinish\n");
}

void GameManagerBase::OnGRUserEnter(IClientUserItem* pUserItem) {
    utility::log("GameManager::OnGRUserEnter");
    char line[256];
    std::snprintf(line, sizeof line, "OnGRUserEnter:%s\n", pUserItem ? pUserItem->GetNickName() : "");
    // The line is passed as an argument, not as the format, so a percent sign in a nickname stays
    // plain text.
    utility::log("%s", line);
}

void GameManagerBase::OnGRUserUpdate(IClientUserItem*) {
    utility::log("GameManager::OnGRUserUpdate");
}
void GameManagerBase::OnGRUserDelete(IClientUserItem*) {
    utility::log("GameManager::OnGRUserDelete");
}
void GameManagerBase::OnGFUserInvite(const std::string&) {
    utility::log("GameManager::OnGFUserInvite");
}
void GameManagerBase::OnGFUserInviteFailure(const std::string&) {
    utility::log("GameManager::OnGFUserInviteFailure");
}
void GameManagerBase::OnGFServerClose(const std::string&) {
    utility::log("ServerScene::OnGFServerClose");
}

bool GameManagerBase::CreateKernel() {
    utility::log("GameManager::CreateKernel");
    IClientKernelSink* kernel =
        m_pCurrentServer ? CreateGame(m_pCurrentServer->m_GameServer.wKindID) : nullptr;
    // A kind without a table cannot be played, so the connection is broken instead of being kept
    // without a kernel.
    if (!kernel) {
        m_pServerItem->IntermitConnect(true);
        return false;
    }
    // The table may be a reused one, so its old players go before it receives events. The kernel
    // is attached before the ready call, so that what follows the call has a receiver.
    kernel->clearInfo();
    m_pServerItem->SetClientKernelSink(kernel);
    m_pServerItem->OnGFGameReady();
    return false;
}

bool GameManagerBase::StartGame() {
    utility::log("GameManager::StartGame");
    CreateKernel();
    return true;
}

// A keep-alive ends the counted silence and also sets the reconnection state back to 0.
void GameManagerBase::HeartTick() {
    if (m_pServerItem) {
        RestTick();
    }
}

void GameManagerBase::onEventTCPSocketError(int) {
    UserInfo::Instance()->checkInGameServer();
    // The 3 s leave time for a reconnection: if a logon finishes within them, OnGRLogonFinish
    // removes this timer, otherwise the game frame closes.
    TimeManager::Instance()->addCerterTimeCB(&TimerTarget::closeClinet, &m_kTimerTarget, kCloseDelay, false);
}

void GameManagerBase::CB_GameLogonFinsh() {
    if (m_pServerItem && !m_pServerItem->PerformQuickSitDown()) {
        InsertSystemStringScript("RoomFull");
    }
}

// --- strings

void GameManagerBase::showTopNotice(const char* serverText) {
    // A null text becomes an empty one. The text is converted before the branch, so the log line
    // shows the same converted string as the notice would.
    std::string text = utility::a_u8(serverText ? serverText : "");
    if (NoticeMsg* notice = NoticeMsg::Existing()) {
        notice->ShowTopMsg(text, kNoticeSeconds);
    } else {
        utility::log("GameManager: no notice layer for \"%s\"", text.c_str());
    }
}

bool GameManagerBase::InsertNormalString(const char* text) {
    showTopNotice(text);
    return true;
}

bool GameManagerBase::InsertSystemString(const char* text) {
    showTopNotice(text);
    return true;
}

bool GameManagerBase::InsertPromptString(const char* text, int) {
    showTopNotice(text);
    return true;
}

// Takes the key of a prepared text such as "RoomFull", not the text itself, so no conversion is
// applied.
bool GameManagerBase::InsertSystemStringScript(const char* key) {
    if (NoticeMsg* notice = NoticeMsg::Existing()) {
        notice->ShowTopMsgByScript(key ? key : "");
    } else {
        utility::log("GameManager: no notice layer for \"%s\"", key ? key : "");
    }
    return true;
}

void GameManagerBase::applicationWillEnterForeground() {
    utility::log("GameManagerBase::applicationWillEnterForeground");
    if (m_pServerItem) {
        utility::log("GameManagerBase::StartGameReconnect");
        // Does nothing unless the connection is in service; one that is still being set up is left
        // to upDataTime.
        StartGameReconnect();
    }
}
