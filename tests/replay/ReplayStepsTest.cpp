/*
 * Checks the order in which ReplaySteps turns a finished hand's records into steps. RecordBuilder
 * fills the draw and discard arrays, play() runs the steps to the end and writes each as a short
 * line, and the tests compare those lines. Draws and discards are stored apart, so the expected
 * lines show how the two are woven together again. Tiles and action codes are printed in hex,
 * chairs in decimal.
 */
#include "replay/ReplaySteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mahjong/ActionFlags.h"

namespace {

using Kind = ReplaySteps::Kind;

// A hand's end records, entry by entry.
struct RecordBuilder {
    HandRecord::Contents c;
    int draws = 0, discards = 0;

    // With action 255 the entry is a flower replacement: actionTile is the flower laid down and
    // tile the one drawn for it.
    RecordBuilder& drawn(uint8_t chair, uint8_t tile, uint8_t action = 0, uint8_t actionTile = 0) {
        c.endInfo.cbSendCardData[draws] = tile;
        c.endInfo.cbSendCardUser[draws] = chair;
        c.endInfoEx.cbSendCardAction[draws] = action;
        c.endInfoEx.cbSendActionCard[draws] = actionTile;
        ++draws;
        return *this;
    }
    // A claim is stored with the discard it was made on: code is the action and opChair the chair
    // that made it.
    RecordBuilder& discarded(uint8_t chair, uint8_t tile, uint8_t code = 0, uint8_t opChair = 0) {
        c.endInfoEx.cbOutCardData[discards] = tile;
        c.endInfoEx.cbOutCardUser[discards] = chair;
        c.endInfoEx.cbOperateCode[discards] = code;
        c.endInfoEx.cbOperateUser[discards] = opChair;
        ++discards;
        return *this;
    }
};

// Every step until the end, one line each.
std::vector<std::string> play(const HandRecord::Contents& c, int limit = 500) {
    ReplaySteps steps(c);
    std::vector<std::string> lines;
    for (int i = 0; i < limit; ++i) {
        ReplaySteps::Step s = steps.next();
        // Just fits the longest flower line: "buhua 1 n14" has 11 characters, 14 pairs of 6 make
        // 84, and the terminator brings it to 96.
        char line[96];
        switch (s.kind) {
            case Kind::SendCard:
                std::snprintf(line, sizeof line, "draw %d %02x", s.sendCard.wCurrentUser,
                              s.sendCard.cbCardData);
                break;
            case Kind::OutCard:
                std::snprintf(line, sizeof line, "out %d %02x", s.outCard.wOutCardUser,
                              s.outCard.cbOutCardData);
                break;
            case Kind::OperateResult:
                std::snprintf(line, sizeof line, "op %d %d %02x %02x", s.operateResult.wOperateUser,
                              s.operateResult.wProvideUser, s.operateResult.cbOperateCode,
                              s.operateResult.cbOperateCard);
                break;
            case Kind::ChiHu:
                std::snprintf(line, sizeof line, "hu %d %d %02x", s.chiHu.wChiHuUser, s.chiHu.wProviderUser,
                              s.chiHu.cbChiHuCard);
                break;
            case Kind::BuHua: {
                std::string flowers;
                // The list ends at the first zero tile or after 14 entries, whichever comes first.
                for (int f = 0; f < 14 && s.buHua.cbFlowerCard[f]; ++f) {
                    char part[12];
                    std::snprintf(part, sizeof part, " %02x>%02x", s.buHua.cbFlowerCard[f],
                                  s.buHua.cbReplaceCard[f]);
                    flowers += part;
                }
                std::snprintf(line, sizeof line, "buhua %d n%d%s", s.buHua.wChairID, s.buHua.cbFlowerCount,
                              flowers.c_str());
                break;
            }
            case Kind::End:
                // Returns here, because line has not been filled for this kind.
                lines.push_back("end");
                return lines;
        }
        lines.emplace_back(line);
    }
    lines.push_back("(no end)");
    return lines;
}

using Lines = std::vector<std::string>;

TEST(ReplaySteps, DrawsAndDiscardsAlternateUntilASelfDrawnWin) {
    RecordBuilder r;
    // The win is marked on the draw itself, so winner and provider are both chair 2.
    r.drawn(0, 0x11).discarded(0, 0x11).drawn(3, 0x12).discarded(3, 0x12).drawn(2, 0x13, ActionHu);
    EXPECT_EQ(play(r.c),
              (Lines{"draw 0 11", "out 0 11", "draw 3 12", "out 3 12", "draw 2 13", "hu 2 2 13", "end"}));
}

TEST(ReplaySteps, ThreeFlowersOfTheChairThatDrewLastAreOneReplacement) {
    RecordBuilder r;
    // Two flowers counted at the start plus the three replaced here give the n5 in the expected
    // line.
    r.c.gameStart.cbFlowerCount[1] = 2;
    r.drawn(1, 0x11)
        .drawn(1, 0x21, 255, 0x41)
        .drawn(1, 0x22, 255, 0x42)
        .drawn(1, 0x23, 255, 0x43)
        .drawn(1, 0)  // the empty entry after the run is skipped
        .drawn(0, 0x31)
        .discarded(1, 0x11)
        .discarded(0, 0x31);
    // After the last discard the next draw entry is unfilled and still comes out as "draw 0 00";
    // it is the missing discard after it that ends the hand.
    EXPECT_EQ(play(r.c), (Lines{"draw 1 11", "buhua 1 n5 41>21 42>22 43>23", "out 1 11", "draw 0 31",
                                "out 0 31", "draw 0 00", "end"}));
}

TEST(ReplaySteps, APengOnADiscardIsFollowedByTheOperatorsDiscard) {
    RecordBuilder r;
    // After the peng, chair 2 discards without drawing, so its stored draw 07 comes out only after
    // the discard 09.
    r.drawn(0, 0x05).discarded(0, 0x05, ActionPeng, 2).drawn(2, 0x07).discarded(2, 0x09);
    EXPECT_EQ(play(r.c), (Lines{"draw 0 05", "out 0 05", "op 2 0 08 05", "out 2 09", "draw 2 07", "end"}));
}

TEST(ReplaySteps, AGangOnADiscardDrawsItsReplacement) {
    RecordBuilder r;
    // Unlike a peng, a gang is followed by a draw: chair 1 takes 33 before it discards.
    r.drawn(0, 0x05).discarded(0, 0x05, ActionGang, 1).drawn(1, 0x33).discarded(1, 0x33);
    EXPECT_EQ(play(r.c),
              (Lines{"draw 0 05", "out 0 05", "op 1 0 10 05", "draw 1 33", "out 1 33", "draw 0 00", "end"}));
}

TEST(ReplaySteps, AGangFromTheHandDrawsItsReplacement) {
    RecordBuilder r;
    // The gang is marked on the draw, so operator and provider are both chair 3, and the next draw
    // entry is its replacement.
    r.drawn(3, 0x15, ActionGang, 0x15).drawn(3, 0x16).discarded(3, 0x16);
    EXPECT_EQ(play(r.c), (Lines{"draw 3 15", "op 3 3 10 15", "draw 3 16", "out 3 16", "draw 0 00", "end"}));
}

TEST(ReplaySteps, AWinOnADiscardNamesTheDiscarderAsProvider) {
    RecordBuilder r;
    // The winning tile is the discarded 02, not the 01 drawn before it.
    r.drawn(0, 0x01).discarded(0, 0x02, ActionHu, 3);
    EXPECT_EQ(play(r.c), (Lines{"draw 0 01", "out 0 02", "hu 3 0 02", "end"}));
}

TEST(ReplaySteps, NothingLeftToDiscardEndsTheHand) {
    RecordBuilder r;
    r.drawn(0, 0x01);
    EXPECT_EQ(play(r.c), (Lines{"draw 0 01", "end"}));
}

TEST(ReplaySteps, NoStepReadsPastTheLastEntry) {
    RecordBuilder r;
    // Fills both arrays completely, so there is no unfilled entry to stop at.
    for (int i = 0; i < kReplayEntries; ++i) {
        r.drawn(uint8_t(i % 4), 0x11).discarded(uint8_t(i % 4), 0x11);
    }
    Lines lines = play(r.c, 1000);
    EXPECT_EQ(lines.back(), "end");
    // No "draw 0 00" comes before the end here, since a further draw entry would lie outside the
    // array.
    EXPECT_EQ(lines.size(), 201u) << "100 draws, 100 discards, then the end";
    ReplaySteps steps(r.c);
    while (steps.next().kind != Kind::End) {
    }
    EXPECT_EQ(steps.next().kind, Kind::End) << "and it stays ended";
    EXPECT_EQ(steps.phase(), ReplaySteps::kFinished);
}

}  // namespace
