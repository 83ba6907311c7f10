/*
 * Rebuilds the four final hands from a hand's end records by running a small state machine over
 * them. One cursor walks the draw entries and another the discard entries, and the phase (0 start,
 * 1 after a draw, 2 after a discard, 3 after a claim or a 0x10 operation, 4 ended) decides which
 * is read next. Each step applies one event to the seats and moves its cursor on, so the entry
 * just handled lies at the cursor minus one. The result is returned when phase 4 or the step limit
 * is reached.
 */
#include "RecordReplay.h"

#include <algorithm>

using namespace devserver::mahjong;

namespace {

// Nine places per suit: 0x01 gives 0, 0x19 gives 17, 0x31 gives 27 and 0x41 gives 36. A tile of 0
// would give -1, which is why sendCard leaves it out.
int indexOfTile(uint8_t tile) {
    return (tile & 0x0F) - 1 + (tile >> 4) * 9;
}

class Stepper {
public:
    Stepper(const CMD_S_GameEndInfo& info, const CMD_S_GameEndInfoEx& ex, uint8_t magic, bool white)
        : m_info(info), m_ex(ex), m_magic(magic), m_substitute(white ? 0x37 : 255) {
        for (int c = 0; c < 4; ++c) {
            std::copy(std::begin(info.cbStartCardIndex[c]), std::end(info.cbStartCardIndex[c]),
                      m_out.seats[c].held.begin());
        }
    }

    ReplayOutcome run() {
        // The limit ends the loop on records that never lead to phase 4; finished then stays
        // false.
        while (m_phase != 4 && m_out.steps < 1000) {
            step();
            ++m_out.steps;
        }
        m_out.finished = m_phase == 4;
        return m_out;
    }

private:
    // These readers return 0 for an index outside the 100 entries, so step can look one entry back
    // or ahead without checking the cursor.
    uint8_t drawn(int k) const { return k >= 0 && k < 100 ? m_info.cbSendCard[k] : 0; }
    int drawer(int k) const { return k >= 0 && k < 100 ? m_info.cbSendUser[k] : 0; }
    uint8_t action(int k) const { return k >= 0 && k < 100 ? m_ex.cbSendAction[k] : 0; }
    uint8_t actionTile(int k) const { return k >= 0 && k < 100 ? m_ex.cbSendActionCard[k] : 0; }
    uint8_t outTile(int k) const { return k >= 0 && k < 100 ? m_ex.cbOutCard[k] : 0; }
    int outChair(int k) const { return k >= 0 && k < 100 ? m_ex.cbOutUser[k] : 0; }
    uint8_t opCode(int k) const { return k >= 0 && k < 100 ? m_ex.cbOperateCode[k] : 0; }
    int opChair(int k) const { return k >= 0 && k < 100 ? m_ex.cbOperateUser[k] : 0; }

    void sendCard(int chair) {
        uint8_t tile = drawn(m_d);
        ++m_d;
        m_phase = 1;
        m_lastKind = 1;
        // An empty entry still moves the cursor and the phase but adds no tile.
        if (tile != 0) {
            m_out.seats[chair].held[indexOfTile(tile)]++;
        }
    }
    void outCard(int chair, uint8_t tile) {
        m_phase = 2;
        m_lastKind = 2;
        ++m_o;
        auto& held = m_out.seats[chair].held;
        // The counts are unsigned, so taking from 0 would wrap to 255.
        if (held[indexOfTile(tile)] > 0) {
            held[indexOfTile(tile)]--;
        }
    }
    void removeOne(int chair, uint8_t tile) {
        auto& held = m_out.seats[chair].held;
        if (held[indexOfTile(tile)] > 0) {
            held[indexOfTile(tile)]--;
        }
    }
    void operate(int chair, int provider, uint8_t code, uint8_t tile) {
        m_phase = 3;
        ReplayedSeat& seat = m_out.seats[chair];
        if (code & 0x10) {
            auto peng = std::find_if(seat.weaves.begin(), seat.weaves.end(), [&](const CMD_WeaveItem& w) {
                return w.cbWeaveKind == 0x08 && w.cbCenterCard == tile;
            });
            // A 0x08 weave of the same tile is upgraded in place, which keeps the order of the
            // weaves; otherwise a new one is added, public only if another chair provided the
            // tile.
            if (peng != seat.weaves.end()) {
                peng->cbWeaveKind = code;
                peng->cbPublicCard = 1;
                peng->wProvideUser = static_cast<uint16_t>(provider);
            } else {
                seat.weaves.push_back(
                    {code, tile, static_cast<uint8_t>(provider != chair), static_cast<uint16_t>(provider)});
            }
            // Clears the count whether one, three or four copies were still in the hand.
            seat.held[indexOfTile(tile)] = 0;
            return;
        }
        seat.weaves.push_back({code, tile, 1, static_cast<uint16_t>(provider)});
        // Two tiles leave the hand; the third is the claimed discard, which was never added to it.
        if (code == 0x08) {
            removeOne(chair, tile);
            removeOne(chair, tile);
            return;
        }
        uint8_t h = tile == m_substitute ? m_magic : tile;
        // Offsets of the two tiles taken from the hand: 0x01 claims the lowest of the run, 0x02
        // the middle, any other code the highest. Claiming 0x05 as the highest removes 0x03 and
        // 0x04.
        int a = code == 0x01 ? 1 : code == 0x02 ? -1 : -1;
        int b = code == 0x01 ? 2 : code == 0x02 ? 1 : -2;
        for (int delta : {a, b}) {
            uint8_t run = static_cast<uint8_t>(h + delta);
            removeOne(chair, run == m_magic ? m_substitute : run);
        }
    }
    void chiHu(int winner, int provider, uint8_t tile) {
        m_phase = 4;
        m_out.winner = winner;
        // A self-drawn tile is already in the hand from sendCard; a claimed one was taken from the
        // discarder and is added here.
        if (winner != provider) {
            m_out.seats[winner].held[indexOfTile(tile)]++;
        }
    }
    // Entries from d on that are flower replacements of `chair`, as one flower run.
    void flowerRun(int chair) {
        int n = 0;
        while (n < 14 && action(m_d) == 255 && drawer(m_d) == chair) {
            auto& held = m_out.seats[chair].held;
            uint8_t flower = actionTile(m_d);
            uint8_t replacement = drawn(m_d);
            if (held[indexOfTile(flower)] > 0) {
                held[indexOfTile(flower)]--;
                held[indexOfTile(replacement)]++;
            }
            ++m_d;
            ++n;
        }
        m_out.seats[chair].flowers += n;
        // Keeps the next step from starting another run, so the same phase then goes on to its
        // ordinary branch.
        m_flowers = true;
    }

