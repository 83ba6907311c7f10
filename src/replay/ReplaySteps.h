#pragma once

#include <cstdint>
#include <vector>

#include "mahjong/CMD_Game.h"
#include "mahjong/HandRecordFile.h"

// The order of play of a recorded hand. From the end records of a hand
// record file (every draw with its chair and action, every discard with the
// operation taken on it) it works out, one step at a time, the message the
// table would have received: a send card, an out card, an operate result, a
// win or a flower replacement, in the formats of the game messages. The
// replay applies them to its seats.
//
// A step that would read past the 100 entries of a list, or discard an empty
// entry, ends the hand instead: a damaged record never runs away.
class ReplaySteps {
public:
    enum class Kind { SendCard, OutCard, OperateResult, ChiHu, BuHua, End };

    // One step; the member of its kind is filled.
    struct Step {
        Kind kind = Kind::End;
        CMD_S_SendCard sendCard{};
        CMD_S_OutCard outCard{};
        CMD_S_OperateResult operateResult{};
        CMD_S_ChiHu chiHu{};
        CMD_S_BuHua buHua{};
    };

    // Phases of the hand, by what was shown last.
    enum Phase { kStart = 0, kAfterDraw = 1, kAfterDiscard = 2, kAfterOperation = 3, kFinished = 4 };

    explicit ReplaySteps(const HandRecord::Contents& record);

    // The next step; End once the hand is over (and for every call after).
    Step next();

    int phase() const { return m_iPhase; }
    int drawIndex() const { return m_iDraw; }
    int discardIndex() const { return m_iDiscard; }
    // A chair's flower count as the steps so far leave it.
    int flowerCount(int chair) const { return m_iFlowers[chair & 3]; }

private:
    struct Draw {
        bool valid = false;  // inside the 100 entries
        uint8_t tile = 0, chair = 0, action = 0, actionTile = 0;
    };
    struct Discard {
        bool valid = false;
        uint8_t tile = 0, chair = 0, code = 0, opChair = 0;
    };
    Draw draw(int k) const;
    Discard discard(int k) const;

    Step sendCard();
    Step outCard();
    Step operate(uint16_t operateChair, uint16_t provideChair, uint8_t code, uint8_t tile);
    Step chiHu(uint16_t winner, uint16_t provider, uint8_t tile);
    // Flower replacements of one chair from draw entry d on, as one step.
    Step flowerRun(uint8_t chair, bool skipEmptyAfter);
    Step end();

    const CMD_S_GameEndInfo& m_kInfo;
    const CMD_S_GameEndInfoEx& m_kInfoEx;
    int m_iDraw = 0;
    int m_iDiscard = 0;
    int m_iPhase = kStart;
    int m_iLastKind = 0;  // 1 draw, 2 discard
    bool m_bFlowers = false;
    int m_iFlowers[4] = {};
};
