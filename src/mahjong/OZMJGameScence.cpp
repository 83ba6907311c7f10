/*
 * Runs the mahjong table scene: it builds the widgets from a script, keeps four fixed seats and
 * turns game state into visible buttons, countdowns, dice and tiles. Seats are indexed by view,
 * with the local player at view 0, while the rest of the game speaks of chairs, so chair numbers
 * pass through getPlayerIDByChairID. That mapping depends on the local user being bound to its
 * seat first. defaultState returns the table to its idle look, and setCurrentPlayer then starts
 * each turn or offer from a cleared compass and clock.
 */
#include "mahjong/OZMJGameScence.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/CompositeActions.h"
#include "engine/services/SettingsStore.h"
#include "mahjong/ActionFlags.h"
#include "mahjong/OZMJPlayer.h"
#include "mahjong/OZMJSoundFun.h"
#include "plaza/CGlobalUserInfo.h"
#include "ui/MoveExTxtTime.h"
#include "ui/ScriptDataManager.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityText.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetScenceXMLparse.h"

namespace {

// Shared by runCountDown and defaultPlayerActionState, so either can stop a countdown that the
// other left running.
constexpr int kCountDownTag = 7001;
constexpr uint8_t kActionHuSmall = 0x80;  // a hu offer of its own kind, shown on the hu button
constexpr const char* kActionPanels[] = {"SelfActionNode", "ReallyChiAction", "ReallyGangAction"};

}  // namespace

OZMJGameScence::OZMJGameScence() {
    init();
    WidgetScenceXMLparse::build("Script/GameScence.xml", this);
    m_pRootWidget = widget("GameOZMJPlane");
    m_pJieSuanNode = widget("GameJieSuanNode");
    // The seats need the widgets built above, and defaultState below calls into every seat, so
    // this loop has to stay between them. m_kSeats owns the seats; m_pPlayer only points at them.
    for (int view = 0; view < kSeats; ++view) {
        m_kSeats.push_back(std::make_unique<OZMJPlayer>(view, widget("Player" + std::to_string(view))));
        m_pPlayer[size_t(view)] = m_kSeats.back().get();
    }
    initNet();
    WidgetManager::Instance()->addButtonCB("OZMJButtonAction_ShowCard", this,
                                           &OZMJGameScence::OZMJButtonAction_ShowCard);
    WidgetManager::Instance()->addButtonCB("OZMJButtonAction_ShowNext", this,
                                           &OZMJGameScence::OZMJButtonAction_ShowNext);
    defaultState(true);
    // Out of sight until a game enters it.
    setVisible(false);
}

// The body runs before the members are destroyed, so the seats still exist while their user items
// are detached.
OZMJGameScence::~OZMJGameScence() {
    for (OZMJPlayer* p : m_pPlayer) {
        if (p) {
            p->setUserItem(nullptr);
        }
    }
}

eng::Node* OZMJGameScence::widget(std::string_view path) const {
    return WidgetFun::getChildWidget(const_cast<OZMJGameScence*>(this), path);
}

// noneAllowed also lets kInvalidChair through, for callers where no chair is a valid answer. The
// handler name serves only the log line.
bool OZMJGameScence::chairIs(const char* handler, int chair, bool noneAllowed) {
    if ((chair >= 0 && chair < kSeats) || (noneAllowed && chair == kInvalidChair)) {
        return true;
    }
    utility::log("OZMJGameScence::%s: refused chair %d", handler, chair);
    return false;
}

// --- seats

int OZMJGameScence::selfChair() const {
    return selfSeat()->getUserItem() ? selfSeat()->GetChairID() : 0;
}

// Views count against the chair order. With the local player on chair 1, chair 1 is view 0, chair
// 0 is view 1 and chair 2 is view 3: 1 - 2 gives -1, and adding kSeats is needed because % keeps
// the sign. Until the local user is bound, every chair maps to view 0.
int OZMJGameScence::getPlayerIDByChairID(int chair) const {
    if (!selfSeat()->getUserItem()) {
        return 0;
    }
    return ((selfChair() - chair) % kSeats + kSeats) % kSeats;
}

