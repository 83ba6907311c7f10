#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "mahjong/CGameLogic.h"
#include "mahjong/CMD_Game.h"
#include "room/GamePlayer.h"

namespace eng {
class Node;
}

// One seat of the mahjong table (and of the replay): the seat's tiles,
// weaves, discards and scores, drawn into the seat's part of the table
// layout ("Player" + view index). Positions, steps and picture prefixes come
// from user values of named layout nodes, and tiles are built from the
// templates "OZMJ_HAND_", "OZMJ_PENG_", "OZMJ_GANG_" and "OZMJ_OUT_" + view
// index, so the four seats share this code. View 0 is the local player.
//
// Limits the network cannot break: a hand holds at most 14 tiles, a seat at
// most 4 weaves and 60 discards; what would pass them is logged and ignored.
class OZMJPlayer : public GamePlayer {
public:
    static constexpr int kMaxHand = 14;
    static constexpr int kMaxWeaves = 4;
    static constexpr int kMaxDiscards = 60;
    static constexpr float kRestY = 70;
    static constexpr float kRaisedY = 160;
    static constexpr int kHandTag = 1;

    // `seatNode` is the layout node "Player" + index; not owned.
    OZMJPlayer(int viewIndex, eng::Node* seatNode);
    ~OZMJPlayer() override;

    void PlayerEnter() override;
    void PlayerLeave() override;
    void upPlayerInfo() override;
    void upPlayerState() override;
    virtual void upTingFlag(bool ting) { (void)ting; }
    virtual void upBuHuaCount(int count);
    virtual void setGangTou(int value, bool show);

    // --- values the table sets
    void setMagicCard(int card) { m_iMagicCard = card; }
    int getMagicCard() const { return m_iMagicCard; }
    void setActionCards(std::vector<uint8_t> cards) { m_kActionCards = std::move(cards); }
    std::vector<uint8_t>& getActionCards() { return m_kActionCards; }
    void setInputLock(bool locked) { m_bInputLock = locked; }
    bool isInputLock() const { return m_bInputLock; }
    void setTing(bool ting) { m_bTing = ting; }
    bool isTing() const { return m_bTing; }
    void setFlowerCount(int count) { m_iFlowerCount = count; }
    int getFlowerCount() const { return m_iFlowerCount; }
    void setShowHand(bool show) { m_bShowHand = show; }
    bool isShowHand() const { return m_bShowHand; }
    // The room's rule bits; bit 1 (value 2) switches off the white-dragon substitute.
    static void setRuleFlags(int flags) { s_iRuleFlags = flags; }
    static int getRuleFlags() { return s_iRuleFlags; }
    // 255 with rule bit 1, else the white dragon.
    static uint8_t substituteCard();
    std::vector<int64_t>& scoreHistory() { return m_kScoreHistory; }
    const std::vector<int64_t>& scoreHistory() const { return m_kScoreHistory; }
    // The sum of the low 32 bits of each hand's score.
    int64_t totalScore() const;

    int getViewIndex() const { return m_iViewIndex; }
    eng::Node* getSeatNode() const { return m_pSeatNode; }
    const uint8_t* handCards() const { return m_cbHandCard; }
    int handCount() const { return m_cbHandCount; }
    const CMD_WeaveItem* weaves() const { return m_kWeaves; }
    int weaveCount() const { return m_cbWeaveCount; }
    const std::vector<uint8_t>& discards() const { return m_kDiscardCards; }
    eng::Node* lastDiscardWidget() const { return m_pLastOutCard; }

