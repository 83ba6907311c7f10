#pragma once

#include "engine/core/CallbackList.h"
#include "plaza/CGPIndividualMission.h"
#include "plaza/CGUserInGameServerInfo.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/GlobalUserInfoSink.h"
#include "plaza/ICGUserInGameServerInfoSink.h"
#include "plaza/IGPIndividualMissionSink.h"
#include "ui/GxSingleton.h"
#include "ui/TimeNode.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class SettingsStore;
}
class IGameServerConnector;
class IHomeRecordsView;
class ITopMessageView;

// The signed-in user as the screens see it: getters over the global user
// data, the requests of the individual mission, callbacks for changed
// player data and for a finished logon, the record caches, and, right after
// logon, the question whether the user is still seated on a game server.
// It listens to the global user data and to both of its missions. The
// screens and the game manager it calls are reached through interfaces
// they install; what is not installed is skipped.
class UserInfo : public GlobalUserInfoSink,
                 public ICGUserInGameServerInfoSink,
                 public IGPIndividualMissionSink,
                 public GxSingleton<UserInfo> {
public:
    UserInfo();
    ~UserInfo() override;

    // The logon server's address, for both missions.
    void setUrl(const char* address, int port);

    // Registers target->function() for changed player data; a target
    // already registered keeps its first entry. Callbacks may register and
    // remove callbacks while they run (CallbackList's rules: a removed one
    // is not called again, an added one first runs on the next call).
    template <class T>
    void addUpPlayerInfoCB(T* target, void (T::*function)()) {
        addCallback(m_kUpPlayerInfoCBs, target, [target, function] { (target->*function)(); });
    }
    // The same for a finished logon.
    template <class T>
    void addLoginSucessCB(T* target, void (T::*function)()) {
        addCallback(m_kLoginSucessCBs, target, [target, function] { (target->*function)(); });
    }
    // Removes the target's entry from the first list that has one.
    void delCallByPoint(const void* target);

    // The player-data callbacks in registration order.
    void upPlayerInfo() override;
    // The logon-success callbacks in registration order, then checkInGameServer().
    void LoginSucess() override;
    void checkInGameServer();
    // A non-zero server makes the game manager reconnect to it.
    void onUserInGameServerID(CMD_GP_InGameSeverID* info) override;
    // Shown unconverted as a top message for 3 seconds.
    void onUserMSG(const char* message) override;

    // Delays above 0.01 s go through the timer service; others ask at once.
    void reqAccountInfo(float delay);
    void on_reqAccountInfo();
    void reqIndividual();
    void modeHeadHttp(std::string headHttp);
    void setPhoneNumber(std::string phoneNumber);
    void getGamePaiPanRecordList();
    void getGamePaiPanRecordOne(int index, long long recordID, unsigned int createUserID);
    // The 64-bit values are cut to their low 32 bits.
    void getGamePaiJuRecordList(long long recordID, long long gameStartTime, unsigned int detailValue);
    void fangkaZhuanZhang(CMD_GP_UserTransferScore transfer);

    tagGlobalUserData* getUserData();
    tagUserInsureInfo* GetUserInsureInfo();
    uint32_t getUserID();
    uint8_t getMemberOrder();
    uint8_t getGender();
    std::string getHeadHttp();
    std::string getUserChannel();
    std::string getUserIP();
    std::string getUserNicName();
    std::string getAccounts();
    int64_t getUserScore();
    int64_t getUserInsure();
    std::string getPhoneNumber();

    // Game detail: to the home screen.
    void onUserPaiju(tagPrivatePaiJuRecordList* list) override;
    // Cached, then the home screen redraws its records.
    void onUserPaipanList(tagPrivatePaiPanRecordList* list) override;
    void onUserPaipanOne(tagPrivatePaiPanRecordOneList* list, int index) override;

    // Not owned; null skips the call.
    void setHomeRecordsView(IHomeRecordsView* view) { m_pHomeRecordsView = view; }
    void setGameServerConnector(IGameServerConnector* connector) { m_pGameServerConnector = connector; }
    // Gives the notice layer, creating it when it does not exist yet.
    void setTopMessageView(std::function<ITopMessageView*()> provider) {
        m_kTopMessageView = std::move(provider);
    }
    // The store of the record caches; the application's store by default.
    void setSettingsStore(eng::SettingsStore* store) { m_pSettingsStore = store; }

    CGPIndividualMission& individualMission() { return m_kIndividualMission; }
    CGUserInGameServerInfo& inGameServerInfo() { return m_kInGameServerInfo; }

private:
    using Callbacks = eng::CallbackList<void()>;

    // The target of delayed requests; its timers die with it.
    class RequestTimer final : public TimeNode {
    public:
        explicit RequestTimer(UserInfo& owner) : m_kOwner(owner) {}
        void fire() { m_kOwner.on_reqAccountInfo(); }

    private:
        UserInfo& m_kOwner;
    };

    static void addCallback(Callbacks& list, const void* target, std::function<void()> call);
    eng::SettingsStore& settingsStore();

    RequestTimer m_kRequestTimer{*this};
    Callbacks m_kUpPlayerInfoCBs;  // targets not owned
    Callbacks m_kLoginSucessCBs;
    CGPIndividualMission m_kIndividualMission;
    CGUserInGameServerInfo m_kInGameServerInfo;
    IHomeRecordsView* m_pHomeRecordsView = nullptr;          // not owned
    IGameServerConnector* m_pGameServerConnector = nullptr;  // not owned
    std::function<ITopMessageView*()> m_kTopMessageView;
    eng::SettingsStore* m_pSettingsStore = nullptr;  // not owned
};
