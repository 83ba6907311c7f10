// OZMJPlayer's tiles: the hand, the weaves, the discards and what an
// operation or the end of a hand does to them.
#include <algorithm>
#include <cstring>

#include "engine/core/Node.h"
#include "mahjong/ActionFlags.h"
#include "mahjong/OZMJPlayer.h"
#include "mahjong/OZMJSoundFun.h"
#include "mahjong/TileValue.h"
#include "ui/UtilityGeometry.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityText.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"

namespace {

// Reads a layout user value as a point. Which strings parse, and what an absent key yields, is
// decided by utility::parsePoint; nothing is checked here.
eng::Vec2 pointValue(eng::Node* node, const char* key) {
    return utility::parsePoint(WidgetFun::getWidgetUserInfo(node, key));
}
int intValue(eng::Node* node, const char* key) {
    return utility::parseValue<int>(WidgetFun::getWidgetUserInfo(node, key));
}
// Tests against the mask of chi bits, so a kind counts as a chi whichever end the taken tile sits
// on.
bool isChi(uint8_t kind) {
    return (kind & ActionChiAny) != 0;
}

// The three tiles of a chi on centre c, by which end the taken tile sits.
void chiTiles(uint8_t kind, int c, int out[3]) {
    if (kind & ActionChiLeft) {
        out[0] = c, out[1] = c + 1, out[2] = c + 2;
    } else if (kind & ActionChiCenter) {
        out[0] = c - 1, out[1] = c, out[2] = c + 1;
    } else {
        out[0] = c - 2, out[1] = c - 1, out[2] = c;
    }
}

// The process's tile logic (a singleton: seats share it).
const OZMJ::CGameLogic& logic() {
    return *OZMJ::CGameLogic::Instance();
}

// A null parent yields null, so callers can pass the result of child() straight in and check just
// the returned widget.
eng::Node* createTemplate(const std::string& name, eng::Node* parent) {
    return parent ? WidgetManager::Instance()->createWidget(name, parent) : nullptr;
}

constexpr const char* kMagicBadge = "NewUI/NewUI/uiversion/orlenta/caiText.png";
constexpr const char* kResultPrefix = "NewUI/NewUI/GameOZMJ/2/mingmah_";
// The settlement row is laid out in these units: a tile advances by 85 and a weave by three tiles.
// The winning tile stands 105 instead of 85 after the last hand tile, which leaves 20 of extra
// space.
constexpr float kResultStep = 85;
constexpr float kResultWeaveGap = 20;
constexpr float kResultWinGap = 105;

}  // namespace

// --- the hand

void OZMJPlayer::sortHand() {
    if (m_cbHandCount > 0) {
        logic().SortCardList(m_cbHandCard, m_cbHandCount, uint8_t(m_iMagicCard), GetChairID(),
                             substituteCard());
    }
}

// A refused count leaves the previous hand untouched. The sort comes before the drawing because
// sprites are matched to tiles by position.
void OZMJPlayer::setHandCard(const uint8_t* tiles, int count) {
    if (count < 0 || count > kMaxHand) {
        utility::log("OZMJPlayer::setHandCard: %d tiles refused (at most %d)", count, kMaxHand);
        return;
    }
    // Copies the whole array whatever `count` is, so `tiles` must point to at least kMaxHand
    // readable bytes. Entries from `count` on are ignored through m_cbHandCount.
    std::memcpy(m_cbHandCard, tiles, kMaxHand);
    m_cbHandCount = uint8_t(count);
    sortHand();
    showHandCard();
}

// Puts the drawn tile in the last place and leaves the hand unsorted, so it stays apart from the
// others when showHandCard draws it.
void OZMJPlayer::addNewInCard(int tile) {
    // Each weave takes three tiles out of the 13 held between turns, so the drawn tile's index is
    // 13 with no weave, 10 with one and 1 with four. The hand must hold exactly `slot` tiles
    // beforehand for the new one to become its last counted entry.
    int slot = 13 - 3 * m_cbWeaveCount;
    if (m_cbHandCount >= kMaxHand || slot < 0 || slot >= kMaxHand) {
        utility::log("OZMJPlayer::addNewInCard: the hand is full (%d tiles)", m_cbHandCount);
        return;
    }
    ++m_cbHandCount;
    m_cbHandCard[slot] = uint8_t(tile);
    showHandCard();
}

