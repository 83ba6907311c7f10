/*
 * Replays a recorded hand as a series of table messages, one for each call of next(). Two cursors
 * walk the draw and discard lists of the end records; next() looks at the phase left by the last
 * step, peeks at the entries around the cursors and picks a builder, which fills the step, moves
 * the phase and steps past what it used. The end records are held by reference, so the record
 * passed in must outlive this object.
 */
#include "replay/ReplaySteps.h"

#include "mahjong/ActionFlags.h"

namespace {

constexpr uint8_t kFlowerAction = 255;
constexpr int kLastDraw = 1;
constexpr int kLastDiscard = 2;
constexpr int kMaxFlowerRun = 14;

}  // namespace

ReplaySteps::ReplaySteps(const HandRecord::Contents& record)
    : m_kInfo(record.endInfo), m_kInfoEx(record.endInfoEx) {
    // Counting starts from the flowers held at game start, so flowerRun reports running totals.
    for (int chair = 0; chair < 4; ++chair) {
        m_iFlowers[chair] = record.gameStart.cbFlowerCount[chair];
    }
}

// An index outside the list, including -1, comes back with valid false. next() relies on this when
// it looks one or two entries behind a cursor that is still at 0.
ReplaySteps::Draw ReplaySteps::draw(int k) const {
    Draw d;
    if (k < 0 || k >= kReplayEntries) {
        return d;
    }
    d.valid = true;
    d.tile = m_kInfo.cbSendCardData[k];
    d.chair = m_kInfo.cbSendCardUser[k];
    d.action = m_kInfoEx.cbSendCardAction[k];
    d.actionTile = m_kInfoEx.cbSendActionCard[k];
    return d;
}

ReplaySteps::Discard ReplaySteps::discard(int k) const {
    Discard d;
    if (k < 0 || k >= kReplayEntries) {
        return d;
    }
    d.valid = true;
    d.tile = m_kInfoEx.cbOutCardData[k];
    d.chair = m_kInfoEx.cbOutCardUser[k];
    d.code = m_kInfoEx.cbOperateCode[k];
    d.opChair = m_kInfoEx.cbOperateUser[k];
    return d;
}

ReplaySteps::Step ReplaySteps::end() {
    // The finished phase falls into the default case of next(), so later calls keep returning End.
    m_iPhase = kFinished;
    return Step{};
}

ReplaySteps::Step ReplaySteps::sendCard() {
    Draw d = draw(m_iDraw);
    if (!d.valid) {
        return end();
    }
    Step step;
    step.kind = Kind::SendCard;
    step.sendCard.cbCardData = d.tile;
    step.sendCard.wCurrentUser = d.chair;
    ++m_iDraw;
    m_iPhase = kAfterDraw;
    // operate() leaves this mark alone, so the step after an operation can still tell whether a
    // draw or a discard led to it.
    m_iLastKind = kLastDraw;
    return step;
}

ReplaySteps::Step ReplaySteps::outCard() {
    Discard d = discard(m_iDiscard);
    // Tile 0 marks an empty discard entry and ends the hand; sendCard has no such test and passes
    // a zero tile on.
    if (!d.valid || d.tile == 0) {
        return end();
    }
    Step step;
    step.kind = Kind::OutCard;
    step.outCard.wOutCardUser = d.chair;
    step.outCard.cbOutCardData = d.tile;
    ++m_iDiscard;
    m_iPhase = kAfterDiscard;
    m_iLastKind = kLastDiscard;
    return step;
}

ReplaySteps::Step ReplaySteps::operate(uint16_t operateChair, uint16_t provideChair, uint8_t code,
                                       uint8_t tile) {
    Step step;
    step.kind = Kind::OperateResult;
    step.operateResult = {operateChair, provideChair, code, tile};
    m_iPhase = kAfterOperation;
    return step;
}

ReplaySteps::Step ReplaySteps::chiHu(uint16_t winner, uint16_t provider, uint8_t tile) {
    Step step;
    step.kind = Kind::ChiHu;
    step.chiHu.wChiHuUser = winner;
    step.chiHu.wProviderUser = provider;
    step.chiHu.cbChiHuCard = tile;
    m_iPhase = kFinished;
    return step;
}

