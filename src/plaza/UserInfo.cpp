/*
 * Connects the screens with the global user data and two server missions. Requests are passed on
 * to a mission, and answers come back through the sink methods, because the constructor registers
 * this object as the sink of all three. Record answers are written to the cache before the home
 * screen is told to redraw, and a finished logon runs its callbacks before asking for the user's
 * game server. setUrl gives both missions their address, as they start out with port 0.
 */
#include "plaza/UserInfo.h"

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "plaza/IGameServerConnector.h"
#include "plaza/IHomeRecordsView.h"
#include "plaza/ITopMessageView.h"
#include "plaza/PrivateRecordCache.h"
#include "ui/TimeManager.h"

namespace {

// Seconds; reqAccountInfo treats a delay up to and including this value as no delay.
constexpr float kImmediateDelay = 0.01f;
constexpr float kMessageSeconds = 3.0f;

}  // namespace

UserInfo::UserInfo() : m_kIndividualMission("", 0), m_kInGameServerInfo("", 0) {
    CGlobalUserInfo::GetInstance()->setSink(this);
    m_kIndividualMission.setMissionSink(this);
    m_kInGameServerInfo.setMissionSink(this);
}

UserInfo::~UserInfo() {
    // The global data must not call into this object afterwards.
    CGlobalUserInfo* global = CGlobalUserInfo::Existing();
    // The sink is cleared only while it is still this object, so one installed later by someone
    // else stays in place.
    if (global != nullptr && global->getSink() == this) {
        global->setSink(nullptr);
    }
}

void UserInfo::setUrl(const char* address, int port) {
    m_kIndividualMission.setUrl(address, port);
    m_kInGameServerInfo.setUrl(address, port);
}

void UserInfo::addCallback(Callbacks& list, const void* target, std::function<void()> call) {
    // The target pointer is the owner key, so a second registration is dropped even when it names
    // a different method.
    if (!list.containsOwner(target)) {
        list.add(std::move(call), target);
    }
}

void UserInfo::delCallByPoint(const void* target) {
    for (Callbacks* list : {&m_kUpPlayerInfoCBs, &m_kLoginSucessCBs}) {
        // Stops at the first list that held the target. A target registered in both loses its
        // player-data entry on the first call and its logon entry on the second.
        if (list->removeOwner(target) > 0) {
            return;
        }
    }
}

void UserInfo::upPlayerInfo() {
    m_kUpPlayerInfoCBs.call();
}

void UserInfo::LoginSucess() {
    // The callbacks finish first, so the game server query, and any reconnect that follows from
    // its answer, comes after the screens have handled the logon.
    m_kLoginSucessCBs.call();
    checkInGameServer();
}

void UserInfo::checkInGameServer() {
    m_kInGameServerInfo.PerformInGameServerID(static_cast<int>(getUserID()));
}

void UserInfo::onUserInGameServerID(CMD_GP_InGameSeverID* info) {
    // Server id 0 is taken as not being seated anywhere, so no reconnect is started.
    if (info == nullptr || info->dwServerID == 0) {
        return;
    }
    if (m_pGameServerConnector != nullptr) {
        m_pGameServerConnector->connectGameServerByServerID(static_cast<int>(info->dwServerID));
    }
}

void UserInfo::onUserMSG(const char* message) {
    const std::string text = message != nullptr ? message : "";
    // The provider is asked for each message and its result is not kept, so the notice layer may
    // be replaced between messages. Without a provider or a layer, the text goes to the log.
    ITopMessageView* view = m_kTopMessageView ? m_kTopMessageView() : nullptr;
    if (view == nullptr) {
        eng::log("UserInfo::onUserMSG without a notice layer: %s", text.c_str());
        return;
    }
    view->ShowTopMsg(text, kMessageSeconds);
}

void UserInfo::reqAccountInfo(float delay) {
    if (delay > kImmediateDelay) {
        // The timer is bound to m_kRequestTimer rather than to this object, so a pending request
        // ends with that member and cannot fire into a destroyed UserInfo.
        TimeManager::Instance()->addCerterTimeCB(&RequestTimer::fire, &m_kRequestTimer, delay, false);
        return;
    }
    on_reqAccountInfo();
}

void UserInfo::on_reqAccountInfo() {
    m_kIndividualMission.queryAccountInfo(-1);
}

void UserInfo::reqIndividual() {
    m_kIndividualMission.query(static_cast<int>(getUserID()), true);
}

void UserInfo::modeHeadHttp(std::string headHttp) {
    m_kIndividualMission.modifyHeadHttp(std::move(headHttp));
}