// Replaces the first match and leaves other copies alone. Sorting happens before the swap and not
// after it, so the new tile is shown in the place the old one had. Without a match the hand is
// just sorted and redrawn.
void OZMJPlayer::replaceCard(int from, int to) {
    sortHand();
    for (int i = 0; i < m_cbHandCount; ++i) {
        if (m_cbHandCard[i] == from) {
            m_cbHandCard[i] = uint8_t(to);
            break;
        }
    }
    showHandCard();
}

void OZMJPlayer::setWeaveItem(const CMD_WeaveItem* weaves, int count) {
    if (count < 0 || count > kMaxWeaves) {
        utility::log("OZMJPlayer::setWeaveItem: %d weaves refused (at most %d)", count, kMaxWeaves);
        return;
    }
    // Copies all kMaxWeaves entries regardless of `count`, so the source must be a full array of
    // four.
    std::memcpy(m_kWeaves, weaves, sizeof m_kWeaves);
    m_cbWeaveCount = uint8_t(count);
    showHandCard();
}

void OZMJPlayer::getGangCard(std::vector<uint8_t>& cards) const {
    uint8_t index[OZMJ::kMaxIndex];
    // Turns the tile list into a count per tile kind, which both loops below read.
    logic().SwitchToCardIndex(m_cbHandCard, m_cbHandCount, index);
    for (uint8_t i = 0; i < OZMJ::kMaxIndex; ++i) {
        uint8_t tile = logic().SwitchToCardData(i);
        if (index[i] == 4 && tile != m_iMagicCard) {
            cards.push_back(tile);
        }
    }
    for (int w = 0; w < m_cbWeaveCount; ++w) {
        const CMD_WeaveItem& weave = m_kWeaves[w];
        // The validity test must come first, because the centre tile is turned into an array index
        // right after it. A count of 1 means the hand holds the fourth copy that extends the
        // exposed peng.
        if (weave.cbWeaveKind == ActionPeng && logic().IsValidCard(weave.cbCenterCard) &&
            index[logic().SwitchToCardIndex(weave.cbCenterCard)] == 1) {
            cards.push_back(weave.cbCenterCard);
        }
    }
}

uint8_t OZMJPlayer::getGangCard(uint8_t tile) const {
    uint8_t index[OZMJ::kMaxIndex];
    logic().SwitchToCardIndex(m_cbHandCard, m_cbHandCount, index);
    // The given tile has priority. The search through hand and weaves runs when it allows no gang,
    // and then the first result is returned even though it is a different tile.
    if (logic().EstimateGangCard(index, tile) != 0) {
        return tile;
    }
    OZMJ::tagGangCardResult gangs{};
    if (logic().AnalyseGangCard(index, m_kWeaves, m_cbWeaveCount, gangs) != 0 && gangs.cbCardCount > 0) {
        return gangs.cbCardData[0];
    }
    return 0;
}

void OZMJPlayer::showHandCard() {
    showHandCard(m_kWeaves, m_cbWeaveCount, m_cbHandCard, m_cbHandCount);
}