// The modulo folds a chair outside 0-3 onto some seat instead of failing, so a doubtful chair has
// to be checked beforehand, as showSaiZi does with chairIs.
OZMJPlayer* OZMJGameScence::getPlayerByChairID(int chair) const {
    return m_pPlayer[size_t(getPlayerIDByChairID(chair))];
}

// Nothing is allocated: the user is bound to one of the four existing seats. The local user is
// recognised by user id, not by chair, because the chair mapping does not work until that user is
// seated.
GamePlayer* OZMJGameScence::CreatePlayer(IClientUserItem* pUserItem) {
    if (!pUserItem) {
        return nullptr;
    }
    const bool self = pUserItem->GetUserID() == CGlobalUserInfo::GetInstance()->getUserID();
    OZMJPlayer* p = self ? selfSeat() : getPlayerByChairID(pUserItem->GetChairID());
    p->setUserItem(pUserItem);
    return p;
}

// The seats belong to m_kSeats and live as long as the scene, so there is nothing to free.
void OZMJGameScence::DeletePlayer(GamePlayer* pPlayer) {
    (void)pPlayer;
}

void OZMJGameScence::upSelfPlayerInfo() {
    selfSeat()->upPlayerInfo();
}

// --- entering

void OZMJGameScence::EnterScence() {
    const int back = eng::SettingsStore::instance().getInt("UITAG", 6000);
    for (int i = 0; i < 3; ++i) {
        // The setting picks one of three backgrounds: 6001 shows DiBan2 and hides the other two. A
        // value outside 6000-6002 hides all three.
        WidgetFun::setVisible(m_pRootWidget, "DiBan" + std::to_string(i + 1), back == 6000 + i);
    }
    setVisible(true);
    WidgetFun::setVisible(m_pRootWidget, true);
    WidgetFun::setVisible(m_pJieSuanNode, false);
    defaultState(true);
    OZMJSoundFun::playBackMusic(OZMJSoundFun::kTableMusic);
    if (const std::string* logos = ScriptDataManager::find<std::string>("GameLogoList")) {
        std::vector<std::string> list = utility::split(*logos, ",");
        // Empty entries are removed so that a stray comma cannot select a nameless image, and the
        // check below keeps the modulo from dividing by zero.
        list.erase(std::remove(list.begin(), list.end(), std::string()), list.end());
        if (!list.empty()) {
            WidgetFun::setImagic(m_pRootWidget, "GameLogo", list[size_t(std::rand()) % list.size()], false);
        }
    }
    // A stored level of exactly 0 means off. The defaults are above 0, so both switches show as on
    // until something is saved.
    const bool music = eng::SettingsStore::instance().getFloat("Sound", 0.5f) != 0;
    const bool effect = eng::SettingsStore::instance().getFloat("Effect", 1.0f) != 0;
    WidgetFun::setVisible(this, "Button_Music_On", music);
    WidgetFun::setVisible(this, "Button_Music_Off", !music);
    WidgetFun::setVisible(this, "Button_Effect_On", effect);
    WidgetFun::setVisible(this, "Button_Effect_Off", !effect);
}

void OZMJGameScence::HideAll() {
    setVisible(false);
    WidgetFun::setVisible(m_pRootWidget, false);
    WidgetFun::setVisible(m_pJieSuanNode, false);
}

// The argument is the visibility itself: true shows the invite button.
void OZMJGameScence::HideFenXiang(bool visible) {
    WidgetFun::setVisible(this, "OZMJButton_Invite", visible);
}

// --- table operations

void OZMJGameScence::hideActionPanels() {
    for (const char* name : kActionPanels) {
        WidgetFun::setVisible(this, name, false);
    }
}

// The label's text is the counter: it is parsed, changed and written back. The result stops at 0,
// so 1 with a delta of -2 shows 0.
void OZMJGameScence::addCardCount(int delta) {
    const int count = utility::parseValue<int>(WidgetFun::getText(this, "LastCardCout")) + delta;
    WidgetFun::setText(this, "LastCardCout", std::max(count, 0));
}

void OZMJGameScence::runCountDown(eng::Node* node, float seconds) {
    if (!node) {
        return;
    }
    // Without this stop, a second call would leave two countdowns running on the same node.
    node->stopActionByTag(kCountDownTag);
    eng::Action* action = MoveExTxtTime::create(seconds);
    action->setTag(kCountDownTag);
    node->runAction(action);
}