    void step() {
        bool keepSwitch = false;
        switch (m_phase) {
            case 0:
                sendCard(drawer(m_d));
                break;
            case 1:
                if (!m_flowers && action(m_d) == 255 && drawer(m_d) == drawer(m_d - 1)) {
                    flowerRun(drawer(m_d));
                    // Skips an empty entry after the run; the branch below then looks two entries
                    // back for the last real draw.
                    if (drawn(m_d) == 0) {
                        ++m_d;
                    }
                    keepSwitch = true;
                } else if (action(m_d - 1) != 255 && (action(m_d - 1) & 0x50)) {
                    int k = m_flowers && drawn(m_d - 1) == 0 ? m_d - 2 : m_d - 1;
                    if (action(m_d - 1) & 0x40) {
                        chiHu(drawer(k), drawer(k), drawn(k));
                    } else {
                        operate(drawer(k), drawer(k), 0x10, actionTile(m_d - 1));
                    }
                } else if (outTile(m_o) != 0) {
                    outCard(outChair(m_o), outTile(m_o));
                } else {
                    // Neither an action nor a discard follows the draw: the hand ends with no
                    // winner.
                    m_phase = 4;
                }
                break;
            case 2:
                if (!m_flowers && action(m_d) == 255) {
                    flowerRun(drawer(m_d));
                    keepSwitch = true;
                } else if (opCode(m_o - 1) != 0) {
                    if (opCode(m_o - 1) & 0x40) {
                        chiHu(opChair(m_o - 1), outChair(m_o - 1), outTile(m_o - 1));
                    } else {
                        operate(opChair(m_o - 1), outChair(m_o - 1), opCode(m_o - 1), outTile(m_o - 1));
                    }
                } else {
                    sendCard(drawer(m_d));
                }
                break;
            case 3:
                // A 0x10 operation is followed by a replacement draw. The last kind tells which
                // record holds it: the draw actions or the discard claims.
                if ((m_lastKind == 1 && action(m_d - 1) != 255 && (action(m_d - 1) & 0x10)) ||
                    (m_lastKind == 2 && (opCode(m_o - 1) & 0x10))) {
                    sendCard(drawer(m_d));
                } else if (action(m_d - 1) == 255 || drawn(m_d) != 0 || action(m_d) == 0) {
                    if (drawn(m_d) == 0 && action(m_d) == 0) {
                        ++m_d;
                    }
                    outCard(outChair(m_o), outTile(m_o));
                } else {
                    // The claiming chair makes a 0x10 operation before discarding. Moving the
                    // cursor and setting the last kind to 1 lets the next step find this action
                    // and draw the replacement.
                    operate(opChair(m_o - 1), opChair(m_o - 1), 0x10, actionTile(m_d));
                    ++m_d;
                    m_lastKind = 1;
                }
                break;
            default:
                break;
        }
        // The flag lasts only from a flower run to the end of the step after it.
        if (!keepSwitch && m_phase != 4) {
            m_flowers = false;
        }
    }

    const CMD_S_GameEndInfo& m_info;
    const CMD_S_GameEndInfoEx& m_ex;
    uint8_t m_magic;
    uint8_t m_substitute;
    ReplayOutcome m_out;
    int m_d = 0;
    int m_o = 0;
    int m_phase = 0;
    int m_lastKind = 0;
    bool m_flowers = false;
};

}  // namespace

ReplayOutcome replayRecords(const CMD_S_GameEndInfo& info, const CMD_S_GameEndInfoEx& infoEx, uint8_t magic,
                            bool whiteSubstitute) {
    return Stepper(info, infoEx, magic, whiteSubstitute).run();
}