// Builds one weave from the peng or gang template, chi included, since a chi also has three cards.
// Pictures are chosen from three facts: whether the weave is public, whether this seat's tiles may
// be seen, and who provided the taken tile.
void OZMJPlayer::placeWeave(eng::Node* parent, const CMD_WeaveItem& weave, eng::Vec2 position, int z) const {
    const bool gang = (weave.cbWeaveKind & ActionGang) != 0;
    const std::string name = std::string(gang ? "OZMJ_GANG_" : "OZMJ_PENG_") + std::to_string(m_iViewIndex);
    eng::Node* widget = createTemplate(name, parent);
    if (!widget) {
        return;
    }
    widget->setPosition(position);
    widget->setLocalZOrder(z);
    const std::string prefix = userText(widget, "Imagic");
    // A weave that is not public gets -1 here, which makes the first three cards below show backs.
    const int centre = weave.cbPublicCard == 0 ? -1 : weave.cbCenterCard;
    auto card = [&](int i) { return WidgetFun::getChildWidget(widget, "Card" + std::to_string(i)); };
    if (isChi(weave.cbWeaveKind)) {
        const uint8_t substitute = substituteCard();
        // The substitute stands for the magic tile's own face value in a run. If the magic tile is
        // 5 and the substitute is the centre of an ActionChiLeft, the run is computed as 5, 6, 7
        // and the 5 is then drawn as the substitute.
        int c = weave.cbCenterCard == substitute ? m_iMagicCard : weave.cbCenterCard;
        int tiles[3];
        chiTiles(weave.cbWeaveKind, c, tiles);
        for (int i = 0; i < 3; ++i) {
            setCardImagic(card(i), tiles[i] == m_iMagicCard ? substitute : tiles[i], prefix, false);
        }
        return;
    }
    for (int i = 0; i < 3; ++i) {
        setCardImagic(card(i), centre, prefix, centre < 0);
    }
    if (gang) {
        // In a concealed gang the fourth card shows the tile when this is the local seat or its
        // hand is open; otherwise it is a back like the other three.
        int fourth = ownsHand() ? weave.cbCenterCard : centre;
        setCardImagic(card(3), fourth, prefix, fourth < 0);
    }
    // The tile facing the provider lies face down.
    int offset = (GetChairID() - weave.wProvideUser + 4) % 4;
    // The provider one chair before this one gives offset 1 and turns card 2, offset 2 turns card
    // 1 and offset 3 turns card 0. Offset 0 means the seat provided the tile itself, so nothing is
    // turned. Provider values of 4 and above are no chair and are skipped.
    if (weave.wProvideUser < 4 && offset >= 1 && offset <= 3) {
        setCardImagic(card(3 - offset), 0, prefix, true);
    }
}

// Redraws the whole row from the arguments, weaves first and hand tiles after them, with one
// running position and z order. The stored hand and weaves are not changed by it.
void OZMJPlayer::showHandCard(const CMD_WeaveItem* weaves, int weaveCount, const uint8_t* tiles, int count) {
    eng::Node* cards = child("CardNode1");
    eng::Node* pos = child("HandPosNode");
    if (!cards || !pos) {
        return;
    }
    // All earlier sprites leave the table here, so a node obtained from handSprites or
    // getTouchCardNode must not be kept across a redraw.
    cards->removeAllChildren();
    const int total = weaveCount * 3 + count;
    eng::Vec2 position = pos->getPosition();
    const int zStep = intValue(pos, "AddOder");
    const eng::Vec2 step = pointValue(pos, "HandAddPos");
    const eng::Vec2 weaveGap = pointValue(pos, "DiPaiJianGe");
    const eng::Vec2 newInStep = pointValue(pos, "NewInAddPos");
    int z = 0;
    for (int w = 0; w < weaveCount && w < kMaxWeaves; ++w) {
        placeWeave(cards, weaves[w], position, z);
        // A gang advances by three steps as well: its fourth card takes no room of its own in the
        // row.
        position = position + step * 3 + weaveGap;
        z += zStep;
    }
    const std::string handName = "OZMJ_HAND_" + std::to_string(m_iViewIndex);
    for (int i = 0; i < count && i < kMaxHand; ++i) {
        eng::Node* tile = createTemplate(handName, cards);
        if (tile) {
            // The tag tells hand tiles from the weaves under the same parent; handSprites depends
            // on it.
            tile->setTag(kHandTag);
            tile->setLocalZOrder(z);
            tile->setPosition(position);
            if (m_iViewIndex == 0) {
                if (eng::Node* badge = WidgetFun::getChildWidget(tile, "caishentubiao")) {
                    WidgetFun::setImagic(badge, std::string(kMagicBadge), false);
                }
                setCardImagic(tile, tiles[i], userText(tile, "Imagic"), false);
            } else if (m_bShowHand) {
                float scale = utility::parseValue<float>(WidgetFun::getWidgetUserInfo(tile, "HuScale"));
                tile->setScale(scale > 0 ? scale : 1);
                setCardImagic(tile, tiles[i], userText(tile, "MingImagic"), false);
            }
        }
        // A total of 14 means a tile has just been drawn, so the step before the last tile is the
        // wider one. With one weave and 11 hand tiles the total is 3 + 11 = 14, and the gap
        // follows index 9, setting index 10 apart.
        position = position + ((total == kMaxHand && i == count - 2) ? newInStep : step);
        z += zStep;
    }
}