    // --- the hand (every change redraws it)
    void setHandCard(const uint8_t* tiles, int count);
    void addNewInCard(int tile);
    void replaceCard(int from, int to);
    void setWeaveItem(const CMD_WeaveItem* weaves, int count);
    void setChiHuCard(uint8_t tile) { m_cbChiHuCard = tile; }
    uint8_t getChiHuCard() const { return m_cbChiHuCard; }
    // Every gang the hand allows: four held (not the magic tile), then pengs whose fourth is held.
    void getGangCard(std::vector<uint8_t>& cards) const;
    // The tile itself when three are held, else the first gang the hand and weaves allow, or 0.
    uint8_t getGangCard(uint8_t tile) const;
    void sortHand();
    void showHandCard();
    void showHandCard(const CMD_WeaveItem* weaves, int weaveCount, const uint8_t* tiles, int count);

    // --- touching the hand
    eng::Node* getTouchCardNode(eng::Vec2 worldPoint) const;
    // The tile of a hand sprite; 0 for a node that is none.
    uint8_t getTouchCardVlaue(const eng::Node* node) const;
    void seatDownCard();
    void ClickCard(eng::Node* node);
    std::vector<eng::Node*> handSprites() const;

    // --- discards
    eng::Node* addHandOutCard(int tile);
    // The discard to the pond, with the newest-discard marker moved onto it.
    void sendOutCard(int tile, eng::Node*& marker);
    // Only when the newest discard holds the tile: it leaves the pond.
    void removeHandOutCard(int tile, eng::Node*& marker);
    // -1 only hides the enlarged discard; otherwise it shows the tile, plays
    // its name, and with fromHand takes it out of the hand.
    void setActOutCard(int tile, bool fromHand);

    // --- operations and the end of a hand
    void setOperateResoult(const CMD_S_OperateResult& result);
    void showHuPai(bool selfDrawn);
    void showCard();
    void showCard(const uint8_t* tiles, uint8_t count);
    void showJieSuanCard(eng::Node* node, const CMD_WeaveItem* weaves, int weaveCount, const uint8_t* tiles,
                         int tileCount);

    // --- seat state
    void defaultState();
    void startGame();
    void EndGame();
    void setZhuang();
    void showEffect(const std::string& name);
    void showStatusImagic(const std::string& name);
    void showAddGold(int score);

    void runAniDianPao();
    void runAniZiMo();
    void runAniPeng();
    void runAniCaiPiao();
    void runAniMingGang();
    void runAniAnGang();
    void runAniBuHua();
    void runAniChi();
    void runAniTing() {}

    // The picture of a tile: prefix + (colour + 1) + face + ".png", or prefix
    // + "00.png" for a back (also for tile 0 or below); the magic badge for
    // the magic tile and its flower group.
    void setCardImagic(eng::Node* node, int tile, const std::string& prefix, bool back) const;
    bool isMagicLike(int tile) const;

private:
    // A user value of a layout node; empty when it has none.
    static std::string userText(eng::Node* node, const char* key);
    eng::Node* child(const char* name) const;
    void placeWeave(eng::Node* parent, const CMD_WeaveItem& weave, eng::Vec2 position, int z) const;
    void animate(const char* voice, const char* animation);
    bool ownsHand() const { return m_iViewIndex == 0 || m_bShowHand; }

    int m_iMagicCard = 0;
    std::vector<uint8_t> m_kActionCards;
    bool m_bInputLock = false;
    bool m_bTing = false;
    int m_iFlowerCount = 0;
    bool m_bShowHand = false;
    int m_iViewIndex = 0;
    eng::Node* m_pSeatNode = nullptr;  // the layout's; not owned
    uint8_t m_cbHandCard[kMaxHand] = {};
    uint8_t m_cbHandCount = 0;
    std::vector<eng::Node*> m_kDiscardNodes;  // children of "CardNode2"
    std::vector<uint8_t> m_kDiscardCards;
    eng::Node* m_pLastOutCard = nullptr;  // child of "CardNode2"
    std::vector<int64_t> m_kScoreHistory;
    CMD_WeaveItem m_kWeaves[kMaxWeaves] = {};
    uint8_t m_cbWeaveCount = 0;
    uint8_t m_cbChiHuCard = 0;

    static inline int s_iRuleFlags = 0;
};