// The phase is not changed here: the next call of next() enters the same case again, and
// m_bFlowers then sends it past the flower test to the ordinary step.
ReplaySteps::Step ReplaySteps::flowerRun(uint8_t chair, bool skipEmptyAfter) {
    Step step;
    step.kind = Kind::BuHua;
    CMD_S_BuHua& buHua = step.buHua;
    buHua.wChairID = chair;
    int gathered = 0;
    // The cursor moves only after an entry has been gathered, so the entry that stops the run
    // stays unread. With flowers at 5 and 6 the run leaves the cursor at 7.
    for (Draw d = draw(m_iDraw);
         d.valid && d.action == kFlowerAction && d.chair == chair && gathered < kMaxFlowerRun;
         d = draw(++m_iDraw)) {
        buHua.cbFlowerCard[gathered] = d.actionTile;
        buHua.cbReplaceCard[gathered] = d.tile;
        ++gathered;
    }
    m_iFlowers[chair & 3] += gathered;
    // The message carries the chair's total so far, not the length of this run: 1 at the start and
    // a run of 2 gives 3.
    buHua.cbFlowerCount = uint8_t(m_iFlowers[chair & 3]);
    m_bFlowers = true;
    // An empty draw entry right after the run is stepped over, but its action still counts: next()
    // reads it as the previous entry.
    if (skipEmptyAfter) {
        Draw after = draw(m_iDraw);
        if (after.valid && after.tile == 0) {
            ++m_iDraw;
        }
    }
    return step;
}

ReplaySteps::Step ReplaySteps::next() {
    Step step;
    const bool flowers = m_bFlowers;
    switch (m_iPhase) {
        case kStart:
            step = sendCard();
            break;
        case kAfterDraw: {
            Draw current = draw(m_iDraw), previous = draw(m_iDraw - 1);
            if (!previous.valid) {
                return end();
            }
            if (!flowers && current.valid && current.action == kFlowerAction &&
                current.chair == previous.chair) {
                return flowerRun(current.chair, true);
            }
            // With flowers at 5 and 6 and an empty entry at 7, the cursor is 8: entry 7 gives the
            // action, while entry 6 gives the chair and the tile really drawn.
            Draw taken = (flowers && previous.tile == 0) ? draw(m_iDraw - 2) : previous;
            // The flower mark 255 has all eight bits set and would pass the flag test, so it is
            // ruled out first.
            if (previous.action != kFlowerAction && (previous.action & (ActionHu | ActionGang)) != 0) {
                if (!taken.valid) {
                    return end();
                }
                step = (previous.action & ActionHu)
                           ? chiHu(taken.chair, taken.chair, taken.tile)
                           : operate(taken.chair, taken.chair, ActionGang, previous.actionTile);
            } else {
                Discard next = discard(m_iDiscard);
                step = next.valid && next.tile != 0 ? outCard() : end();
            }
            break;
        }
        case kAfterDiscard: {
            Draw current = draw(m_iDraw);
            // After a discard the flowers may belong to any chair, and they are shown before the
            // operation on that discard.
            if (!flowers && current.valid && current.action == kFlowerAction) {
                return flowerRun(current.chair, false);
            }
            Discard last = discard(m_iDiscard - 1);
            if (!last.valid) {
                return end();
            }
            if (last.code != 0) {
                step = (last.code & ActionHu) ? chiHu(last.opChair, last.chair, last.tile)
                                              : operate(last.opChair, last.chair, last.code, last.tile);
            } else {
                step = sendCard();
            }
            break;
        }
        case kAfterOperation: {
            Draw previous = draw(m_iDraw - 1), current = draw(m_iDraw);
            Discard last = discard(m_iDiscard - 1);
            // After a gang the next step is a draw, not a discard. The flag is looked for in the
            // list that led to the operation.
            bool gangFromHand = m_iLastKind == kLastDraw && previous.valid &&
                                previous.action != kFlowerAction && (previous.action & ActionGang);
            bool gangOnDiscard = m_iLastKind == kLastDiscard && last.valid && (last.code & ActionGang);
            if (gangFromHand || gangOnDiscard) {
                step = sendCard();
            } else if (!current.valid) {
                return end();
            } else if ((previous.valid && previous.action == kFlowerAction) || current.tile != 0 ||
                       current.action == 0) {
                // An entry with neither tile nor action is used up before the discard; one with a
                // tile stays for the next draw. Tile 0 with an action is a further gang by the
                // chair that took the last discard.
                if (current.tile == 0 && current.action == 0) {
                    ++m_iDraw;
                }
                step = outCard();
            } else {
                if (!last.valid) {
                    return end();
                }
                step = operate(last.opChair, last.opChair, ActionGang, current.actionTile);
                ++m_iDraw;
                // Marked as a draw so that the following call finds the gang in the entry just
                // passed.
                m_iLastKind = kLastDraw;
            }
            break;
        }
        default:
            return Step{};
    }
    if (step.kind != Kind::End) {
        m_bFlowers = false;
    }
    return step;
}