// --- touching the hand

std::vector<eng::Node*> OZMJPlayer::handSprites() const {
    std::vector<eng::Node*> sprites;
    if (eng::Node* cards = child("CardNode1")) {
        for (eng::Node* node : cards->getChildren()) {
            if (node->getTag() == kHandTag) {
                sprites.push_back(node);
            }
        }
    }
    return sprites;
}

// Where sprites overlap, the first hit in child order wins.
eng::Node* OZMJPlayer::getTouchCardNode(eng::Vec2 worldPoint) const {
    for (eng::Node* sprite : handSprites()) {
        if (utility::IsSpriteInTouch(worldPoint, sprite)) {
            return sprite;
        }
    }
    return nullptr;
}

// The sprite's position among the hand sprites is used as the index into m_cbHandCard, so drawing
// order and array order have to agree. A sprite at or beyond the current count gives 0 rather than
// a leftover tile.
uint8_t OZMJPlayer::getTouchCardVlaue(const eng::Node* node) const {
    std::vector<eng::Node*> sprites = handSprites();
    auto at = std::find(sprites.begin(), sprites.end(), node);
    if (at == sprites.end() || at - sprites.begin() >= m_cbHandCount) {
        return 0;
    }
    return m_cbHandCard[at - sprites.begin()];
}

void OZMJPlayer::seatDownCard() {
    for (eng::Node* sprite : handSprites()) {
        sprite->setPositionY(kRestY);
    }
}

void OZMJPlayer::ClickCard(eng::Node* node) {
    if (node) {
        // The exact float comparison works because raised tiles get their height from the same
        // constant. Any height other than kRaisedY counts as lowered, so the tile is raised.
        node->setPositionY(node->getPositionY() == kRaisedY ? kRestY : kRaisedY);
    }
}

// --- discards

eng::Node* OZMJPlayer::addHandOutCard(int tile) {
    const int n = int(m_kDiscardCards.size());
    if (n >= kMaxDiscards) {
        utility::log("OZMJPlayer::addHandOutCard: the pond is full (%d tiles)", n);
        return nullptr;
    }
    eng::Node* pos = child("OutPosNode");
    eng::Node* pond = child("CardNode2");
    eng::Node* widget = pos ? createTemplate("OZMJ_OUT_" + std::to_string(m_iViewIndex), pond) : nullptr;
    if (widget) {
        eng::Vec2 start = pos->getPosition();
        eng::Vec2 step = pointValue(pos, "OutAddPos");
        // The first ten discards form one row and all later ones continue in a second, shifted by
        // NextAddPos. Discard number 12, counted from 0, lies at start + 2 steps + NextAddPos.
        widget->setPosition(n < 10 ? start + step * float(n)
                                   : start + step * float(n - 10) + pointValue(pos, "NextAddPos"));
        widget->setLocalZOrder(intValue(pos, "AddOder") * n);
        setCardImagic(widget, tile, userText(widget, "Imagic"), false);
    }
    // The node is stored even when it is null, so that both lists keep the same length and
    // removeHandOutCard can pop them together.
    m_kDiscardNodes.push_back(widget);
    m_kDiscardCards.push_back(uint8_t(tile));
    return widget;
}