void OZMJGameScence::removeEndLayer() {
    if (getChildByTag(kEndLayerTag)) {
        removeChildByTag(kEndLayerTag);
    }
}

void OZMJGameScence::defaultPlayerActionState() {
    eng::Node* compass = widget("TimeNode");
    // The compass turns by the local chair so that the same side always faces the local player,
    // and the clock inside it turns back by the same angle to keep its digits upright. For chair 1
    // that is -180 and +180 degrees.
    const float turn = 90.0f * float(selfChair() + 1);
    if (compass) {
        compass->setRotation(-turn);
    }
    eng::Node* clock = widget("TimeNode:ActPlayerLastTime");
    if (clock) {
        clock->setRotation(turn);
        clock->stopActionByTag(kCountDownTag);
    }
    for (int i = 0; i < kSeats; ++i) {
        WidgetFun::setVisible(compass, "TimePoint" + std::to_string(i), false);
    }
    WidgetFun::setText(clock, "0");
}

// Pass false for resetGangTou to clear the table but keep each seat's gang tou as it was set.
void OZMJGameScence::defaultState(bool resetGangTou) {
    for (OZMJPlayer* p : m_pPlayer) {
        p->defaultState();
        p->EndGame();
    }
    for (const char* name :
         {"TimeNode", "LastCardNode", "SaiZiNode", "SelfActionNode", "ReallyChiAction", "ReallyGangAction"}) {
        WidgetFun::setVisible(this, name, false);
    }
    WidgetFun::setVisible(m_pJieSuanNode, false);
    defaultPlayerActionState();
    if (resetGangTou) {
        for (OZMJPlayer* p : m_pPlayer) {
            p->setGangTou(0, false);
        }
    }
}

void OZMJGameScence::setCurrentPlayer(int chair, int mask, int tile) {
    // Chairs run 0-3: a chair of 4 would index past the seats.
    if (chair < 0 || chair >= kSeats) {
        return;
    }
    // This clears the compass lights and stops the old countdown, so it must run before the new
    // countdown starts and the new light goes on.
    defaultPlayerActionState();
    m_iCurrentUser = chair;
    OZMJPlayer* p = getPlayerByChairID(chair);
    runCountDown(widget("TimeNode:ActPlayerLastTime"), kTurnSeconds);
    // A mask of 0 is a plain turn and lights the chair's point. The point is named by chair, not
    // by view, because the compass rotation already accounts for where the local player sits.
    if (mask == 0) {
        WidgetFun::setVisible(this, "TimeNode:TimePoint" + std::to_string(chair), true);
    }
    if (p != selfSeat() || mask == 0) {
        return;
    }
    // Either hu flag leads to the same button, so the two together still count as one group.
    const bool hu = (mask & (ActionHu | kActionHuSmall)) != 0;
    const bool gang = (mask & ActionGang) != 0;
    const bool peng = (mask & ActionPeng) != 0;
    const bool chi = (mask & ActionChiAny) != 0;
    const bool ting = (mask & ActionTing) != 0;
    const int groups = int(hu) + int(gang) + int(peng) + int(chi) + int(ting);
    // Both tables are indexed by the number of groups offered. With peng and chi, peng lands at
    // -200, chi at 80 and the guo button at 360.
    static constexpr float kFirst[] = {0, -140, -200, -400, -530};
    static constexpr float kStep[] = {0, 250, 280, 280, 250};
    float x = groups >= 1 && groups <= 4 ? kFirst[groups] : 0;
    const float step = groups >= 1 && groups <= 4 ? kStep[groups] : 0;
    // Each call moves x on, so the order of the calls below is the order of the buttons, and a
    // group that is not offered leaves no gap.
    auto place = [&](const char* name) {
        WidgetFun::setPos(this, name, eng::Vec2{x, 0});
        x += step;
    };
    if (hu) {
        place("OZMJButton_HuAction");
    }
    if (gang) {
        place("OZMJButton_GangAction");
        // A tile below 1 means the offer names no tile; only then is getGangCard run on the seat's
        // own action cards.
        if (tile < 1) {
            selfSeat()->getGangCard(selfSeat()->getActionCards());
        }
    }
    if (peng) {
        place("OZMJButton_PengAction");
    }
    if (chi) {
        place("OZMJButton_ChiAction");
    }
    WidgetFun::setPos(this, "OZMJButton_GuoAction", eng::Vec2{x, 0});
    WidgetFun::setVisible(this, "SelfActionNode", true);
    // Each button is set either way, because the previous offer may have left it visible.
    WidgetFun::setVisible(this, "OZMJButton_GangAction", gang);
    WidgetFun::setVisible(this, "OZMJButton_PengAction", peng);
    WidgetFun::setVisible(this, "OZMJButton_HuAction", hu);
    WidgetFun::setVisible(this, "OZMJButton_ChiAction", chi);
    // The button carries the whole mask and the tile as text, so they can be read back from it
    // when it is pressed.
    if (chi) {
        WidgetFun::setWidgetUserInfo(this, "OZMJButton_ChiAction", "Chi_Type", std::to_string(mask));
        WidgetFun::setWidgetUserInfo(this, "OZMJButton_ChiAction", "Chi_Pai", std::to_string(tile));
    }
}

