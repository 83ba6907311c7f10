/*
 * Fills the result panel from the game-end message and shows it after a delay. showJieSuanInfo
 * schedules the appearance, clears the hand summary and has showJieSuanCell fill one cell per view
 * index, each adding its line to the summary. Seats are walked by view but the message's arrays
 * are indexed by chair, so a cell first finds its chair. Bit 0 of a win-rights word says that the
 * chair won; the higher bits choose the pictures that getStringHuRight looks up in the script
 * data.
 */
#include "engine/core/CompositeActions.h"
#include "engine/core/InstantActions.h"
#include "engine/services/SettingsStore.h"
#include "mahjong/OZMJGameScence.h"
#include "mahjong/OZMJPlayer.h"
#include "ui/ScriptDataManager.h"
#include "ui/UtilityParse.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "web/ImagicDownManager.h"

// The result panel of a hand: a cell per seat in view order with the head,
// the name, the markers, the final tiles, the win types and the score.

namespace {

// Lets a new result find and stop an appearance still waiting from the one before.
constexpr int kResultShowTag = 7002;
// Win types occupy bits 1 to 13 of the rights word; bit 0 is the win itself.
constexpr int kHuRightKinds = 13;
// Cells are reused from hand to hand, so a marker missing from this list would stay visible once
// shown.
constexpr const char* kMarkers[] = {"hu",    "zhuang",  "zimo",     "dianpao",
                                    "liuju", "xiaojia", "xiaojian", "p_hua"};
constexpr const char* kGreenDigits = "NewUI/NewUI/public/SmallGreen";
constexpr const char* kYellowDigits = "NewUI/NewUI/public/SmallYellow";

// Only the last decimal digit is used, so callers divide first: for 347, 347 / 100, 347 / 10 and
// 347 give 3, 4 and 7.
std::string digit(const char* prefix, uint64_t value) {
    return std::string(prefix) + std::to_string(value % 10) + ".png";
}

}  // namespace

// Appends to list without clearing it. Rights of 11 have bits 0, 1 and 3 set, so the texts
// HuRight1 and HuRight3 are read, and each may name several pictures separated by commas.
void OZMJGameScence::getStringHuRight(uint32_t rights, std::vector<std::string>& list) {
    const size_t before = list.size();
    for (int i = 1; i <= kHuRightKinds; ++i) {
        if ((rights & (1u << i)) == 0) {
            continue;
        }
        const std::string* text = ScriptDataManager::find<std::string>("HuRight" + std::to_string(i));
        if (!text) {
            ScriptDataManager::logMissing("HuRight" + std::to_string(i));
            continue;
        }
        for (std::string& piece : utility::split(*text, ",")) {
            if (!piece.empty()) {
                list.push_back(std::move(piece));
            }
        }
    }
    // A win for which no picture was added, as with rights of 1, gets the plain one. Comparing
    // with the size on entry keeps entries already in the list from hiding that case.
    if (list.size() == before && (rights & 1u)) {
        list.push_back("pinghu.png");
    }
}

void OZMJGameScence::showJieSuanInfo(const CMD_S_GameEnd& end) {
    if (!m_pJieSuanNode) {
        return;
    }
    m_pJieSuanNode->stopActionByTag(kResultShowTag);
    eng::Action* show = eng::Sequence::create({eng::DelayTime::create(kResultDelay), eng::Show::create()});
    show->setTag(kResultShowTag);
    m_pJieSuanNode->runAction(show);
    m_kHandSummary.clear();
    for (int view = 0; view < kSeats; ++view) {
        showJieSuanCell(view, end);
    }
}