void OZMJPlayer::sendOutCard(int tile, eng::Node*& marker) {
    // Checked here as well, because the null that addHandOutCard returns for a full pond looks the
    // same as a missing widget; without this the tile would still leave the hand and the marker
    // would move.
    if (int(m_kDiscardCards.size()) >= kMaxDiscards) {
        utility::log("OZMJPlayer::sendOutCard: the pond is full");
        return;
    }
    eng::Node* widget = addHandOutCard(tile);
    // Must be set before setActOutCard, which takes the enlarged tile's anchor and target position
    // from it.
    m_pLastOutCard = widget;
    if (widget) {
        widget->setVisible(false);
        WidgetFun::runWidgetAction(widget, "OutAni");
    }
    setActOutCard(tile, true);
    WidgetFun::setVisible(WidgetFun::getChildWidget(widget, "Boult"), true);
    // The old marker is switched off unless it is the new widget itself. `marker` belongs to the
    // caller and is passed in again for the next discard, whichever seat makes it.
    if (marker && marker != widget) {
        WidgetFun::setVisible(WidgetFun::getChildWidget(marker, "Boult"), false);
    }
    marker = widget;
}

void OZMJPlayer::removeHandOutCard(int tile, eng::Node*& marker) {
    // Compares with the newest discard alone; an older copy of the same tile in the pond is not
    // looked for.
    if (m_kDiscardCards.empty() || m_kDiscardCards.back() != tile) {
        return;
    }
    eng::Node* widget = m_kDiscardNodes.back();
    if (widget) {
        widget->removeFromParent();
    }
    // Both this pointer and the caller's marker are cleared, so that neither refers to the widget
    // just taken out of the pond.
    if (m_pLastOutCard == widget) {
        m_pLastOutCard = nullptr;
    }
    m_kDiscardNodes.pop_back();
    m_kDiscardCards.pop_back();
    marker = nullptr;
}

void OZMJPlayer::setActOutCard(int tile, bool fromHand) {
    eng::Node* big = child("BigOutNode");
    if (tile == -1) {
        WidgetFun::setVisible(big, false);
        return;
    }
    if (big) {
        big->setVisible(true);
        setCardImagic(big, tile, userText(big, "Imagic"), false);
        if (m_pLastOutCard) {
            big->setAnchorPoint(m_pLastOutCard->getAnchorPoint());
            eng::Vec2 at = m_pLastOutCard->getPosition();
            // The position is stored as "x y" text before Start is run, so the value is in place
            // when the action begins.
            WidgetFun::setWidgetUserInfo(big, "OutHandPos", utility::toString(at.x, " ", at.y));
            WidgetFun::runWidgetAction(big, "Start");
        }
    }
    OZMJSoundFun::playCardByGender(GetGender(), tile);
    if (!fromHand || m_cbHandCount == 0) {
        return;
    }
    // A visible hand holds real tiles, so the discard is removed by value and the count drops only
    // if it was found. For a hidden hand just the number of tiles is tracked.
    if (ownsHand()) {
        if (!logic().RemoveValueCardOne(m_cbHandCard, m_cbHandCount, uint8_t(tile))) {
            utility::log("OZMJPlayer::setActOutCard: 0x%02X is not in the hand", tile & 0xFF);
            return;
        }
        --m_cbHandCount;
        sortHand();
    } else {
        --m_cbHandCount;
    }
}

// --- operations