void OZMJGameScence::OZMJButtonAction_ShowCard() {
    for (OZMJPlayer* p : m_pPlayer) {
        p->showHandCard();
    }
    // The zero mask restarts the current player's clock and light without offering any action. If
    // no valid chair is current, the call changes nothing.
    setCurrentPlayer(m_iCurrentUser, 0, -1);
    WidgetFun::setVisible(this, "TimeNode", true);
    WidgetFun::setVisible(this, "LastCardNode", true);
}

void OZMJGameScence::OZMJButtonAction_ShowCard(eng::Ref*, WidgetUserInfo*) {
    OZMJButtonAction_ShowCard();
}

void OZMJGameScence::OZMJButtonAction_ShowNext(eng::Ref*, WidgetUserInfo*) {
    showSaiZi(
        unsigned(utility::parseValue<int>(WidgetFun::getWidgetUserInfo(this, "SaiZiNode", "NextValue"))));
}

// value packs one or two throws, 16 bits each with one die per byte, the first throw in the upper
// half. For 0x03050206 the dice show 3 and 5 and "518" is stored as NextValue;
// OZMJButtonAction_ShowNext passes that back, the upper half is now 0, and 2 and 6 appear as the
// final throw.
void OZMJGameScence::showSaiZi(unsigned int value) {
    eng::Node* dice = widget("SaiZiNode");
    if (!dice || value == 0) {
        return;
    }
    const std::string prefix = WidgetFun::getWidgetUserInfo(dice, "Imagic");
    auto showThrow = [&](unsigned int pair) {
        WidgetFun::setImagic(dice, "SaiZi0", prefix + std::to_string((pair >> 8) & 0xFF) + ".png", false);
        WidgetFun::setImagic(dice, "SaiZi1", prefix + std::to_string(pair & 0xFF) + ".png", false);
    };
    WidgetFun::setVisible(dice, true);
    if (value >> 16) {
        showThrow(value >> 16);
        WidgetFun::setWidgetUserInfo(dice, "NextValue", std::to_string(value & 0xFFFF));
        WidgetFun::runWidgetAction(dice, "ActionStart1");
        return;
    }
    showThrow(value);
    WidgetFun::runWidgetAction(dice, "ActionStart2");
    // The banker is marked only on the last throw, and only if a valid chair has been recorded for
    // it.
    if (chairIs("showSaiZi", m_iBankerUser, false)) {
        getPlayerByChairID(m_iBankerUser)->setZhuang();
    }
}

void OZMJGameScence::showCaiShen() {
    const int magic = selfSeat()->getMagicCard();
    if (magic <= 0) {
        return;
    }
    eng::Node* shown = widget("GameOZMJPlane:CaiShenXianshi");
    const std::string prefix = WidgetFun::getWidgetUserInfo(shown, "Imagic");
    // The image name is the high four bits plus one, followed by the low four bits: tile 0x25
    // gives "35.png" after the prefix.
    WidgetFun::setImagic(
        shown, prefix + std::to_string((magic >> 4) + 1) + std::to_string(magic & 0x0F) + ".png", false);
    WidgetFun::setVisible(shown, true);
}
