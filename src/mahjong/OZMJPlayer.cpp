/*
 * Keeps one seat's state for the hand and draws it on the seat's widgets, which are looked up by
 * name at each use. The table scene drives it: defaultState clears the seat between hands,
 * startGame and EndGame switch the head display, and the remaining calls show counts, scores,
 * pictures and voices. Tile pictures go through setCardImagic, which marks the magic tile from the
 * seat's own copy. The score history outlives the reset, and the gold text is computed from it.
 */
#include "mahjong/OZMJPlayer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Node.h"
#include "engine/services/SettingsStore.h"
#include "mahjong/ActionFlags.h"
#include "mahjong/OZMJSoundFun.h"
#include "mahjong/TileValue.h"
#include "ui/UtilityGeometry.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityText.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "web/ImagicDownManager.h"

OZMJPlayer::OZMJPlayer(int viewIndex, eng::Node* seatNode) : m_iViewIndex(viewIndex), m_pSeatNode(seatNode) {}

OZMJPlayer::~OZMJPlayer() = default;

// Null when the seat has no node or the node has no such widget.
eng::Node* OZMJPlayer::child(const char* name) const {
    return m_pSeatNode ? WidgetFun::getChildWidget(m_pSeatNode, name) : nullptr;
}

// Turns the not-found marker into an empty string, so that it never becomes part of a picture
// name.
std::string OZMJPlayer::userText(eng::Node* node, const char* key) {
    std::string value = WidgetFun::getWidgetUserInfo(node, key);
    return value == WidgetFun::kNotFind ? std::string() : value;
}

// Depends on one bit of the rule flags: with flags 3 the bit of value 2 is set and there is no
// substitute, with flags 1 it is the white dragon.
uint8_t OZMJPlayer::substituteCard() {
    return (s_iRuleFlags & 2) ? OZMJ::kNoCard : OZMJ::kWhiteDragon;
}

// Each entry counts by its low 32 bits read as signed, the same narrowing as handScore, because a
// snapshot's score is stored without it. An entry of 4294967276 adds -20.
int64_t OZMJPlayer::totalScore() const {
    int64_t sum = 0;
    for (int64_t score : m_kScoreHistory) {
        sum += int32_t(uint32_t(uint64_t(score)));
    }
    return sum;
}

// True for the magic tile itself and, if that lies in 0x41-0x44 or 0x45-0x48, for the whole group:
// with magic 0x42, tile 0x44 matches and 0x45 does not. An unset magic tile or an unknown tile
// matches nothing.
bool OZMJPlayer::isMagicLike(int tile) const {
    if (tile <= 0 || m_iMagicCard <= 0) {
        return false;
    }
    if (tile == m_iMagicCard) {
        return true;
    }
    auto inGroup = [](int t, int low, int high) { return t >= low && t <= high; };
    return (inGroup(m_iMagicCard, 0x41, 0x44) && inGroup(tile, 0x41, 0x44)) ||
           (inGroup(m_iMagicCard, 0x45, 0x48) && inGroup(tile, 0x45, 0x48));
}

void OZMJPlayer::setCardImagic(eng::Node* node, int tile, const std::string& prefix, bool back) const {
    if (!node) {
        return;
    }
    // The name is the high four bits plus one, then the low four bits: 0x25 gives "35.png" after
    // the prefix. A hidden or unknown tile gives "00.png" and never gets the magic mark, which
    // would reveal it.
    std::string file = back || tile <= 0
                           ? prefix + "00.png"
                           : prefix + std::to_string((tile >> 4) + 1) + std::to_string(tile & 0x0F) + ".png";
    WidgetFun::setImagic(node, file, false, !back && isMagicLike(tile));
}

// --- seat state

void OZMJPlayer::PlayerEnter() {
    for (const char* name : {"Name", "IDD", "GoldImagic", "HeadImagic"}) {
        WidgetFun::setVisible(child(name), true);
    }
    WidgetFun::setVisible(child("HeadImagicEmpty"), false);
    // The user id is stored on the button as text, where it can be read when the head is clicked.
    WidgetFun::setWidgetUserInfo(child("ButtonPlayerHeadClick"), "UserID", std::to_string(GetUserID()));
}

void OZMJPlayer::PlayerLeave() {
    defaultState();
    WidgetFun::setVisible(child("HeadImagicEmpty"), true);
    for (const char* name : {"HeadImagic", "Name", "IDD", "GoldImagic"}) {
        WidgetFun::setVisible(child(name), false);
    }
    for (const char* name : {"Name", "IDD", "GoldTxt"}) {
        WidgetFun::setText(child(name), "");
    }
}

void OZMJPlayer::upPlayerInfo() {
    if (!m_pSeatNode || !getUserItem()) {
        return;
    }
    WidgetFun::setText(child("Name"), GetNickName());
    // Computed anew from the history, so a caller that adds a score must do so before this call.
    WidgetFun::setText(child("GoldTxt"), std::to_string(totalScore()));
    WidgetFun::setText(child("IDD"), "ID:" + utility::paseInt(int(GetUserID()), 6));
    if (eng::Node* head = child("HeadImagic")) {
        std::string url = eng::SettingsStore::instance().getString(headUrlKey(GetUserID()));
        ImagicDownManager::Instance()->addDown(head, url, GetUserID(), true);
    }
}

