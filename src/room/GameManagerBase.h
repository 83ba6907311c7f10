#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "plaza/IGameServerConnector.h"
#include "plaza/IServerListDataSink.h"
#include "room/IServerItemSink.h"
#include "room/IStringMessageSink.h"
#include "ui/GxSingleton.h"
#include "ui/TimeNode.h"

class CGameServerItem;
class IClientKernelSink;
class IServerItem;

// The owner of the one game-server connection and its supervision. It picks
// the game server (by game kind or server id), connects and logs on, and
// from the per-frame update ("GameManagerBase") watches the connection: a
// connect that takes 6 s or more, or 15 s without a keep-alive in service,
// starts a reconnection; the logon that follows restores a seated player's
// table. When the server seats the player it creates the game kernel (the
// table) through the derived class. One instance, reached through
// getInstance(); it installs itself as the user data's game-server
// connector. The registration is GxSingleton<GameManagerBase>'s; the
// manager itself is owned by its own class's singleton. Main thread only.
//
// Calls into the scene manager (hide all, the waiting overlay) go through
// ScenceManagerBase and are skipped, with a log line, while none exists.
class GameManagerBase : public IServerItemSink,
                        public IServerListDataSink,
                        public IStringMessageSink,
                        public eng::Ref,
                        public IGameServerConnector,
                        public GxSingleton<GameManagerBase> {
public:
    GameManagerBase(const GameManagerBase&) = delete;
    GameManagerBase& operator=(const GameManagerBase&) = delete;

    // The manager alive now, or null before one is made and after it is gone.
    static GameManagerBase* getInstance() { return Existing(); }

    // --- IServerItemSink, in its slot order
    void onGRRequestFailure(const std::string& text) override;
    void OnGRLogonSuccess(void* data, int size) override;
    void OnGRLogonFailure(long code, const std::string& text) override;
    void OnGRLogonFinish() override;
    void OnGRUpdateNotify(unsigned char mustUpdate, const std::string& text) override;
    void OnGRConfigColumn() override;
    void OnGRConfigServer() override;
    void OnGRConfigProperty() override;
    void OnGRConfigUserRight() override;
    void OnGRConfigFinish() override;
    void OnGRUserEnter(IClientUserItem* pUserItem) override;
    void OnGRUserUpdate(IClientUserItem* pUserItem) override;
    void OnGRUserDelete(IClientUserItem* pUserItem) override;
    void OnGFUserInvite(const std::string& text) override;
    void OnGFUserInviteFailure(const std::string& text) override;
    void OnGFServerClose(const std::string& text) override;
    bool CreateKernel() override;
    bool StartGame() override;
    void HeartTick() override;
    // Asks the logon server where the user is and closes the game frame 3 s later.
    void onEventTCPSocketError(int errorCode) override;

    virtual void onEnterTransitionDidFinish() {}
    // Sits down anywhere; "RoomFull" when the server item refuses.
    virtual void CB_GameLogonFinsh();

    // --- IServerListDataSink: nothing to do
    void OnGameItemFinish() override {}
    void OnGameKindFinish(unsigned short) override {}
    void OnGameItemUpdateFinish() override {}
    void OnGameItemInsert(CGameListItem*) override {}
    void OnGameItemUpdate(CGameListItem*) override {}
    void OnGameItemDelete(CGameListItem*) override {}

    // The table of a game kind (its kernel), or null for a kind this client does not play.
    virtual IClientKernelSink* CreateGame(unsigned short kindID) = 0;
    virtual void loadGameBaseData(unsigned short kindID) = 0;

    // --- IStringMessageSink: server texts become 3-second top notices
    bool InsertUserEnter(const char*) override { return true; }
    bool InsertUserLeave(const char*) override { return true; }
    bool InsertUserOffLine(const char*) override { return true; }
    bool InsertNormalString(const char* text) override;
    bool InsertSystemString(const char* text) override;
    bool InsertSystemStringScript(const char* key) override;
    bool InsertPromptString(const char* text, int type) override;
    bool InsertGladString(const char*, const char*, const char*, unsigned, unsigned, unsigned) override {
        return true;
    }

    virtual void applicationDidEnterBackground() {}
    // Reconnects when in service.
    virtual void applicationWillEnterForeground();

    // --- connection
    bool connectGameServerByKindID(unsigned short kindID);
    bool connectGameServerByServerID(int serverID) override;
    CGameServerItem* SearchGameServer(int serverID);
    bool connectGameServer(CGameServerItem* pServer);
    void connectServer();
    void disconnectServer();
    void RestTick();
    void closeClinet();
    void StartGameReconnect();

    // The per-frame supervision.
    void upDataTime(float dt);

    int reconnectState() const { return m_iReconnectState; }
    float silenceTime() const { return m_fSilenceTime; }
    static float connectingTime() { return s_fConnectingTime; }
    CGameServerItem* currentServer() const { return m_pCurrentServer; }
    IServerItem* serverItem() const { return m_pServerItem; }
    // The two words of the last 8-byte logon success.
    uint32_t logonWord(int i) const { return m_dwLogonWords[i & 1]; }

protected:
    GameManagerBase();
    ~GameManagerBase() override;

private:
    // The owner of the manager's one-shot timers.
    struct TimerTarget : TimeNode {
        GameManagerBase* pOwner = nullptr;
        void closeClinet() { pOwner->closeClinet(); }
    };
    void showTopNotice(const char* serverText);

    TimerTarget m_kTimerTarget;
    int m_iReconnectState = 0;
    float m_fSilenceTime = 0;
    CGameServerItem* m_pCurrentServer = nullptr;  // not owned
    IServerItem* m_pServerItem = nullptr;         // one reference, released in the destructor
    uint32_t m_dwLogonWords[2] = {0, 0};

    static inline float s_fConnectingTime = 0;
};
