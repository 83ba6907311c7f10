/*
 * Takes the table's game messages from the network and turns them into changes on the four seats.
 * initNet binds sub-commands to handlers; a handler has decode copy the body into a local
 * structure, checks the chairs or counts that later serve as indexes, and then calls an apply step
 * or updates a panel or the hand record. OnEventSceneMessage takes the same path for the
 * reconnection snapshot. Apply steps do not repeat the checks, so a caller that bypasses the
 * handlers must pass messages within the same limits. The record is written in handlers, not in
 * apply steps.
 */
#include <cstring>
#include <type_traits>

#include "engine/core/CompositeActions.h"
#include "mahjong/ActionFlags.h"
#include "mahjong/OZMJGameScence.h"
#include "mahjong/OZMJPlayer.h"
#include "ui/UtilityText.h"
#include "ui/WidgetFun.h"

// The game messages: each handler checks the exact size, copies the body
// out of the receive buffer and hands it to its apply step.

namespace {

// The message as its structure, read with memcpy after the size check.
template <class T>
bool decode(const char* handler, const void* data, int size, T& out) {
    // memcpy into T is defined only for trivially copyable types; a structure given a string
    // member would stop the build here.
    static_assert(std::is_trivially_copyable_v<T>);
    // A longer message is refused as well as a shorter one. On false, out stays unset, so callers
    // must test the result before they read a field.
    if (size != int(sizeof(T)) || data == nullptr) {
        utility::log("OZMJGameScence::%s: refused %d bytes (expected %d)", handler, size, int(sizeof(T)));
        return false;
    }
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// True when the code has at least one chi bit and no bit outside ActionChiAny; zero, or chi mixed
// with another action, gives false.
bool isChi(int code) {
    return (code & ActionChiAny) != 0 && (code & ~ActionChiAny) == 0;
}

}  // namespace

void OZMJGameScence::initNet() {
    // The callback reaches the handler through the captured this, so it must not run after the
    // scene is gone.
    auto add = [this](int sub, void (OZMJGameScence::*handler)(const void*, int), const char* name) {
        addNetCB(
            sub, this, [this, handler](void* data, int size) { (this->*handler)(data, size); },
            std::string("OZMJGameScence::") + name);
    };
    add(SUB_S_GAME_START, &OZMJGameScence::OnSubGameStart, "OnSubGameStart");
    add(SUB_S_OUT_CARD, &OZMJGameScence::OnSubOutCard, "OnSubOutCard");
    add(SUB_S_SEND_CARD, &OZMJGameScence::OnSubSendCard, "OnSubSendCard");
    add(SUB_S_OPERATE_NOTIFY, &OZMJGameScence::OnSubOperateNotify, "OnSubOperateNotify");
    add(SUB_S_OPERATE_RESULT, &OZMJGameScence::OnSubOperateResult, "OnSubOperateResult");
    add(SUB_S_GAME_END, &OZMJGameScence::OnSubGameEnd, "OnSubGameEnd");
    add(SUB_S_TRUSTEE, &OZMJGameScence::OnSubTrustee, "OnSubTrustee");
    add(SUB_S_CHI_HU, &OZMJGameScence::OnSubUserChiHu, "OnSubUserChiHu");
    add(SUB_S_GAME_END_INFO, &OZMJGameScence::OnSubGameEndInfo, "OnSubGameEndInfo");
    add(SUB_S_GAME_END_INFO_EX, &OZMJGameScence::OnSubGameEndInfoEx, "OnSubGameEndInfoEx");
    add(SUB_S_SET_CAISHEN, &OZMJGameScence::OnSubSetCaiShenCard, "OnSubSetCaiShenCard");
    add(SUB_S_BUHUA, &OZMJGameScence::OnSubBuhua, "OnSubBuhua");
    add(SUB_S_GAME_START_TIME, &OZMJGameScence::OnSubGameStartTime, "OnSubGameStartTime");
    add(SUB_S_BANGANGTOU, &OZMJGameScence::OnSubBangangtou, "OnSubBangangtou");
    add(SUB_S_CHOOSE_RESULT, &OZMJGameScence::OnSubChooseResult, "OnSubChooseResult");
    add(SUB_S_FEICANGYIN, &OZMJGameScence::OnSubFeicangyin, "OnSubFeicangyin");
}

// --- size check and decode

void OZMJGameScence::OnSubGameStart(const void* data, int size) {
    CMD_S_GameStart start;
    // The order of the && matters: the chair fields hold nothing until decode has filled them.
    // Passing false to chairIs refuses kInvalidChair too, as both chairs are used to name a seat.
    if (decode("OnSubGameStart", data, size, start) && chairIs("OnSubGameStart", start.wBankerUser, false) &&
        chairIs("OnSubGameStart", start.wCurrentUser, false)) {
        // Recorded here and not in applyGameStart, so a hand played back through the apply step is
        // not recorded again; recorded after the checks, so a refused message never enters the
        // record.
        m_kRecord.appendGameStart(start);
        applyGameStart(start);
    }
}

void OZMJGameScence::OnSubOutCard(const void* data, int size) {
    CMD_S_OutCard out;
    if (decode("OnSubOutCard", data, size, out) && chairIs("OnSubOutCard", out.wOutCardUser, false)) {
        applyOutCard(out);
    }
}

void OZMJGameScence::OnSubSendCard(const void* data, int size) {
    CMD_S_SendCard send;
    if (decode("OnSubSendCard", data, size, send) && chairIs("OnSubSendCard", send.wCurrentUser, false)) {
        applySendCard(send);
    }
}

void OZMJGameScence::OnSubOperateNotify(const void* data, int size) {
    CMD_S_OperateNotify notify;
    // kInvalidChair is accepted for wResumeUser, because applyOperateNotify gives that value a
    // meaning of its own.
    if (decode("OnSubOperateNotify", data, size, notify) &&
        chairIs("OnSubOperateNotify", notify.wResumeUser, true)) {
        applyOperateNotify(notify);
    }
}

void OZMJGameScence::OnSubOperateResult(const void* data, int size) {
    CMD_S_OperateResult result;
    if (decode("OnSubOperateResult", data, size, result) &&
        chairIs("OnSubOperateResult", result.wOperateUser, false) &&
        chairIs("OnSubOperateResult", result.wProvideUser, false)) {
        applyOperateResult(result);
    }
}

void OZMJGameScence::OnSubGameEnd(const void* data, int size) {
    CMD_S_GameEnd end;
    if (!decode("OnSubGameEnd", data, size, end)) {
        return;
    }
    // The counts say how many tiles and weaves of each chair are shown. All chairs are checked
    // before anything is applied, so one bad chair drops the whole message instead of leaving half
    // a result on the table.
    for (int c = 0; c < kSeats; ++c) {
        if (end.cbCardCount[c] > OZMJPlayer::kMaxHand || end.cbWeaveCount[c] > OZMJPlayer::kMaxWeaves) {
            utility::log("OZMJGameScence::OnSubGameEnd: refused chair %d with %d tiles and %d weaves", c,
                         end.cbCardCount[c], end.cbWeaveCount[c]);
            return;
        }
    }
    applyGameEnd(end);
}

void OZMJGameScence::OnSubTrustee(const void* data, int size) {
    (void)data;
    (void)size;
}

void OZMJGameScence::OnSubUserChiHu(const void* data, int size) {
    CMD_S_ChiHu hu;
    if (decode("OnSubUserChiHu", data, size, hu) && chairIs("OnSubUserChiHu", hu.wChiHuUser, false) &&
        chairIs("OnSubUserChiHu", hu.wProviderUser, false)) {
        applyChiHu(hu);
    }
}

void OZMJGameScence::OnSubGameEndInfo(const void* data, int size) {
    CMD_S_GameEndInfo info;
    if (!decode("OnSubGameEndInfo", data, size, info)) {
        return;
    }
    removeEndLayer();
    HandRecord::tagPlayerRecord players[kSeats];
    // Entries are in view order, the local player first; each carries its own chair, so the order
    // can be mapped back.
    for (int view = 0; view < kSeats; ++view) {
        OZMJPlayer* p = seat(view);
        players[view] = HandRecord::makePlayer(p->GetChairID(), p->GetUserID(), p->GetNickName());
    }
    m_kRecord.putEndInfo(info, players);
}

void OZMJGameScence::OnSubGameEndInfoEx(const void* data, int size) {
    CMD_S_GameEndInfoEx info;
    if (decode("OnSubGameEndInfoEx", data, size, info)) {
        removeEndLayer();
        m_kRecord.putEndInfoEx(info);
    }
}

void OZMJGameScence::OnSubSetCaiShenCard(const void* data, int size) {
    CMD_S_SetCaiShen caiShen;
    if (decode("OnSubSetCaiShenCard", data, size, caiShen)) {
        m_kRecord.appendCaiShen(caiShen);
        applySetCaiShen(caiShen);
    }
}

void OZMJGameScence::OnSubBuhua(const void* data, int size) {
    CMD_S_BuHua buHua;
    if (decode("OnSubBuhua", data, size, buHua) && chairIs("OnSubBuhua", buHua.wChairID, false)) {
        applyBuHua(buHua);
    }
}

void OZMJGameScence::OnSubGameStartTime(const void* data, int size) {
    CMD_S_GameStartTime time;
    if (decode("OnSubGameStartTime", data, size, time)) {
        m_kRecord.setRecordId(time.dwRecordID);
    }
}

void OZMJGameScence::OnSubBangangtou(const void* data, int size) {
    CMD_S_Bangangtou choice;
    if (decode("OnSubBangangtou", data, size, choice)) {
        // The body is not read: a message of the right size is itself the order to open the choice
        // and start its countdown.
        WidgetFun::setVisible(this, "FenshuChoose", true);
        runCountDown(widget("FenshuChoose:Timer"), kGangTouSeconds);
    }
}

void OZMJGameScence::OnSubChooseResult(const void* data, int size) {
    CMD_S_ChooseResult result;
    if (decode("OnSubChooseResult", data, size, result)) {
        applyChooseResult(result);
    }
}

void OZMJGameScence::OnSubFeicangyin(const void* data, int size) {
    CMD_S_Feicangyin feicangyin;
    if (decode("OnSubFeicangyin", data, size, feicangyin)) {
        applyFeicangyin(feicangyin);
    }
}

// --- apply steps

void OZMJGameScence::applyGameStart(const CMD_S_GameStart& start) {
    // A choice opened by OnSubBangangtou or by a snapshot may still be on screen when the tiles
    // are dealt.
    WidgetFun::setVisible(this, "FenshuChoose", false);
    m_pLastOutMarker = nullptr;
    // False for resetGangTou, since those values are set by applyChooseResult before the deal;
    // applyPlayScence passes true because it rebuilds the table from nothing.
    defaultState(false);
    removeEndLayer();
    for (int c = 0; c < kSeats; ++c) {
        OZMJPlayer* p = getPlayerByChairID(c);
        p->setFlowerCount(0);
        p->setFlowerCount(start.cbFlowerCount[c]);
        p->upBuHuaCount(start.cbFlowerCount[c]);
    }
    showCaiShen();
    m_iBankerUser = start.wBankerUser;
    m_iCurrentUser = start.wCurrentUser;
    m_iUserAction = start.cbUserAction;
    WidgetFun::setText(this, "LastCardCout", int(start.cbLeftCardCount));
    for (OZMJPlayer* p : m_pPlayer) {
        p->setHandCard(start.cbCardData, 13);
        p->startGame();
    }
    OZMJButtonAction_ShowCard();
    // Comes after the reset, as OZMJPlayer::defaultState hides the banker's sign.
    getPlayerByChairID(m_iBankerUser)->setZhuang();
    // A hand that starts in StateFlower moves to StatePlay with the first applySendCard, also when
    // that is reached through applyBuHua.
    m_iGameState = start.cbFlowerPhase == 1 ? StateFlower : StatePlay;
}

void OZMJGameScence::applyOutCard(const CMD_S_OutCard& out) {
    // Clears the shown discard on all four seats, so none from an earlier turn stays beside the
    // new one.
    for (OZMJPlayer* p : m_pPlayer) {
        p->setActOutCard(-1, true);
    }
    OZMJPlayer* p = getPlayerByChairID(out.wOutCardUser);
    p->sendOutCard(out.cbOutCardData, m_pLastOutMarker);
    // Zero is excluded because an unset magic tile could be zero and would match. The self seat
    // can stand for all, as applySetCaiShen gives the four the same tile. Only the exact tile
    // counts here, not the wider group isMagicLike accepts.
    if (out.cbOutCardData != 0 && out.cbOutCardData == selfSeat()->getMagicCard()) {
        p->runAniCaiPiao();
    }
    hideActionPanels();
    defaultPlayerActionState();
}

void OZMJGameScence::applySendCard(const CMD_S_SendCard& send) {
    hideActionPanels();
    OZMJPlayer* p = getPlayerByChairID(send.wCurrentUser);
    p->setTing(send.cbTing != 0);
    // A player in ting gets no choices.
    const int actionCard = send.cbTing ? 0 : send.cbActionCard;
    const int mask = send.cbTing ? 0 : send.cbActionMask;
    WidgetFun::setWidgetUserInfo(this, "NotifyCard", std::to_string(send.cbCardData));
    // A zero tile means that nothing was drawn: applyBuHua builds such a message to pass on the
    // choices alone. The hand and the wall count then stay as they are.
    if (send.cbCardData != 0) {
        p->addNewInCard(send.cbCardData);
        p->showHandCard();
        addCardCount(-1);
    }
    selfSeat()->setActionCards({uint8_t(actionCard)});
    setCurrentPlayer(send.wCurrentUser, mask, -1);
    m_iGameState = StatePlay;
}

void OZMJGameScence::applyOperateNotify(const CMD_S_OperateNotify& notify) {
    selfSeat()->setActionCards({notify.cbActionCard});
    // The choices go to the local player, whichever chair the message names. With no chair to
    // resume, -1 is passed in place of the action tile.
    setCurrentPlayer(selfChair(), notify.cbActionMask,
                     notify.wResumeUser == kInvalidChair ? -1 : int(notify.cbActionCard));
    if (notify.cbActionCard != 0) {
        WidgetFun::setWidgetUserInfo(this, "NotifyCard", std::to_string(notify.cbActionCard));
    }
}

void OZMJGameScence::applyOperateResult(const CMD_S_OperateResult& result) {
    OZMJPlayer* p = getPlayerByChairID(result.wOperateUser);
    if (result.cbOperateCode == ActionTing) {
        p->upTingFlag(true);
    }
    p->setOperateResoult(result);
    const int code = result.cbOperateCode;
    // Taken means that the tile leaves the provider's discards: a chi, a peng, or a gang on
    // another seat's tile. A gang with chair 2 as both operator and provider uses the seat's own
    // tiles, so no discard is removed.
    const bool taken = isChi(code) || code == ActionPeng ||
                       (code == ActionGang && result.wOperateUser != result.wProvideUser);
    if (taken) {
        OZMJPlayer* provider = getPlayerByChairID(result.wProvideUser);
        provider->removeHandOutCard(result.cbOperateCard, m_pLastOutMarker);
        provider->setActOutCard(-1, true);
    }
    setCurrentPlayer(result.wOperateUser, 0, -1);
    hideActionPanels();
}

void OZMJGameScence::applyChiHu(const CMD_S_ChiHu& hu) {
    OZMJPlayer* winner = getPlayerByChairID(hu.wChiHuUser);
    winner->showEffect("Hu");
    winner->setChiHuCard(hu.cbChiHuCard);
    // Equal chairs mean a self-drawn win: the tile is not added again and no discard is removed.
    // With winner 2 and provider 0, the steps below add the tile to chair 2's hand and take it
    // from chair 0's discards.
    if (hu.wChiHuUser == hu.wProviderUser) {
        winner->showHuPai(true);
        winner->showStatusImagic("ZiMo");
        winner->runAniZiMo();
        return;
    }
    // Added before showHuPai, so the hand shown includes the winning tile.
    winner->addNewInCard(hu.cbChiHuCard);
    winner->showHuPai(false);
    winner->showStatusImagic("Hu");
    OZMJPlayer* provider = getPlayerByChairID(hu.wProviderUser);
    provider->removeHandOutCard(hu.cbChiHuCard, m_pLastOutMarker);
    provider->setActOutCard(-1, true);
    provider->runAniDianPao();
}

void OZMJGameScence::applyGameEnd(const CMD_S_GameEnd& end) {
    removeEndLayer();
    showJieSuanInfo(end);
    m_iGameState = StateFree;
    for (int c = 0; c < kSeats; ++c) {
        OZMJPlayer* p = getPlayerByChairID(c);
        // Stored before upPlayerInfo, which prints the sum of this list; the other way round the
        // gold text would lag one hand behind. A total of 50 with part A 30 and part B 0 stores
        // 20.
        p->scoreHistory().push_back(handScore(end.lGameScore[c], end.lScorePartA[c], end.lScorePartB[c]));
        p->upPlayerInfo();
        p->showCard(end.cbCardData[c], end.cbCardCount[c]);
    }
}

void OZMJGameScence::applySetCaiShen(const CMD_S_SetCaiShen& caiShen) {
    hideActionPanels();
    // setCardImagic marks tiles by the seat's own copy of the magic tile, so all four seats have
    // to be told.
    for (OZMJPlayer* p : m_pPlayer) {
        p->setMagicCard(caiShen.cbCaiShenCard);
    }
}

void OZMJGameScence::applyBuHua(const CMD_S_BuHua& buHua) {
    OZMJPlayer* p = getPlayerByChairID(buHua.wChairID);
    p->setTing(buHua.cbTing != 0);
    p->runAniBuHua();
    if (p == selfSeat()) {
        // Flower and replacement are paired by index, and the list ends at the first zero flower
        // or after kMaxHand pairs.
        for (int i = 0; i < OZMJPlayer::kMaxHand && buHua.cbFlowerCard[i] != 0; ++i) {
            p->replaceCard(buHua.cbFlowerCard[i], buHua.cbReplaceCard[i]);
        }
    }
    p->showHandCard();
    // The wall shrinks by the flowers gained: going from 2 to 3 gives 2 - 3 = -1. This must run
    // before setFlowerCount, or the difference would be 0.
    addCardCount(p->getFlowerCount() - int(buHua.cbFlowerCount));
    p->setFlowerCount(buHua.cbFlowerCount);
    p->upBuHuaCount(buHua.cbFlowerCount);
    if (p->isTing()) {
        return;
    }
    // Source 0 is handled as a draw without a tile: send is zeroed, so cbCardData stays 0 and
    // applySendCard sets only the turn and the choices. With another source only the local player
    // has something to decide.
    if (buHua.cbSource == 0) {
        CMD_S_SendCard send{};
        send.cbActionCard = buHua.cbActionCard;
        send.cbActionMask = buHua.cbActionMask;
        send.wCurrentUser = buHua.wChairID;
        send.cbTing = buHua.cbTing;
        applySendCard(send);
    } else if (p == selfSeat()) {
        applyOperateNotify({0, buHua.cbActionMask, buHua.cbActionCard});
    }
}

void OZMJGameScence::applyChooseResult(const CMD_S_ChooseResult& result) {
    for (int c = 0; c < kSeats; ++c) {
        getPlayerByChairID(c)->setGangTou(result.cbGangTou[c], true);
    }
}

void OZMJGameScence::applyFeicangyin(const CMD_S_Feicangyin& feicangyin) {
    eng::Node* panel = widget("Feicangyin");
    if (!panel) {
        return;
    }
    WidgetFun::setVisible(panel, true);
    for (int i = 0; i < kSeats; ++i) {
        OZMJPlayer* self = selfSeat();
        // The picture prefix comes from the widget's own user info; the self seat is there for its
        // setCardImagic and its magic tile.
        self->setCardImagic(
            WidgetFun::getChildWidget(panel, "FeiCangYinXianshi" + std::to_string(i)),
            feicangyin.cbCardData[i],
            WidgetFun::getWidgetUserInfo(panel, "FeiCangYinXianshi" + std::to_string(i), "Imagic"), false);
    }
    WidgetFun::setText(panel, "Cangyingfenshu", std::to_string(feicangyin.lScore));
    // Drops a hide still pending, so a second message 2 seconds after the first keeps the panel up
    // for its full 3 seconds and not just 1.
    panel->unschedule("Feicangyin");
    panel->scheduleOnce([panel](float) { panel->setVisible(false); }, "Feicangyin", kFeicangyinSeconds);
}

int64_t OZMJGameScence::handScore(int64_t total, int64_t partA, int64_t partB) {
    // Unsigned subtraction wraps by definition. Total 10, part A 30 and part B 0 give 2^64 - 20;
    // the low 32 bits, 4294967276, read as signed are -20.
    const uint64_t value = uint64_t(total) - uint64_t(partA) - uint64_t(partB);
    return int64_t(int32_t(uint32_t(value)));
}

// --- the reconnection snapshot

bool OZMJGameScence::OnEventSceneMessage(unsigned char cbGameStatus, bool bLookonUser, void* data, int size) {
    (void)bLookonUser;
    // The result is true for every status, also when a handler refuses the message.
    switch (cbGameStatus) {
        case GS_MJ_FREE:
            m_iGameState = StateFree;
            break;
        case GS_MJ_PLAY:
            OnPlayScence(data, size);
            break;
        case GS_MJ_GANGTOU:
            OnBangangtou(data, size);
            break;
        default:
            break;
    }
    return true;
}

void OZMJGameScence::OnPlayScence(const void* data, int size) {
    CMD_S_StatusPlay play;
    // A snapshot can come when no seat is on turn or no discard is pending, so kInvalidChair
    // passes for those two chairs. The banker must be a real chair, as its seat gets the sign.
    if (!decode("OnPlayScence", data, size, play) || !chairIs("OnPlayScence", play.wBankerUser, false) ||
        !chairIs("OnPlayScence", play.wCurrentUser, true) ||
        !chairIs("OnPlayScence", play.wOutCardUser, true)) {
        return;
    }
    // These counts bound the loops and copies of applyPlayScence. They are tested before the table
    // is reset, so a refused snapshot leaves the present view standing.
    bool fits = play.cbCardCount <= OZMJPlayer::kMaxHand;
    for (int c = 0; c < kSeats; ++c) {
        fits = fits && play.cbWeaveCount[c] <= OZMJPlayer::kMaxWeaves &&
               play.cbDiscardCount[c] <= OZMJPlayer::kMaxDiscards;
    }
    if (!fits) {
        utility::log("OZMJGameScence::OnPlayScence: refused counts past a seat's limits");
        return;
    }
    applyPlayScence(play);
    m_iGameState = StatePlay;
}

void OZMJGameScence::OnBangangtou(const void* data, int size) {
    CMD_S_StatusGangTou gangTou;
    if (decode("OnBangangtou", data, size, gangTou)) {
        applyGangTouScence(gangTou);
        m_iGameState = StatePlay;
    }
}

void OZMJGameScence::applyPlayScence(const CMD_S_StatusPlay& play) {
    defaultState(true);
    m_iBankerUser = play.wBankerUser;
    getPlayerByChairID(m_iBankerUser)->setZhuang();
    // The seats must know the magic tile before hands and discards are drawn, since setCardImagic
    // marks tiles as it draws them.
    for (OZMJPlayer* p : m_pPlayer) {
        p->setMagicCard(play.cbCaiShenCard);
    }
    selfSeat()->setActionCards({play.cbActionCard});
    for (int c = 0; c < kSeats; ++c) {
        OZMJPlayer* p = getPlayerByChairID(c);
        // One entry replaces the whole history: it stands for the hands already played, and
        // applyGameEnd appends the later ones.
        p->scoreHistory() = {play.lScore[c]};
        p->setWeaveItem(play.WeaveItemArray[c], play.cbWeaveCount[c]);
        // A weave stands for three of the 13 tiles, so two weaves leave 7. The self seat is set
        // again after the loop with the message's own count.
        p->setHandCard(play.cbCardData, 13 - 3 * play.cbWeaveCount[c]);
        for (int i = 0; i < play.cbDiscardCount[c]; ++i) {
            p->addHandOutCard(play.cbDiscardCard[c][i]);
        }
    }
    selfSeat()->setHandCard(play.cbCardData, play.cbCardCount);
    for (OZMJPlayer* p : m_pPlayer) {
        p->showHandCard();
        p->startGame();
    }
    defaultPlayerActionState();
    if (play.wCurrentUser != kInvalidChair) {
        setCurrentPlayer(play.wCurrentUser, play.cbActionMask, -1);
        OZMJPlayer* current = getPlayerByChairID(play.wCurrentUser);
        // Another seat's drawn tile is unknown and is added as 0, which setCardImagic shows as a
        // back. The self seat's count already came with the message.
        if (current != selfSeat()) {
            current->addNewInCard(0);
            current->showHandCard();
        }
    } else if (play.cbActionMask != 0) {
        // No seat is on turn but the local player has choices on the last discard, so that tile
        // goes along with them.
        setCurrentPlayer(selfChair(), play.cbActionMask, play.cbOutCardData);
    }
    // The pending discard is added after the listed ones, so that it ends up last in the pile.
    if (play.wOutCardUser != kInvalidChair && play.cbOutCardData != 0) {
        OZMJPlayer* p = getPlayerByChairID(play.wOutCardUser);
        p->addHandOutCard(play.cbOutCardData);
        p->setActOutCard(play.cbOutCardData, false);
    }
    m_pLastOutMarker = nullptr;
    removeEndLayer();
    showCaiShen();
    for (int c = 0; c < kSeats; ++c) {
        OZMJPlayer* p = getPlayerByChairID(c);
        // The wall count is not adjusted for these flowers, because the message gives it as a
        // finished figure below.
        p->setFlowerCount(play.cbFlowerCount[c]);
        p->upBuHuaCount(play.cbFlowerCount[c]);
    }
    selfSeat()->setTing(play.cbTing != 0);
    WidgetFun::setVisible(this, "TimeNode", true);
    WidgetFun::setVisible(this, "LastCardNode", true);
    WidgetFun::setText(this, "LastCardCout", int(play.cbLeftCardCount));
}

void OZMJGameScence::applyGangTouScence(const CMD_S_StatusGangTou& gangTou) {
    for (int c = 0; c < kSeats; ++c) {
        getPlayerByChairID(c)->setGangTou(gangTou.cbGangTou[c], true);
    }
    const int self = selfChair();
    // The choice opens only if the local player has not made it yet; the values of all seats are
    // shown either way.
    if (gangTou.cbChosen[self] == 0) {
        WidgetFun::setVisible(this, "FenshuChoose", true);
    }
}