// Status 3 only puts the ready picture up; taking it down is left to startGame and defaultState.
// The offline sign follows status 6 both ways.
void OZMJPlayer::upPlayerState() {
    if (GetUserStatus() == 3) {
        showStatusImagic("Ready");
    }
    WidgetFun::setVisible(child("Offline"), GetUserStatus() == 6);
}

// Clears what belongs to one hand. The score history and the magic tile are not touched, so totals
// carry on and a new magic tile has to be set explicitly.
void OZMJPlayer::defaultState() {
    m_cbHandCount = 0;
    m_cbWeaveCount = 0;
    m_iFlowerCount = 0;
    m_pLastOutCard = nullptr;
    m_kDiscardNodes.clear();
    m_kDiscardCards.clear();
    m_cbChiHuCard = 0;
    m_bInputLock = false;
    m_bTing = false;
    setActOutCard(-1, true);
    for (const char* name : {"pBuHuaXianshi", "Zhuang", "BigOutNode", "ReadyState", "AnimateNode"}) {
        WidgetFun::setVisible(child(name), false);
    }
    for (const char* name : {"CardNode1", "CardNode2"}) {
        if (eng::Node* node = child(name)) {
            node->removeAllChildren();
        }
    }
    // Must stay last: the loop above hid the ready picture, and a seat whose status is already 3
    // gets it back here.
    upPlayerState();
}

void OZMJPlayer::startGame() {
    WidgetFun::runWidgetAction(child("Head"), "Start");
    WidgetFun::setVisible(child("ReadyState"), false);
    for (const char* name : {"Name", "IDD", "GoldImagic"}) {
        WidgetFun::setVisible(child(name), true);
    }
}

void OZMJPlayer::EndGame() {
    if (!getUserItem()) {
        return;
    }
    WidgetFun::runWidgetAction(child("Head"), "End");
    WidgetFun::setVisible(child("Name"), true);
    WidgetFun::setVisible(child("IDD"), true);
    // Only the local player's gold display has an end action to run; on the other seats it is
    // simply made visible.
    if (m_iViewIndex == 0) {
        WidgetFun::runWidgetAction(child("GoldImagic"), "End");
    } else {
        WidgetFun::setVisible(child("GoldImagic"), true);
    }
}

void OZMJPlayer::setZhuang() {
    WidgetFun::setVisible(child("Zhuang"), true);
}

void OZMJPlayer::showEffect(const std::string& name) {
    eng::Node* effect = child("EffectImagic");
    WidgetFun::setPlaceImagicKey(effect, name);
    WidgetFun::runWidgetAction(effect, "Start");
}

// Ready, ZiMo and Hu share the one "ReadyState" widget, so a new picture replaces the last and
// startGame hides whichever is up.
void OZMJPlayer::showStatusImagic(const std::string& name) {
    eng::Node* status = child("ReadyState");
    WidgetFun::setPlaceImagicKey(status, name);
    WidgetFun::setVisible(status, true);
}

// Also stores the count, even when the panel is missing, so code that needs the old count must
// read it before this call.
void OZMJPlayer::upBuHuaCount(int count) {
    m_iFlowerCount = count;
    eng::Node* panel = child("pBuHuaXianshi");
    WidgetFun::setVisible(panel, true);
    if (!panel) {
        return;
    }
    eng::Node* tens = WidgetFun::getChildWidget(panel, "Num1");
    eng::Node* units = WidgetFun::getChildWidget(panel, "Num2");
    std::string prefix = userText(tens, "Imagic");
    // The panel has two digits: 12 shows 1 and 2, 120 shows 99, and a negative count shows 00.
    int shown = std::clamp(count, 0, 99);
    WidgetFun::setImagic(tens, prefix + std::to_string(shown / 10) + ".png", false);
    WidgetFun::setImagic(units, prefix + std::to_string(shown % 10) + ".png", false);
}

void OZMJPlayer::setGangTou(int value, bool show) {
    eng::Node* beishu = child("Beishu");
    WidgetFun::setText(beishu, std::to_string(value));
    WidgetFun::setVisible(beishu, show);
}

void OZMJPlayer::showAddGold(int score) {
    eng::Node* text = child("AddGoldTxt");
    WidgetFun::setText(text, std::to_string(score));
    WidgetFun::runWidgetAction(text, "Start");
}

// Either argument may be null to leave out the voice or the animation. The picture key is set
// before the action starts, so the action runs with the right picture.
void OZMJPlayer::animate(const char* voice, const char* animation) {
    if (voice) {
        OZMJSoundFun::playEffectByGender(GetGender(), voice);
    }
    if (animation) {
        eng::Node* node = child("AnimateNode");
        WidgetFun::setPlaceImagicKey(node, animation);
        WidgetFun::runWidgetAction(node, "Start");
    }
}

// Voice only: the seat that gave the winning tile gets no animation of its own.
void OZMJPlayer::runAniDianPao() {
    animate("hu", nullptr);
}
void OZMJPlayer::runAniZiMo() {
    animate("zimo", "HuAni");
}
void OZMJPlayer::runAniPeng() {
    animate("peng", "PengAni");
}
void OZMJPlayer::runAniCaiPiao() {
    animate("piaocai", "PiaocaiAni");
}
void OZMJPlayer::runAniMingGang() {
    animate("gang", "GangAni");
}
// Sounds and looks the same as runAniMingGang.
void OZMJPlayer::runAniAnGang() {
    animate("gang", "GangAni");
}
void OZMJPlayer::runAniBuHua() {
    animate("buhua", "BuhuaAni");
}
void OZMJPlayer::runAniChi() {
    animate("chi", "ChiAni");
}