void OZMJPlayer::setOperateResoult(const CMD_S_OperateResult& result) {
    const uint8_t code = result.cbOperateCode;
    const uint8_t tile = result.cbOperateCard;
    if (code == ActionTing) {
        runAniTing();
        return;
    }
    if (code & ActionGang) {
        result.wProvideUser == result.wOperateUser ? runAniAnGang() : runAniMingGang();
    } else if (code & ActionPeng) {
        runAniPeng();
    } else if (isChi(code)) {
        runAniChi();
    }
    if (code == 0) {
        return;
    }
    const uint8_t substitute = substituteCard();
    if (code & ActionGang) {
        CMD_WeaveItem* peng = nullptr;
        for (int w = 0; w < m_cbWeaveCount; ++w) {
            if (m_kWeaves[w].cbWeaveKind == ActionPeng && m_kWeaves[w].cbCenterCard == tile) {
                peng = &m_kWeaves[w];
            }
        }
        // An existing peng of the same tile is upgraded in its own slot, so the weave count stays
        // as it was and a seat with four weaves can still do this. Otherwise a new weave is
        // appended, public only if another seat provided the tile.
        if (peng) {
            peng->cbWeaveKind = code;
            peng->cbPublicCard = 1;
            peng->wProvideUser = result.wProvideUser;
        } else if (m_cbWeaveCount < kMaxWeaves) {
            m_kWeaves[m_cbWeaveCount++] = {code, tile, uint8_t(result.wProvideUser != result.wOperateUser),
                                           result.wProvideUser};
        } else {
            utility::log("OZMJPlayer::setOperateResoult: a fifth weave refused");
            return;
        }
        if (ownsHand()) {
            logic().RemoveValueCardAll(m_cbHandCard, m_cbHandCount, tile);
        }
        // One formula fits every gang. With no weave, 14 tiles minus four or 13 minus three leave
        // 10; upgrading the first peng takes one from 11 and also leaves 10. Each equals 13 - 3
        // for the one weave that now lies on the table.
        m_cbHandCount = uint8_t(std::max(0, 13 - 3 * m_cbWeaveCount));
    } else {
        if (m_cbWeaveCount >= kMaxWeaves) {
            utility::log("OZMJPlayer::setOperateResoult: a fifth weave refused");
            return;
        }
        const int weavesBefore = m_cbWeaveCount;
        if (ownsHand()) {
            uint8_t remove[2];
            if (code & ActionPeng) {
                remove[0] = remove[1] = tile;
            } else {
                // Works out the two hand tiles of the run by leaving out the taken one. Taking 5
                // as ActionChiCenter gives 4, 5, 6, so 4 and 6 are removed. If 6 is the magic
                // tile, the substitute is removed in its place, as it plays that value.
                int h = tile == substitute ? m_iMagicCard : tile;
                int run[3];
                chiTiles(code, h, run);
                int k = 0;
                for (int t : run) {
                    if (t != h && k < 2) {
                        remove[k++] = uint8_t(t == m_iMagicCard ? substitute : t);
                    }
                }
            }
            // Removal comes before the weave is added, so a hand that lacks the tiles returns with
            // its count and weaves unchanged and without a redraw.
            if (!logic().RemoveValueCard(m_cbHandCard, m_cbHandCount, remove, 2)) {
                utility::log("OZMJPlayer::setOperateResoult: the hand lacks the tiles of 0x%02X", code);
                return;
            }
            m_cbHandCount = uint8_t(m_cbHandCount - 2);
        } else {
            // A hidden hand goes from 13 - 3 * weaves tiles to two fewer: 13 to 11 for the first
            // weave, 10 to 8 for the second.
            m_cbHandCount = uint8_t(std::max(0, 11 - 3 * weavesBefore));
        }
        // Appended last, since the count above is derived from the number of weaves before this
        // one.
        m_kWeaves[m_cbWeaveCount++] = {code, tile, 1, result.wProvideUser};
    }
    showHandCard();
}

// Turns the hand's sprites face down at their end-of-hand scale. When the win was not self-drawn,
// the last sprite shows the last stored tile instead. A missing or non-positive HuScale falls back
// to 1.
void OZMJPlayer::showHuPai(bool selfDrawn) {
    std::vector<eng::Node*> sprites = handSprites();
    for (size_t i = 0; i < sprites.size(); ++i) {
        eng::Node* sprite = sprites[i];
        float scale = utility::parseValue<float>(WidgetFun::getWidgetUserInfo(sprite, "HuScale"));
        sprite->setScale(scale > 0 ? scale : 1);
        bool last = i + 1 == sprites.size();
        int tile = last && !selfDrawn && m_cbHandCount > 0 ? m_cbHandCard[m_cbHandCount - 1] : 0;
        setCardImagic(sprite, tile, userText(sprite, "MingImagic"), tile == 0);
    }
}

