#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mahjong/CMD_Game.h"
#include "mahjong/HandRecordFile.h"
#include "room/GameBase.h"
#include "room/IGameTable.h"
#include "ui/GxSingleton.h"

class OZMJPlayer;

// The four-seat mahjong table: the game messages of a hand (main command
// 200, by sub-command) and the reconnection snapshot applied to the four
// fixed seats of the layout Script/GameScence.xml. Each message is checked
// against its exact size and decoded by its handler, then applied by an
// apply step the replay reuses. A message of the wrong size, or naming a
// chair or a count past what the seats hold, is logged and changes nothing.
// Seats are by view index: (self chair - chair + 4) mod 4, 0 the local player.
// Made once at start-up, entered again for every game. Main thread only.
class OZMJGameScence final : public GameBase, public GxSingleton<OZMJGameScence>, public IGameTable {
public:
    static constexpr int kSeats = 4;
    static constexpr int kEndLayerTag = 5000;
    static constexpr float kResultDelay = 3.0f;
    static constexpr float kTurnSeconds = 15.0f;
    static constexpr float kGangTouSeconds = 11.0f;
    static constexpr float kFeicangyinSeconds = 3.0f;

    enum GameState { StateFree = 0, StateFlower = 2, StatePlay = 3 };

    OZMJGameScence();
    ~OZMJGameScence() override;

    // --- IGameTable
    eng::Node* getTableNode() override { return this; }
    IClientKernelSink* getKernelSink() override { return this; }
    void EnterScence() override;
    void HideAll() override;
    void HideFenXiang(bool visible) override;

    // --- seats
    void initNet();
    GamePlayer* CreatePlayer(IClientUserItem* pUserItem) override;
    void DeletePlayer(GamePlayer* pPlayer) override;
    void upSelfPlayerInfo() override;
    OZMJPlayer* getPlayerByChairID(int chair) const;
    int getPlayerIDByChairID(int chair) const;
    OZMJPlayer* seat(int view) const { return m_pPlayer[size_t(view & 3)]; }
    OZMJPlayer* selfSeat() const { return m_pPlayer[0]; }
    int selfChair() const;

    // --- the hand's state
    int getGameState() const { return m_iGameState; }
    int getBankerUser() const { return m_iBankerUser; }
    int getCurrentUser() const { return m_iCurrentUser; }
    int getUserAction() const { return m_iUserAction; }
    uint32_t getRecordId() const { return m_kRecord.recordId(); }
    const std::string& getHandSummary() const { return m_kHandSummary; }
    eng::Node* lastDiscardMarker() const { return m_pLastOutMarker; }
    eng::Node* resultLayer() const { return m_pJieSuanNode; }

    // --- game messages: size check and decode
    void OnSubGameStart(const void* data, int size);
    void OnSubOutCard(const void* data, int size);
    void OnSubSendCard(const void* data, int size);
    void OnSubOperateNotify(const void* data, int size);
    void OnSubOperateResult(const void* data, int size);
    void OnSubGameEnd(const void* data, int size);
    void OnSubTrustee(const void* data, int size);
    void OnSubUserChiHu(const void* data, int size);
    void OnSubGameEndInfo(const void* data, int size);
    void OnSubGameEndInfoEx(const void* data, int size);
    void OnSubSetCaiShenCard(const void* data, int size);
    void OnSubBuhua(const void* data, int size);
    void OnSubGameStartTime(const void* data, int size);
    void OnSubBangangtou(const void* data, int size);
    void OnSubChooseResult(const void* data, int size);
    void OnSubFeicangyin(const void* data, int size);

    // Status 0 resets, 101 rebuilds a hand, 103 the gang-tou choice; others change nothing.
    bool OnEventSceneMessage(unsigned char cbGameStatus, bool bLookonUser, void* data, int size) override;
    void OnPlayScence(const void* data, int size);
    void OnBangangtou(const void* data, int size);

    // --- apply steps (the replay calls them with decoded messages)
    void applyGameStart(const CMD_S_GameStart& start);
    void applyOutCard(const CMD_S_OutCard& out);
    void applySendCard(const CMD_S_SendCard& send);
    void applyOperateNotify(const CMD_S_OperateNotify& notify);
    void applyOperateResult(const CMD_S_OperateResult& result);
    void applyGameEnd(const CMD_S_GameEnd& end);
    void applyChiHu(const CMD_S_ChiHu& hu);
    void applySetCaiShen(const CMD_S_SetCaiShen& caiShen);
    void applyBuHua(const CMD_S_BuHua& buHua);
    void applyChooseResult(const CMD_S_ChooseResult& result);
    void applyFeicangyin(const CMD_S_Feicangyin& feicangyin);
    void applyPlayScence(const CMD_S_StatusPlay& play);
    void applyGangTouScence(const CMD_S_StatusGangTou& gangTou);

    // --- table operations
    // Chairs above 3 are ignored.
    void setCurrentPlayer(int chair, int mask, int tile);
    void defaultPlayerActionState();
    void defaultState(bool resetGangTou);
    void OZMJButtonAction_ShowCard();
    // The dice script's callback: the second throw stored as "NextValue".
    void OZMJButtonAction_ShowCard(eng::Ref* sender, WidgetUserInfo* info);
    void OZMJButtonAction_ShowNext(eng::Ref* sender, WidgetUserInfo* info);
    void showSaiZi(unsigned int value);
    void showJieSuanInfo(const CMD_S_GameEnd& end);
    // The result panel's win-type pictures of a win-rights word.
    static void getStringHuRight(uint32_t rights, std::vector<std::string>& list);
    // A seat's score of the hand: the low 32 bits of total - part A - part B,
    // in wrapping arithmetic that cannot overflow.
    static int64_t handScore(int64_t total, int64_t partA, int64_t partB);
    // Shows the self seat's magic tile on "CaiShenXianshi".
    void showCaiShen();

private:
    // A chair a message names: 0-3, or kInvalidChair where `noneAllowed`.
    static bool chairIs(const char* handler, int chair, bool noneAllowed);
    eng::Node* widget(std::string_view path) const;
    void hideActionPanels();
    void addCardCount(int delta);
    void runCountDown(eng::Node* node, float seconds);
    void removeEndLayer();
    void showJieSuanCell(int view, const CMD_S_GameEnd& end);

    std::array<OZMJPlayer*, kSeats> m_pPlayer{};
    std::vector<std::unique_ptr<OZMJPlayer>> m_kSeats;
    int m_iGameState = StateFree;
    int m_iBankerUser = 0;
    int m_iCurrentUser = 0;
    int m_iUserAction = 0;
    int m_iPlayCount = 0;
    eng::Node* m_pLastOutMarker = nullptr;  // a seat's newest discard
    eng::Node* m_pJieSuanNode = nullptr;    // the result layer, a child of this
    std::string m_kHandSummary;
    HandRecord::Writer m_kRecord;
};
