#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/SubCommandTable.h"
#include "plaza/CGPIndividualMission.h"
#include "plaza/IGPIndividualMissionSink.h"
#include "room/GamePlayer.h"
#include "room/IClientKernelSink.h"
#include "shell/AppParent.h"

class WidgetUserInfo;

// The base of every game-table scene: the game kernel of the server item.
// It keeps the players at the table (one GamePlayer per seated user, in
// arrival order, with a pool of released ones), routes game messages to the
// handlers the concrete table registers by sub-command, and sends game
// messages, ready and voice clips. The table is created once and reused:
// clearInfo() empties it before a new kernel is attached and when leaving.
// Main thread only.
class GameBase : public AppParent, public IClientKernelSink, public IGPIndividualMissionSink {
public:
    // One registered game-message handler.
    struct NET_CBInfo {
        int iIdex = 0;                // the game sub-command
        eng::Ref* pObject = nullptr;  // the registering object; not owned
        std::string kCallFunName;     // logged on every call
        std::function<void(void* data, int size)> pCallBack;
    };

    GameBase();
    ~GameBase() override;

    // The logon server's address for the player-info requests.
    void setUrl(const char* address, int port);

    // --- sending (through the server item; nothing without one)
    void SendSocketData(unsigned short sub);
    void SendSocketData(unsigned short sub, void* data, unsigned short size);
    void sendReady();
    // Sends the recorded voice clip as AMR (main 100, sub 12) when one is waiting.
    void sendTalkFile();
    void setTalkFile(uint8_t chair, const std::string& wavPath);
    const std::string& getTalkFile() const { return m_kTalkFile; }
    uint8_t getTalkChair() const { return m_cbTalkChair; }

    // --- players
    GamePlayer* getGamePlayerByUserItem(IClientUserItem* pUserItem) const;
    GamePlayer* getPlayerByChairID(unsigned short chair) const;
    GamePlayer* getPlayerByUserID(unsigned int userID) const;
    GamePlayer* getSelfGamePlayer() const { return m_pSelfPlayer; }
    unsigned short getSelfChairID() const;
    // Appends the player when absent, then PlayerEnter, upPlayerInfo, upPlayerState.
    void addGamePlayerToList(GamePlayer* pPlayer);
    void removeGamePlayerToList(GamePlayer* pPlayer);
    const std::vector<GamePlayer*>& players() const { return m_kPlayers; }
    const std::vector<GamePlayer*>& playerPool() const { return m_kPlayerPool; }
    // The server's type is private rooms (8).
    bool IsPrivateGame() const;

    // --- message routing
    // Registers a handler of a game sub-command; several may share one.
    void addNetCB(int sub, eng::Ref* owner, std::function<void(void*, int)> callback,
                  const std::string& name);

    // --- leaving
    void Button_ExitGameBase(eng::Ref* sender, WidgetUserInfo* info);
    void setDelayedExit(bool delayed) { m_bDelayedExit = delayed; }
    bool isDelayedExit() const { return m_bDelayedExit; }
    void setQueryPlayerInfo(bool query) { m_bQueryPlayerInfo = query; }

    virtual void ExitGame();
    void ExitGameEx();

    // --- the kernel
    void clearInfo() override;
    bool SetupGameClient() override { return true; }
    void ResetGameClient() override {}
    void CloseGameClient() override { ExitGame(); }
    void OnGFTableMessage(const char*) override {}
    void OnGFMatchInfo(tagMatchInfo*) override {}
    void OnGFMatchWaitTips(tagMatchWaitTip*) override {}
    void OnGFMatchResult(tagMatchResult*) override {}
    bool OnEventLookonMode(void*, int) override { return true; }
    bool OnEventSceneMessage(unsigned char cbGameStatus, bool bLookonUser, void* data, int size) override;
    // Every handler of the sub-command in registration order; true either way.
    bool OnEventGameMessage(int sub, void* data, int size) override;
    void OnEventUserEnter(IClientUserItem* pUserItem, bool bLookonUser) override;
    void OnEventUserLeave(IClientUserItem* pUserItem, bool bLookonUser) override;
    void OnEventUserScore(IClientUserItem* pUserItem, bool bLookonUser) override;
    void OnEventUserStatus(IClientUserItem* pUserItem, bool bLookonUser) override;
    virtual void OnEventUserStatus(GamePlayer* pPlayer) { (void)pPlayer; }
    void OnEventUserAttrib(IClientUserItem* pUserItem, bool bLookonUser) override;
    void OnEventCustomFace(IClientUserItem* pUserItem, bool bLookonUser) override;
    void onGPAccountInfo(CMD_GP_UserAccountInfo*) override {}
    void onGPAccountInfoHttpIP(unsigned int userID, std::string ip, std::string headHttp) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info*) override {}
    void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx*) override {}
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info*) override {}
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info*) override {}
    // A voice clip: checked in memory, then written as "TableTalk" + n +
    // ".arm", decoded beside it and played. A clip that is not a whole AMR
    // file within the length cap is refused and nothing is written.
    void RevTalkFile(void* data, int size) override;

    virtual GamePlayer* CreatePlayer(IClientUserItem* pUserItem);
    virtual void DeletePlayer(GamePlayer* pPlayer);
    virtual void upSelfPlayerInfo() = 0;

    // Received clips so far, process-wide (the first is 1).
    static int talkClipCount() { return s_iTalkClipCount; }

protected:
    // Plays a received clip's decoded WAV; the table overrides it to show
    // the speaker. `frames` of 20 ms each.
    virtual void playTalkClip(uint8_t chair, const std::string& wavPath, int frames);

private:
    CGPIndividualMission m_kPlayerInfoMission;
    GamePlayer* m_pSelfPlayer = nullptr;
    std::vector<GamePlayer*> m_kPlayers;  // arrival order; not owned here
    SubCommandTable m_kNetHandlers;
    bool m_bQueryPlayerInfo = false;
    std::vector<GamePlayer*> m_kPlayerPool;  // players this base made are owned through it
    uint8_t m_cbTalkChair = 255;
    std::string m_kTalkFile;
    bool m_bDelayedExit = false;
    std::vector<std::unique_ptr<GamePlayer>> m_kOwnedPlayers;

    static inline int s_iTalkClipCount = 0;
};