void OZMJPlayer::showCard() {
    showCard(m_cbHandCard, m_cbHandCount);
}

// Reuses the sprites already on the table and creates none, so tiles beyond the number of sprites
// are not shown. Sprites beyond `count` are given backs.
void OZMJPlayer::showCard(const uint8_t* tiles, uint8_t count) {
    std::vector<eng::Node*> sprites = handSprites();
    for (size_t i = 0; i < sprites.size(); ++i) {
        eng::Node* sprite = sprites[i];
        float scale = utility::parseValue<float>(WidgetFun::getWidgetUserInfo(sprite, "HuScale"));
        sprite->setScale(scale > 0 ? scale : 1);
        int tile = i < count && i < size_t(kMaxHand) ? tiles[i] : 0;
        setCardImagic(sprite, tile, userText(sprite, "MingImagic"), tile == 0);
    }
}

// Fills `node` with the settlement row: weaves, hand tiles, then the winning tile from
// m_cbChiHuCard if one is set. The models "gang", "chi", "peng" and "hand" are looked up under the
// parent of `node`, so clearing `node` does not touch them when they are its siblings.
void OZMJPlayer::showJieSuanCard(eng::Node* node, const CMD_WeaveItem* weaves, int weaveCount,
                                 const uint8_t* tiles, int tileCount) {
    if (!node || !node->getParent()) {
        return;
    }
    node->removeAllChildren();
    eng::Node* parent = node->getParent();
    auto clone = [&](const char* name) -> eng::Node* {
        eng::Node* model = WidgetFun::getChildWidget(parent, name);
        WidgetUserInfo* info = WidgetFun::getUserInfo(model);
        if (!info || !info->widgetInfo) {
            return nullptr;
        }
        eng::Node* made = WidgetManager::Instance()->createWidget(info->widgetInfo, node);
        if (made) {
            // The copy is shown explicitly, so the model in the layout may itself be hidden.
            made->setVisible(true);
        }
        return made;
    };
    auto image = [&](eng::Node* widget, int i, int tile) {
        setCardImagic(WidgetFun::getChildWidget(widget, "Image" + std::to_string(i)), tile, kResultPrefix,
                      tile <= 0);
    };
    float x = 0;
    for (int w = 0; w < weaveCount && w < kMaxWeaves; ++w) {
        const CMD_WeaveItem& weave = weaves[w];
        const bool gang = (weave.cbWeaveKind & ActionGang) != 0;
        eng::Node* widget = clone(gang ? "gang" : isChi(weave.cbWeaveKind) ? "chi" : "peng");
        if (!widget) {
            // A weave without a usable model takes no space, whereas a hand tile without one still
            // advances x.
            continue;
        }
        widget->setPositionX(x);
        int run[3] = {weave.cbCenterCard, weave.cbCenterCard, weave.cbCenterCard};
        if (isChi(weave.cbWeaveKind)) {
            chiTiles(weave.cbWeaveKind, weave.cbCenterCard, run);
        }
        for (int i = 0; i < 3; ++i) {
            image(widget, i, run[i]);
        }
        if (gang) {
            image(widget, 3, weave.cbCenterCard);
        }
        x += kResultStep * 3;
    }
    if (weaveCount > 0) {
        x += kResultWeaveGap;
    }
    for (int i = 0; i < tileCount && i < kMaxHand; ++i) {
        if (eng::Node* widget = clone("hand")) {
            widget->setPositionX(x);
            image(widget, 0, tiles[i]);
        }
        x += kResultStep;
    }
    if (m_cbChiHuCard != 0) {
        if (eng::Node* widget = clone("hand")) {
            // x already points one step past the last tile, so that step is taken back before the
            // wider gap is added. With one weave and 10 tiles, the hand starts at 255 + 20 = 275,
            // the last tile is at 1040, x is 1125 and the winning tile lands at 1145.
            widget->setPositionX(x - kResultStep + kResultWinGap);
            image(widget, 0, m_cbChiHuCard);
        }
    }
}