void OZMJGameScence::showJieSuanCell(int view, const CMD_S_GameEnd& end) {
    OZMJPlayer* p = seat(view);
    // An empty seat has no chair of its own, so its view index is used; the range check then
    // guards every array index below.
    const int chair = p->getUserItem() ? p->GetChairID() : view;
    if (chair < 0 || chair >= kSeats) {
        return;
    }
    eng::Node* cell = WidgetFun::getChildWidget(m_pJieSuanNode, "pnlCell" + std::to_string(view));
    if (!cell) {
        return;
    }
    const int64_t total = end.lGameScore[chair];
    const uint64_t uTotal = uint64_t(total);
    const int64_t hand = handScore(total, end.lScorePartA[chair], end.lScorePartB[chair]);
    m_kHandSummary += p->GetNickName() + "  " + std::to_string(hand) + " ;";
    if (p->GetUserID() != 0) {
        ImagicDownManager::Instance()->addDown(
            WidgetFun::getChildWidget(cell, "HeadImagic"),
            eng::SettingsStore::instance().getString(GamePlayer::headUrlKey(p->GetUserID())),
            static_cast<long long>(p->GetUserID()), true);
    }
    // The cast loses nothing, as handScore returns a value that fits 32 bits. This text shows the
    // hand's own score, while the cell's digits show the total.
    p->showAddGold(int(hand));
    WidgetFun::setText(cell, "name", p->GetNickName());
    for (const char* marker : kMarkers) {
        WidgetFun::setVisible(cell, marker, false);
    }
    const bool won = (end.dwChiHuRight[chair] & 1u) != 0;
    WidgetFun::setVisible(cell, "hu", won);
    WidgetFun::setVisible(cell, "zhuang", chair == m_iBankerUser);
    p->showJieSuanCard(WidgetFun::getChildWidget(cell, "cardnode"), end.WeaveItemArray[chair],
                       end.cbWeaveCount[chair], end.cbCardData[chair], end.cbCardCount[chair]);

    // The magnitude without overflow, also for the lowest 64-bit value.
    const uint64_t magnitude = total < 0 ? 0 - uTotal : uTotal;
    const char* prefix = total < 0 ? kGreenDigits : kYellowDigits;
    // A total of zero counts with the gains, here and in the choice of digits.
    WidgetFun::setVisible(cell, total < 0 ? "xiaojian" : "xiaojia", true);
    WidgetFun::setImagic(cell, "numb0", digit(prefix, magnitude / 100), false);
    WidgetFun::setImagic(cell, "numb1", digit(prefix, magnitude / 10), false);
    WidgetFun::setImagic(cell, "numb2", digit(prefix, magnitude), false);
    // A drawn hand ends here, before the flower count, the discarder's marker and the win
    // pictures.
    if (end.cbLiuJu == 1) {
        WidgetFun::setVisible(cell, "liuju", true);
        return;
    }
    // Shown only for a self-drawn win with a positive total; a count of 12 gives the digits 1 and
    // 2.
    if (won && end.wProvideUser[chair] == chair && total > 0) {
        WidgetFun::setVisible(cell, "p_hua", true);
        WidgetFun::setImagic(cell, "num0", digit(kYellowDigits, end.wWinnerFlowerCount / 10), false);
        WidgetFun::setImagic(cell, "num1", digit(kYellowDigits, end.wWinnerFlowerCount), false);
    }
    // Marks the seat whose tile another seat won on. With a positive total it is marked only if
    // that total is exactly part A: 30 with part A 30 is marked, 50 with part A 30 is not.
    for (int other = 0; other < kSeats; ++other) {
        if (other != chair && (end.dwChiHuRight[other] & 1u) && end.wProvideUser[other] == chair &&
            (total <= 0 || total == end.lScorePartA[chair])) {
            WidgetFun::setVisible(cell, "dianpao", true);
        }
    }
    std::vector<std::string> pictures;
    getStringHuRight(end.dwChiHuRight[chair], pictures);
    eng::Node* model = WidgetFun::getChildWidget(cell, "hupai");
    eng::Node* cards = WidgetFun::getChildWidget(cell, "cardnode");
    WidgetUserInfo* info = WidgetFun::getUserInfo(model);
    // The "hupai" widget serves as the model for the pictures. They run from left to right
    // starting at its position plus an offset; one 50 wide moves the next by 50 * 1.7 + 10 = 95.
    if (model && cards && info && info->widgetInfo) {
        float x = model->getPositionX() + 160;
        const float y = model->getPositionY() + 90;
        for (const std::string& name : pictures) {
            eng::Node* picture = WidgetManager::Instance()->createWidget(info->widgetInfo, cards);
            if (!picture) {
                continue;
            }
            WidgetFun::setImagic(picture, "NewUI/NewUI/jiesaun/" + name, false);
            picture->setVisible(true);
            picture->setScale(1.7f);
            picture->setPosition(eng::Vec2{x, y});
            x += picture->getContentSize().width * 1.7f + 10;
        }
    }
    WidgetFun::setText(cell, "hutext", std::string());
    WidgetFun::setVisible(cell, "hutext", true);
}