void UserInfo::setPhoneNumber(std::string phoneNumber) {
    m_kIndividualMission.modifyPhoneNumber(std::move(phoneNumber));
}

void UserInfo::getGamePaiPanRecordList() {
    m_kIndividualMission.getPaiPanRecordList(getUserID());
}

void UserInfo::getGamePaiPanRecordOne(int index, long long recordID, unsigned int createUserID) {
    // The record id is cut to its low 32 bits, the same part the cache keeps as an entry's time.
    // Seconds since 1970 fit in an unsigned 32-bit value until 2106.
    m_kIndividualMission.getPaiPanRecordOne(index, static_cast<unsigned int>(recordID), createUserID);
}

void UserInfo::getGamePaiJuRecordList(long long recordID, long long gameStartTime, unsigned int detailValue) {
    m_kIndividualMission.getPaiJu_Record(static_cast<unsigned int>(recordID),
                                         static_cast<unsigned int>(gameStartTime), detailValue);
}

void UserInfo::fangkaZhuanZhang(CMD_GP_UserTransferScore transfer) {
    m_kIndividualMission.fangkaZhuanZhang(transfer);
}

tagGlobalUserData* UserInfo::getUserData() {
    // This and the getters below read the global data on every call and keep no copy here, so they
    // show a change as soon as it is made there.
    return CGlobalUserInfo::GetInstance()->GetGlobalUserData();
}

tagUserInsureInfo* UserInfo::GetUserInsureInfo() {
    return CGlobalUserInfo::GetInstance()->GetUserInsureInfo();
}

uint32_t UserInfo::getUserID() {
    return CGlobalUserInfo::GetInstance()->getUserID();
}

uint8_t UserInfo::getMemberOrder() {
    return CGlobalUserInfo::GetInstance()->getMemberOrder();
}

uint8_t UserInfo::getGender() {
    return CGlobalUserInfo::GetInstance()->getGender();
}

std::string UserInfo::getHeadHttp() {
    return CGlobalUserInfo::GetInstance()->getHeadHttp();
}

std::string UserInfo::getUserChannel() {
    return CGlobalUserInfo::GetInstance()->getUserChannel();
}

std::string UserInfo::getUserIP() {
    return CGlobalUserInfo::GetInstance()->getUserIP();
}

std::string UserInfo::getUserNicName() {
    return CGlobalUserInfo::GetInstance()->getNickName();
}

std::string UserInfo::getAccounts() {
    return CGlobalUserInfo::GetInstance()->getAccounts();
}

int64_t UserInfo::getUserScore() {
    return CGlobalUserInfo::GetInstance()->getUserScore();
}

int64_t UserInfo::getUserInsure() {
    return CGlobalUserInfo::GetInstance()->getUserInsure();
}

std::string UserInfo::getPhoneNumber() {
    return CGlobalUserInfo::GetInstance()->getPhoneNumber();
}

eng::SettingsStore& UserInfo::settingsStore() {
    // Resolved on each call, so a store set with setSettingsStore applies from the next cache
    // access, and setting null returns to the application's store.
    return m_pSettingsStore != nullptr ? *m_pSettingsStore : eng::SettingsStore::instance();
}

void UserInfo::onUserPaiju(tagPrivatePaiJuRecordList* list) {
    if (m_pHomeRecordsView != nullptr) {
        // Game details are not cached, and the list is passed on even when null, so the view has
        // to handle a null pointer.
        m_pHomeRecordsView->flushPaiJu(list);
    }
}

void UserInfo::onUserPaipanList(tagPrivatePaiPanRecordList* list) {
    if (list == nullptr) {
        return;
    }
    // Storing must come first: flushPaiPanList receives no data, so the view can only find the new
    // records in the cache. The keys use the user id at the time the answer arrives.
    PrivateRecordCache(settingsStore()).storeList(getUserID(), *list);
    if (m_pHomeRecordsView != nullptr) {
        m_pHomeRecordsView->flushPaiPanList();
    }
}

void UserInfo::onUserPaipanOne(tagPrivatePaiPanRecordOneList* list, int index) {
    if (list == nullptr) {
        return;
    }
    // The index becomes the ring position in the cache, so it must be the position of the entry
    // the room belongs to.
    PrivateRecordCache(settingsStore()).storeRoom(getUserID(), index, *list);
    if (m_pHomeRecordsView != nullptr) {
        m_pHomeRecordsView->flushPaiPanList();
    }
}
