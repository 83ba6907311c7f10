/*
 * Runs a hand as a state machine. start deals and gives the banker a draw, drawFor opens a Discard
 * phase, and discard either draws for the next chair or opens a Claims phase that operate closes
 * through resolveClaims. A claim leads back to Discard, to a replacement draw or to win; win and
 * an exhausted wall both end in finish. These steps share the seats, the phase and the offer
 * masks, so tiles and phase have to change together. start has to come first, since moves are
 * refused while the phase is still Dealing.
 */
#include "devserver/mahjong/MahjongHand.h"

#include <algorithm>

namespace devserver::mahjong {

namespace {

// Marks a draw log entry as a flower replacement; the flower it replaces is the entry's action
// tile.
constexpr uint8_t kFlowerAction = 255;

// Orders claims on one discard: hu, then gang, then peng, then chi. A pass ranks 0, so
// resolveClaims never picks it.
int rankOf(uint8_t code) {
    if (code & kHu) {
        return 4;
    }
    if (code & kGang) {
        return 3;
    }
    if (code & kPeng) {
        return 2;
    }
    return (code & kChiAny) ? 1 : 0;
}

// The held tiles in index order.
std::vector<Tile> tilesOf(const CountTable& held) {
    std::vector<Tile> tiles;
    for (int i = 0; i < kIndexCount; ++i) {
        for (int k = 0; k < held[i]; ++k) {
            tiles.push_back(tileOf(i));
        }
    }
    return tiles;
}

}  // namespace

// The wall is built before the hand itself takes anything from random; the dice in sendDeal use
// the same generator later.
MahjongHand::MahjongHand(Rand48& random, const HandSetup& setup, HandTable& table)
    : MahjongHand(random, setup, table, Wall(random)) {}

// random and table are kept as references, so both must outlive the hand. The magic tile copied
// with setup.rule is overwritten in start.
MahjongHand::MahjongHand(Rand48& random, const HandSetup& setup, HandTable& table, Wall wall)
    : m_rRandom(random),
      m_rTable(table),
      m_kWall(std::move(wall)),
      m_kRule(setup.rule),
      m_aGangTou(setup.gangTou),
      m_nBanker(setup.banker) {}

void MahjongHand::toAll(uint16_t sub, const std::vector<uint8_t>& bytes) {
    for (int chair = 0; chair < kChairs; ++chair) {
        m_rTable.toChair(chair, sub, bytes);
    }
}

// The order matters: the magic tile is turned before any tile is dealt, the start message shows
// the hands as dealt, and only then are flowers replaced, chair by chair from the banker on.
void MahjongHand::start() {
    m_kRule.magic = m_kWall.turnMagic();
    CMD_S_SetCaiShen magic{};
    magic.cbCaiShenCard = m_kRule.magic;
    toAll(kSubSetCaiShen, bytesOf(magic));

    for (int k = 0, chair = m_nBanker; k < kChairs; ++k, chair = nextChair(chair)) {
        for (int n = 0; n < 13; ++n) {
            m_aSeats[chair].held[indexOf(m_kWall.draw())]++;
        }
    }
    sendDeal();
    for (int k = 0, chair = m_nBanker; k < kChairs; ++k, chair = nextChair(chair)) {
        replaceDealtFlowers(chair);
    }
    // The replay's starting hands are taken after the flower replacements but before the banker's
    // extra tile, because drawFor writes that one to the draw log as its first entry.
    for (int chair = 0; chair < kChairs; ++chair) {
        for (int i = 0; i < kIndexCount; ++i) {
            m_kResult.info.cbStartCardIndex[chair][i] = m_aSeats[chair].held[i];
        }
    }
    drawFor(m_nBanker, false);
}

void MahjongHand::sendDeal() {
    auto throwDice = [this] {
        uint32_t first = m_rRandom.below(6) + 1;
        uint32_t second = m_rRandom.below(6) + 1;
        return first << 8 | second;
    };
    // One die to a byte: 3 and 5 in the upper throw with 2 and 6 in the lower give 0x03050206.
    // Thrown once, outside the chair loop, so that all chairs get the same value.
    uint32_t dice = throwDice() << 16 | throwDice();
    bool flowers = false;
    for (const HandSeat& seat : m_aSeats) {
        for (int i = 36; i < kIndexCount; ++i) {
            flowers = flowers || seat.held[i] != 0;
        }
    }
    for (int chair = 0; chair < kChairs; ++chair) {
        CMD_S_GameStart start{};
        start.dwSiceCount = dice;
        start.wBankerUser = static_cast<uint16_t>(m_nBanker);
        start.wCurrentUser = static_cast<uint16_t>(m_nBanker);
        std::vector<Tile> own = tilesOf(m_aSeats[chair].held);
        std::copy(own.begin(), own.end(), start.cbCardData);
        start.cbLeftCardCount = static_cast<uint8_t>(m_kWall.drawable());
        start.cbFlowerPhase = flowers ? 1 : 0;
        m_rTable.toChair(chair, kSubGameStart, bytesOf(start));
    }
}

void MahjongHand::replaceDealtFlowers(int chair) {
    HandSeat& seat = m_aSeats[chair];
    std::vector<Tile> flowers;
    std::vector<Tile> replacements;
    // Replacements that are flowers again are replaced in turn.
    for (;;) {
        int i = 36;
        while (i < kIndexCount && seat.held[i] == 0) {
            ++i;
        }
        if (i == kIndexCount || m_kWall.drawable() == 0) {
            break;
        }
        // Equal positions in the two lists pair a flower with its replacement, which sendBuHua
        // relies on. One tile leaves the hand and one enters, so its size stays the same.
        seat.held[i]--;
        Tile replacement = m_kWall.draw();
        seat.flowers.push_back(tileOf(i));
        flowers.push_back(tileOf(i));
        replacements.push_back(replacement);
        seat.held[indexOf(replacement)]++;
    }
    if (flowers.empty()) {
        return;
    }
    // The deal: no turn goes on from it.
    sendBuHua(chair, flowers, replacements, 0, 0, 1);
}

// flowers and replacements run in parallel, so replacements must be at least as long. A
// replacement that is itself a flower is shown to every chair. cbFlowerCount is the chair's
// running total, while cbFlowers lists just this batch, cut off at 14. source is 1 from the deal
// and 0 from drawFor.
void MahjongHand::sendBuHua(int chair, const std::vector<Tile>& flowers,
                            const std::vector<Tile>& replacements, uint8_t mask, Tile actionTile,
                            uint8_t source) {
    for (int to = 0; to < kChairs; ++to) {
        CMD_S_BuHua message{};
        message.wChairID = static_cast<uint16_t>(chair);
        message.cbFlowerCount = static_cast<uint8_t>(m_aSeats[chair].flowers.size());
        for (size_t k = 0; k < flowers.size() && k < 14; ++k) {
            message.cbFlowers[k] = flowers[k];
            bool visible = to == chair || isFlower(replacements[k]);
            message.cbReplacements[k] = visible ? replacements[k] : kHiddenTile;
        }
        message.cbActionMask = to == chair ? mask : 0;
        message.cbActionCard = to == chair ? actionTile : 0;
        message.cbSource = source;
        m_rTable.toChair(to, kSubBuHua, bytesOf(message));
    }
}

void MahjongHand::logDraw(Tile tile, int chair, uint8_t action, Tile actionTile) {
    if (m_uDraws >= kLogEntries) {
        return;  // the kept-back tail keeps a hand short of this
    }
    m_kResult.info.cbSendCard[m_uDraws] = tile;
    m_kResult.info.cbSendUser[m_uDraws] = static_cast<uint8_t>(chair);
    m_kResult.infoEx.cbSendAction[m_uDraws] = action;
    m_kResult.infoEx.cbSendActionCard[m_uDraws] = actionTile;
    ++m_uDraws;
}

// A win or gang from the hand is written on the draw it follows; after
// flower replacements it gets an entry of its own without a tile, as the
// replay expects.
void MahjongHand::markDrawAction(int chair, uint8_t action, Tile tile) {
    // The last entry can take the action only if it belongs to this chair and is still free. After
    // a flower run it carries kFlowerAction, and overwriting that would lose the replacement from
    // the log.
    if (m_bFlowerRunLast || m_uDraws == 0 || m_kResult.info.cbSendUser[m_uDraws - 1] != chair ||
        m_kResult.infoEx.cbSendAction[m_uDraws - 1] != 0) {
        logDraw(0, chair, action, tile);
    } else {
        m_kResult.infoEx.cbSendAction[m_uDraws - 1] = action;
        m_kResult.infoEx.cbSendActionCard[m_uDraws - 1] = tile;
    }
    m_bFlowerRunLast = false;
}

// The other chairs learn who drew, but the mask and action tile go to the drawer alone, so they
// cannot tell that a win or gang is on offer.
void MahjongHand::sendSendCard(int chair, Tile tile, uint8_t mask, Tile actionTile) {
    for (int to = 0; to < kChairs; ++to) {
        CMD_S_SendCard card{};
        card.cbCardData = to == chair || isFlower(tile) ? tile : kHiddenTile;
        card.cbActionCard = to == chair ? actionTile : 0;
        card.cbActionMask = to == chair ? mask : 0;
        card.wCurrentUser = static_cast<uint16_t>(chair);
        m_rTable.toChair(to, kSubSendCard, bytesOf(card));
    }
}

// Gives the chair its next tile and opens its Discard phase, or ends the hand when nothing can be
// drawn. afterGang is kept for win, which doubles for it; it survives flower replacements, as they
// happen within this one call.
void MahjongHand::drawFor(int chair, bool afterGang) {
    if (m_kWall.drawable() == 0) {
        endDrawn();
        return;
    }
    HandSeat& seat = m_aSeats[chair];
    m_nCurrent = chair;
    m_bAfterGang = afterGang;
    m_bFlowerRunLast = false;
    Tile tile = m_kWall.draw();
    logDraw(tile, chair, 0, 0);
    if (!isFlower(tile)) {
        seat.held[indexOf(tile)]++;
        m_aLastDrawn[chair] = tile;
        m_cbSelfMask = selfOffer(chair);
        std::vector<Tile> gangs = gangTiles(chair);
        // A possible gang takes precedence as the offered tile, even when a win is on offer too.
        Tile actionTile = (m_cbSelfMask & kGang) && !gangs.empty() ? gangs.front() : tile;
        m_ePhase = HandPhase::Discard;
        sendSendCard(chair, tile, m_cbSelfMask, actionTile);
        return;
    }
    // The flower goes out without an offer, since the offers depend on the tile that finally
    // replaces it.
    sendSendCard(chair, tile, 0, 0);
    std::vector<Tile> flowers;
    std::vector<Tile> replacements;
    Tile current = tile;
    // Each replacement is logged with the flower it stands in for. Drawing flower A, then flower
    // B, then a plain tile makes three entries: A without an action, B naming A, and the plain
    // tile naming B.
    while (isFlower(current)) {
        if (m_kWall.drawable() == 0) {
            // Held rather than set aside, the flower is still found by tileCount and shown among
            // the tiles at the game end.
            seat.held[indexOf(current)]++;  // nothing left to replace it with
            endDrawn();
            return;
        }
        seat.flowers.push_back(current);
        flowers.push_back(current);
        Tile replacement = m_kWall.draw();
        logDraw(replacement, chair, kFlowerAction, current);
        replacements.push_back(replacement);
        current = replacement;
    }
    seat.held[indexOf(current)]++;
    m_aLastDrawn[chair] = current;
    m_bFlowerRunLast = true;
    m_cbSelfMask = selfOffer(chair);
    std::vector<Tile> gangs = gangTiles(chair);
    Tile actionTile = (m_cbSelfMask & kGang) && !gangs.empty() ? gangs.front() : current;
    m_ePhase = HandPhase::Discard;
    sendBuHua(chair, flowers, replacements, m_cbSelfMask, actionTile, 0);
}

// held already contains the drawn tile, so the win test sees a full hand. A gang is offered only
// while the wall can still supply its replacement.
uint8_t MahjongHand::selfOffer(int chair) const {
    const HandSeat& seat = m_aSeats[chair];
    uint8_t mask = 0;
    if (HandShape::wins(seat.held, static_cast<int>(seat.weaves.size()), m_kRule)) {
        mask |= kHu;
    }
    if (!gangTiles(chair).empty() && m_kWall.drawable() > 0) {
        mask |= kGang;
    }
    return mask;
}

// The front of the list is the default gang tile in drawFor, operate and offerTile, so a change of
// order changes what a chair is offered. Four magic tiles do not make a gang.
std::vector<Tile> MahjongHand::gangTiles(int chair) const {
    const HandSeat& seat = m_aSeats[chair];
    std::vector<Tile> tiles;
    for (int i = 0; i < kPlayableKinds; ++i) {
        if (seat.held[i] == 4 && tileOf(i) != m_kRule.magic) {
            tiles.push_back(tileOf(i));
        }
    }
    for (const CMD_WeaveItem& weave : seat.weaves) {
        if (weave.cbWeaveKind == kPeng && seat.held[indexOf(weave.cbCenterCard)] > 0) {
            tiles.push_back(weave.cbCenterCard);
        }
    }
    return tiles;
}

// Finds the two held tiles that complete a run with the claimed one. Magic tiles are not spent as
// wild here: where the run needs the magic tile's face, a white dragon must fill it, or the run is
// refused if substitution is off. out may be half filled on failure, so read it only after a true
// result.
bool MahjongHand::chiTiles(int chair, uint8_t code, Tile tile, Tile out[2]) const {
    // A white dragon stands for the magic tile's face in a run, as the table draws it.
    bool substitute = m_kRule.whiteSubstitute && m_kRule.magic != kWhiteDragon;
    Tile face = (substitute && tile == kWhiteDragon) ? m_kRule.magic : tile;
    if (!isSuit(face)) {
        return false;
    }
    int low;
    switch (code) {
        case kChiLeft:
            low = faceOf(face);
            break;
        case kChiCenter:
            low = faceOf(face) - 1;
            break;
        case kChiRight:
            low = faceOf(face) - 2;
            break;
        default:
            return false;
    }
    // For a 5, kChiCenter gives low = 4 and asks for 4 and 6. For a 9, kChiLeft gives low = 9,
    // which would run past the end of the suit.
    if (low < 1 || low + 2 > 9) {
        return false;
    }
    // A copy, so that testing a run leaves the seat untouched; resolveClaims takes the tiles out
    // for real.
    CountTable held = m_aSeats[chair].held;
    int n = 0;
    for (int f = low; f < low + 3; ++f) {
        Tile run = static_cast<Tile>((face & 0xF0) | f);
        if (run == face) {
            continue;
        }
        Tile needed = run;
        if (run == m_kRule.magic) {
            if (!substitute) {
                return false;
            }
            needed = kWhiteDragon;
        }
        if (held[indexOf(needed)] == 0) {
            return false;
        }
        held[indexOf(needed)]--;
        out[n++] = needed;
    }
    return true;
}

// Each position is tested by itself, so flags can combine: a 5 with 3, 4, 6 and 7 held, none of
// them magic, yields all three.
uint8_t MahjongHand::chiOptions(int chair, Tile tile) const {
    uint8_t mask = 0;
    Tile unused[2];
    for (uint8_t code : {kChiLeft, kChiCenter, kChiRight}) {
        if (chiTiles(chair, code, tile, unused)) {
            mask |= code;
        }
    }
    return mask;
}

// The win test needs the discard counted in, while gang and peng look at the hand without it.
// Three matching tiles offer both gang and peng, as long as a replacement can be drawn. Chi is
// open only to the chair after the discarder.
uint8_t MahjongHand::claimOffer(int chair, int discarder, Tile tile) const {
    const HandSeat& seat = m_aSeats[chair];
    uint8_t mask = 0;
    CountTable withTile = seat.held;
    withTile[indexOf(tile)]++;
    if (HandShape::wins(withTile, static_cast<int>(seat.weaves.size()), m_kRule)) {
        mask |= kHu;
    }
    int held = seat.held[indexOf(tile)];
    if (held == 3 && m_kWall.drawable() > 0) {
        mask |= kGang;
    }
    if (held >= 2) {
        mask |= kPeng;
    }
    if (chair == nextChair(discarder)) {
        mask |= chiOptions(chair, tile);
    }
    return mask;
}

bool MahjongHand::discard(int chair, Tile tile) {
    // isValidTile must come before indexOf uses the tile, and the comparison with m_nCurrent also
    // keeps a chair out of range from indexing the seats.
    if (m_ePhase != HandPhase::Discard || chair != m_nCurrent || !isValidTile(tile) ||
        m_aSeats[chair].held[indexOf(tile)] == 0) {
        return false;
    }
    HandSeat& seat = m_aSeats[chair];
    seat.held[indexOf(tile)]--;
    seat.pond.push_back(tile);
    // Discarding gives up any win or gang still offered on the draw.
    m_cbSelfMask = 0;
    m_bFlowerRunLast = false;
    m_bAfterGang = false;
    if (m_uDiscards < kLogEntries) {
        m_kResult.infoEx.cbOutCard[m_uDiscards] = tile;
        m_kResult.infoEx.cbOutUser[m_uDiscards] = static_cast<uint8_t>(chair);
        ++m_uDiscards;
    }
    CMD_S_OutCard out{};
    out.wOutCardUser = static_cast<uint16_t>(chair);
    out.cbOutCardData = tile;
    toAll(kSubOutCard, bytesOf(out));

    m_nDiscarder = chair;
    m_cbDiscard = tile;
    // Chairs without an offer never answer, so an answer left from an earlier discard would be
    // ranked in resolveClaims if it were not cleared here.
    m_aOffers.fill(0);
    m_aAnswers.fill(0);
    m_aAnswered.fill(false);
    bool any = false;
    if (tile != m_kRule.magic) {  // the magic tile cannot be claimed
        for (int other = nextChair(chair); other != chair; other = nextChair(other)) {
            m_aOffers[other] = claimOffer(other, chair, tile);
            any = any || m_aOffers[other] != 0;
        }
    }
    // With nothing to claim, the turn passes within this call: the next chair has drawn, or the
    // hand has ended, by the time it returns.
    if (!any) {
        drawFor(nextChair(chair), false);
        return true;
    }
    m_ePhase = HandPhase::Claims;
    for (int other = 0; other < kChairs; ++other) {
        if (m_aOffers[other] != 0) {
            CMD_S_OperateNotify notify{};
            notify.wResumeUser = static_cast<uint16_t>(chair);
            notify.cbActionMask = m_aOffers[other];
            notify.cbActionCard = tile;
            m_rTable.toChair(other, kSubOperateNotify, bytesOf(notify));
        }
    }
    return true;
}

// Serves the current chair acting on its own draw and other chairs answering a discard. The first
// takes effect at once; answers are collected until each chair with an offer has replied, even if
// a hu is already in. tile matters only for a gang on the chair's own draw.
bool MahjongHand::operate(int chair, uint8_t code, Tile tile) {
    if (chair < 0 || chair >= kChairs) {
        return false;
    }
    if (m_ePhase == HandPhase::Discard && chair == m_nCurrent && m_cbSelfMask != 0) {
        // A pass only withdraws the offer; the phase stays Discard and the chair still has to
        // discard.
        if (code == 0) {
            m_cbSelfMask = 0;
            return true;
        }
        if (code == kHu && (m_cbSelfMask & kHu)) {
            markDrawAction(chair, kHu, 0);
            win(chair, chair, m_aLastDrawn[chair], true);
            return true;
        }
        if (code == kGang && (m_cbSelfMask & kGang)) {
            std::vector<Tile> gangs = gangTiles(chair);
            // Tile 0 stands for the first possible gang. A named tile must be on the list, because
            // gangFromHand does not check it again.
            if (tile == 0 && !gangs.empty()) {
                tile = gangs.front();
            }
            if (std::find(gangs.begin(), gangs.end(), tile) == gangs.end()) {
                return false;
            }
            gangFromHand(chair, tile);
            return true;
        }
        return false;
    }
    if (m_ePhase != HandPhase::Claims || m_aOffers[chair] == 0 || m_aAnswered[chair]) {
        return false;
    }
    // An answer is one action: when peng and gang are both offered, a code with both bits set is
    // refused, although the mask test alone would let it through.
    bool single = code == 0 || code == kHu || code == kGang || code == kPeng || code == kChiLeft ||
                  code == kChiCenter || code == kChiRight;
    if (!single || (code & m_aOffers[chair]) != code) {
        return false;
    }
    m_aAnswers[chair] = code;
    m_aAnswered[chair] = true;
    for (int other = 0; other < kChairs; ++other) {
        if (m_aOffers[other] != 0 && !m_aAnswered[other]) {
            return true;
        }
    }
    resolveClaims();
    return true;
}

// The walk starts after the discarder and a later chair must rank strictly higher, so of two equal
// claims the one nearer in turn order wins. If all pass, best stays -1 and the next chair draws.
void MahjongHand::resolveClaims() {
    int best = -1;
    for (int other = nextChair(m_nDiscarder); other != m_nDiscarder; other = nextChair(other)) {
        if (rankOf(m_aAnswers[other]) > (best < 0 ? 0 : rankOf(m_aAnswers[best]))) {
            best = other;
        }
    }
    // Copied because the shared discard state is cleared before the claim is carried out.
    int discarder = m_nDiscarder;
    Tile tile = m_cbDiscard;
    m_aOffers.fill(0);
    m_nDiscarder = -1;
    m_cbDiscard = 0;
    if (best < 0) {
        drawFor(nextChair(discarder), false);
        return;
    }
    uint8_t code = m_aAnswers[best];
    // The claim is logged on the discard it takes, the latest entry; m_uDiscards already points
    // past it.
    size_t entry = m_uDiscards - 1;
    m_kResult.infoEx.cbOperateCode[entry] = code;
    m_kResult.infoEx.cbOperateUser[entry] = static_cast<uint8_t>(best);
    // The claimed tile leaves the pond for the winner's hand or the new weave, which keeps
    // tileCount steady.
    m_aSeats[discarder].pond.pop_back();
    HandSeat& seat = m_aSeats[best];
    if (code == kHu) {
        seat.held[indexOf(tile)]++;
        win(best, discarder, tile, false);
        return;
    }
    CMD_WeaveItem weave{code, tile, 1, static_cast<uint16_t>(discarder)};
    if (code == kGang) {
        // Three held tiles and the discard make the four. Only the discarder pays for this gang.
        seat.held[indexOf(tile)] -= 3;
        pay(discarder, best, 1);
    } else if (code == kPeng) {
        seat.held[indexOf(tile)] -= 2;
    } else {
        Tile run[2];
        // chiOptions found this run possible and the hand has not changed since, so run is filled.
        chiTiles(best, code, tile, run);
        seat.held[indexOf(run[0])]--;
        seat.held[indexOf(run[1])]--;
    }
    seat.weaves.push_back(weave);
    CMD_S_OperateResult result{static_cast<uint16_t>(best), static_cast<uint16_t>(discarder), code, tile};
    toAll(kSubOperateResult, bytesOf(result));
    m_nCurrent = best;
    if (code == kGang) {
        drawFor(best, true);
        return;
    }
    // After a peng or chi the chair discards without drawing. The empty mask rules out a win or
    // gang until its next draw, and the cleared last tile keeps snapshot from setting one apart
    // from an earlier turn.
    m_cbSelfMask = 0;
    m_aLastDrawn[best] = 0;
    m_ePhase = HandPhase::Discard;
}

void MahjongHand::gangFromHand(int chair, Tile tile) {
    HandSeat& seat = m_aSeats[chair];
    // Must come before drawFor, which starts a new log entry for the replacement.
    markDrawAction(chair, kGang, tile);
    int index = indexOf(tile);
    // gangTiles admits just two cases, so fewer than four in hand means a tile added to the
    // chair's own peng. That weave is upgraded in place instead of a new one being laid down.
    bool added = seat.held[index] != 4;
    if (added) {
        seat.held[index] = 0;
        for (CMD_WeaveItem& weave : seat.weaves) {
            if (weave.cbWeaveKind == kPeng && weave.cbCenterCard == tile) {
                weave.cbWeaveKind = kGang;
                weave.wProvideUser = static_cast<uint16_t>(chair);
            }
        }
    } else {
        seat.held[index] = 0;
        seat.weaves.push_back({kGang, tile, 0, static_cast<uint16_t>(chair)});
    }
    for (int other = 0; other < kChairs; ++other) {
        if (other != chair) {
            pay(other, chair, added ? 1 : 2);
        }
    }
    CMD_S_OperateResult result{static_cast<uint16_t>(chair), static_cast<uint16_t>(chair), kGang, tile};
    toAll(kSubOperateResult, bytesOf(result));
    drawFor(chair, true);
}

// The payer's factor applies: 2 points from a chair with factor 3 move 6. The same amount is taken
// and given, which keeps the scores zero-sum.
void MahjongHand::pay(int from, int to, int64_t points) {
    int64_t amount = points * m_aGangTou[from];
    m_kResult.scores[from] -= amount;
    m_kResult.scores[to] += amount;
}

// Expects the winning tile in held already: drawFor put it there for a self-drawn win,
// resolveClaims for a claimed one. All payments must be made before finish, which copies the
// scores into the end message.
void MahjongHand::win(int winner, int provider, Tile tile, bool selfDrawn) {
    HandSeat& seat = m_aSeats[winner];
    WinShape shape = HandShape::analyse(seat.held, static_cast<int>(seat.weaves.size()), m_kRule);
    uint32_t rights = kRightWin;
    int doublings = 0;
    if (selfDrawn) {
        rights |= kRightSelfDrawn;
    }
    // The shape covers only the held tiles, so melded weaves are checked for chi separately.
    bool noRuns = std::all_of(seat.weaves.begin(), seat.weaves.end(),
                              [](const CMD_WeaveItem& w) { return (w.cbWeaveKind & kChiAny) == 0; });
    // A hand that can be read both ways counts as seven pairs and doubles once, not twice.
    if (shape.sevenPairs) {
        rights |= kRightSevenPairs;
        ++doublings;
    } else if (shape.allTriplets && noRuns) {
        rights |= kRightAllTriplets;
        ++doublings;
    }
    int colour = -1;
    bool oneSuit = true;
    auto see = [&](Tile t) {
        if (t == m_kRule.magic) {
            return;
        }
        // 9 stands for a tile outside the suits; one such tile rules out one suit whatever
        // follows.
        int c = isSuit(t) ? colourOf(t) : 9;
        oneSuit = oneSuit && c != 9 && (colour < 0 || colour == c);
        colour = c;
    };
    for (Tile t : tilesOf(seat.held)) {
        see(t);
    }
    for (const CMD_WeaveItem& w : seat.weaves) {
        see(w.cbCenterCard);
    }
    if (oneSuit && colour >= 0) {
        rights |= kRightOneSuit;
        ++doublings;
    }
    bool noMagic = m_kRule.magic == 0 || seat.held[indexOf(m_kRule.magic)] == 0;
    if (noMagic) {
        rights |= kRightNoMagic;
    }
    if (m_bAfterGang && selfDrawn) {
        rights |= kRightGangDraw;
        ++doublings;
    }
    // An all-triplets win with two flowers and no magic tile gives (1 + 2 + 1) << 1 = 8 points.
    // Each other chair pays them on a self-drawn win, the provider alone otherwise.
    int64_t points = (1 + static_cast<int64_t>(seat.flowers.size()) + (noMagic ? 1 : 0)) << doublings;
    if (selfDrawn) {
        for (int other = 0; other < kChairs; ++other) {
            if (other != winner) {
                pay(other, winner, points);
            }
        }
    } else {
        pay(provider, winner, points);
    }
    m_kResult.winner = winner;
    m_kResult.provider = provider;
    m_kResult.rights[winner] = rights;
    m_kResult.winnerFlowers = static_cast<int>(seat.flowers.size());

    CMD_S_ChiHu chiHu{};
    chiHu.wChiHuUser = static_cast<uint16_t>(winner);
    chiHu.wProvideUser = static_cast<uint16_t>(provider);
    chiHu.cbChiHuCard = tile;
    toAll(kSubUserChiHu, bytesOf(chiHu));

    // The flying fly: four tiles from the far end; each magic tile or suit
    // 1, 5 or 9 among them is a point from every other chair.
    CMD_S_FeiCangYin fly{};
    std::array<Tile, 4> end = m_kWall.peekEnd();
    int64_t bonus = 0;
    for (size_t k = 0; k < end.size(); ++k) {
        fly.cbCards[k] = end[k];
        Tile t = end[k];
        // The test for 0 keeps an empty entry from matching when the hand has no magic tile.
        bool counts = t != 0 && (t == m_kRule.magic || (isSuit(t) && (faceOf(t) - 1) % 4 == 0));
        bonus += counts ? 1 : 0;
    }
    // The gain is read back from the scores because pay applies each payer's factor: a bonus of 2
    // from factors 1, 1 and 2 comes to 8.
    int64_t before = m_kResult.scores[winner];
    if (bonus > 0) {
        for (int other = 0; other < kChairs; ++other) {
            if (other != winner) {
                pay(other, winner, bonus);
            }
        }
    }
    fly.lScore = m_kResult.scores[winner] - before;
    toAll(kSubFeiCangYin, bytesOf(fly));
    finish();
}

// Payments for gangs made earlier in the hand stand; nothing here takes them back.
void MahjongHand::endDrawn() {
    m_kResult.drawn = true;
    finish();
}

// Closes the hand, since discard and operate refuse moves once the phase is Ended. win or endDrawn
// must have filled m_kResult before this, and the held tiles of all chairs now go to everyone.
void MahjongHand::finish() {
    m_ePhase = HandPhase::Ended;
    CMD_S_GameEnd& end = m_kResult.end;
    for (int chair = 0; chair < kChairs; ++chair) {
        const HandSeat& seat = m_aSeats[chair];
        std::vector<Tile> tiles = tilesOf(seat.held);
        end.cbCardCount[chair] = static_cast<uint8_t>(std::min<size_t>(tiles.size(), 14));
        std::copy_n(tiles.begin(), end.cbCardCount[chair], end.cbCardData[chair]);
        end.wProvideUser[chair] =
            chair == m_kResult.winner ? static_cast<uint16_t>(m_kResult.provider) : kNoChair;
        end.dwChiHuRight[chair] = m_kResult.rights[chair];
        end.lGameScore[chair] = m_kResult.scores[chair];
        end.cbWeaveCount[chair] = static_cast<uint8_t>(seat.weaves.size());
        std::copy(seat.weaves.begin(), seat.weaves.end(), end.WeaveItemArray[chair]);
    }
    end.cbLiuJu = m_kResult.drawn ? 1 : 0;
    end.wFlowerCount = static_cast<uint16_t>(m_kResult.winnerFlowers);
    toAll(kSubGameEnd, bytesOf(end));
    toAll(kSubGameEndInfo, bytesOf(m_kResult.info));
    toAll(kSubGameEndInfoEx, bytesOf(m_kResult.infoEx));
}

// The turned magic tile lies in no seat and is counted apart from the wall. A gang weave holds
// four tiles, the other weaves three.
size_t MahjongHand::tileCount() const {
    size_t total = m_kWall.remaining() + (m_kRule.magic != 0 ? 1 : 0);
    for (const HandSeat& seat : m_aSeats) {
        for (uint8_t c : seat.held) {
            total += c;
        }
        for (const CMD_WeaveItem& weave : seat.weaves) {
            total += weave.cbWeaveKind == kGang ? 4 : 3;
        }
        total += seat.pond.size() + seat.flowers.size();
    }
    return total;
}

// Gives 0 once a chair has answered, although its offer stays in m_aOffers until the claims are
// resolved.
uint8_t MahjongHand::offerTo(int chair) const {
    if (m_ePhase == HandPhase::Discard && chair == m_nCurrent) {
        return m_cbSelfMask;
    }
    if (m_ePhase == HandPhase::Claims && !m_aAnswered[chair]) {
        return m_aOffers[chair];
    }
    return 0;
}

// Outside Claims this reads m_cbSelfMask, which belongs to the current chair, so the gang choice
// is meaningful only for that chair.
Tile MahjongHand::offerTile(int chair) const {
    if (m_ePhase == HandPhase::Claims) {
        return m_cbDiscard;
    }
    std::vector<Tile> gangs = gangTiles(chair);
    return (m_cbSelfMask & kGang) && !gangs.empty() ? gangs.front() : m_aLastDrawn[chair];
}

// One chair has to act in Discard, but several may at once in Claims.
bool MahjongHand::mustAct(int chair) const {
    if (m_ePhase == HandPhase::Discard) {
        return chair == m_nCurrent;
    }
    return m_ePhase == HandPhase::Claims && m_aOffers[chair] != 0 && !m_aAnswered[chair];
}

// Shows held tiles for the asking chair alone; for the other chairs it gives ponds, weaves and
// flower counts. lScore comes from totals only, so gang payments already made in this hand are not
// added.
CMD_S_StatusPlay MahjongHand::snapshot(int chair, const std::array<int64_t, kChairs>& totals) const {
    CMD_S_StatusPlay s{};
    s.wBankerUser = static_cast<uint16_t>(m_nBanker);
    s.wCurrentUser = m_ePhase == HandPhase::Discard ? static_cast<uint16_t>(m_nCurrent) : kNoChair;
    s.cbActionMask = offerTo(chair);
    s.cbLeftCardCount = static_cast<uint8_t>(m_kWall.drawable());
    s.wOutCardUser = kNoChair;
    for (int c = 0; c < kChairs; ++c) {
        const HandSeat& seat = m_aSeats[c];
        s.lScore[c] = totals[c];
        // A copy, because the pending discard is taken off it while the real pond must keep that
        // tile until resolveClaims.
        std::vector<Tile> pond = seat.pond;
        // The discard waiting for answers is shown apart, enlarged.
        if (m_ePhase == HandPhase::Claims && c == m_nDiscarder && !pond.empty()) {
            s.wOutCardUser = static_cast<uint16_t>(c);
            s.cbOutCardData = pond.back();
            pond.pop_back();
        }
        s.cbDiscardCount[c] = static_cast<uint8_t>(std::min<size_t>(pond.size(), 60));
        std::copy_n(pond.begin(), s.cbDiscardCount[c], s.cbDiscardCard[c]);
        s.cbWeaveCount[c] = static_cast<uint8_t>(seat.weaves.size());
        std::copy(seat.weaves.begin(), seat.weaves.end(), s.WeaveItemArray[c]);
        s.cbFlowerCount[c] = static_cast<uint8_t>(seat.flowers.size());
    }
    std::vector<Tile> own = tilesOf(m_aSeats[chair].held);
    // The drawn tile goes last, where the table shows a new tile.
    Tile drawn = m_ePhase == HandPhase::Discard && chair == m_nCurrent ? m_aLastDrawn[chair] : 0;
    if (drawn != 0) {
        auto at = std::find(own.begin(), own.end(), drawn);
        if (at != own.end()) {
            own.erase(at);
            own.push_back(drawn);
        }
    }
    s.cbCardCount = static_cast<uint8_t>(std::min<size_t>(own.size(), 14));
    std::copy_n(own.begin(), s.cbCardCount, s.cbCardData);
    s.cbCaiShenCard = m_kRule.magic;
    s.cbActionCard = s.cbActionMask != 0 ? offerTile(chair) : 0;
    return s;
}

}  // namespace devserver::mahjong
