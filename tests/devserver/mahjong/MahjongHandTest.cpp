// Whole hands played by bots: message sizes and order as the table reads
// them, zero-sum scores, every tile accounted for, end records that the
// replay's step rules turn into the final hands, and refused moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "HandPlay.h"
#include "RecordReplay.h"

using namespace devserver::mahjong;

namespace {

// The exact byte count of each message by its sub number. The lookup uses at(), so a sub that is
// not listed here throws instead of passing unchecked.
const std::map<uint16_t, size_t> kSizes = {
    {kSubGameStart, 71},      {kSubOutCard, 3},    {kSubSendCard, 7},   {kSubOperateNotify, 4},
    {kSubOperateResult, 6},   {kSubGameEnd, 353},  {kSubUserChiHu, 15}, {kSubGameEndInfo, 376},
    {kSubGameEndInfoEx, 600}, {kSubSetCaiShen, 7}, {kSubBuHua, 35},     {kSubFeiCangYin, 12}};

// The table and the generator are declared before the hand that is built on them, so they are
// constructed first and destroyed last.
struct PlayedHand {
    RecordingTable table;
    Rand48 random;
    std::unique_ptr<MahjongHand> hand;
    bool ended = false;

    // Plays the whole hand inside the constructor; a test then only reads what was recorded, after
    // checking ended.
    PlayedHand(uint64_t state, int banker) : random(state) {
        HandSetup setup;
        setup.banker = banker;
        hand = std::make_unique<MahjongHand>(random, setup, table);
        hand->start();
        ended = playWithBots(*hand);
    }
};

TEST(MahjongHandTest, TwoHundredBotHandsKeepTheRulesOfTheTable) {
    Rand48 seeds = Rand48::fromSeed(2024);
    int wins = 0;
    int draws = 0;
    for (int n = 0; n < 200; ++n) {
        // Each number has 31 bits, so shifting the second by 31 puts it above the first without
        // overlap; the widening to 64 bits has to come before the shift. The n % 4 makes each
        // chair the banker in 50 of the 200 hands.
        PlayedHand played(seeds.next() | uint64_t{seeds.next()} << 31, n % 4);
        const MahjongHand& hand = *played.hand;
        ASSERT_TRUE(played.ended) << "hand " << n;
        EXPECT_EQ(hand.tileCount(), kWallSize) << "hand " << n;
        const HandResult& result = hand.result();
        int64_t sum = 0;
        for (int64_t s : result.scores) {
            sum += s;
        }
        EXPECT_EQ(sum, 0) << "hand " << n;
        (result.drawn ? draws : wins)++;

        for (int chair = 0; chair < kChairs; ++chair) {
            std::vector<SentMessage> mine = played.table.to(chair);
            for (const SentMessage& m : mine) {
                // Stops the test on a wrong size, because the checks below read bytes at fixed
                // offsets.
                ASSERT_EQ(m.bytes.size(), kSizes.at(m.sub)) << "sub " << m.sub;
            }
            // The checks for a won hand reach back to last - 5, which needs at least five
            // messages.
            ASSERT_GE(mine.size(), 5u);
            EXPECT_EQ(mine[0].sub, kSubSetCaiShen);
            EXPECT_EQ(mine[1].sub, kSubGameStart);
            // The number of flower messages depends on the deal, so the first draw is looked for
            // after however many there are.
            size_t k = 2;
            while (mine[k].sub == kSubBuHua) {
                ++k;
            }
            EXPECT_EQ(mine[k].sub, kSubSendCard) << "the banker's 14th tile after the flowers";
            size_t last = mine.size();
            EXPECT_EQ(mine[last - 3].sub, kSubGameEnd);
            EXPECT_EQ(mine[last - 2].sub, kSubGameEndInfo);
            EXPECT_EQ(mine[last - 1].sub, kSubGameEndInfoEx);
            if (!result.drawn) {
                EXPECT_EQ(mine[last - 5].sub, kSubUserChiHu);
                EXPECT_EQ(mine[last - 4].sub, kSubFeiCangYin);
            }
            // Nobody sees another chair's drawn tile.
            for (const SentMessage& m : mine) {
                // Byte 3 is compared with the receiving chair and byte 0 holds the tile. Flowers
                // may be shown to everyone; any other tile drawn by someone else must arrive as
                // kHiddenTile.
                if (m.sub == kSubSendCard && m.bytes[3] != chair) {
                    EXPECT_TRUE(m.bytes[0] == MahjongHand::kHiddenTile || isFlower(m.bytes[0]));
                }
            }
        }

        ReplayOutcome replay =
            replayRecords(result.info, result.infoEx, hand.magic(), hand.rule().whiteSubstitute);
        ASSERT_TRUE(replay.finished) << "hand " << n;
        for (int chair = 0; chair < kChairs; ++chair) {
            CountTable expected{};
            // Only the first cbCardCount entries are read. Comparing counts rather than lists
            // keeps the order of the tiles out of the check.
            for (int i = 0; i < result.end.cbCardCount[chair]; ++i) {
                expected[indexOf(result.end.cbCardData[chair][i])]++;
            }
            EXPECT_EQ(replay.seats[chair].held, expected) << "hand " << n << " chair " << chair;
            // Must hold before the loop below, which uses the replay's weave index on the game
            // end's array.
            ASSERT_EQ(replay.seats[chair].weaves.size(), result.end.cbWeaveCount[chair]) << "hand " << n;
            for (size_t w = 0; w < replay.seats[chair].weaves.size(); ++w) {
                EXPECT_EQ(replay.seats[chair].weaves[w].cbWeaveKind,
                          result.end.WeaveItemArray[chair][w].cbWeaveKind);
                EXPECT_EQ(replay.seats[chair].weaves[w].cbCenterCard,
                          result.end.WeaveItemArray[chair][w].cbCenterCard);
            }
        }
        // A drawn hand has no winner to compare; the replay leaves its own at -1.
        if (!result.drawn) {
            EXPECT_EQ(replay.winner, result.winner) << "hand " << n;
        }
    }
    EXPECT_GT(wins, 20) << "bots that never win are not playing";
    EXPECT_GT(draws + wins, 0);
}

TEST(MahjongHandTest, TheSameGeneratorStateSendsTheSameHand) {
    PlayedHand a(0xABCDEF, 1);
    PlayedHand b(0xABCDEF, 1);
    PlayedHand c(0xABCDF0, 1);
    ASSERT_EQ(a.table.sent.size(), b.table.sent.size());
    for (size_t i = 0; i < a.table.sent.size(); ++i) {
        ASSERT_EQ(a.table.sent[i].bytes, b.table.sent[i].bytes) << "message " << i;
    }
    // The neighbouring state counts as another hand when either the first recorded draw or the
    // number of messages differs; the check fails only if both agree.
    EXPECT_NE(a.hand->result().info.cbSendCard[0] == c.hand->result().info.cbSendCard[0] &&
                  a.table.sent.size() == c.table.sent.size(),
              true)
        << "another state deals another hand";
}

TEST(MahjongHandTest, MovesNotLegalNowAreRefusedAndChangeNothing) {
    RecordingTable table;
    Rand48 random(77);
    HandSetup setup;
    MahjongHand hand(random, setup, table);
    hand.start();
    ASSERT_EQ(hand.phase(), HandPhase::Discard);
    int current = hand.currentChair();
    int other = nextChair(current);
    size_t before = table.sent.size();
    // A tile the other chair really holds, so the refusal below can come only from the turn.
    Tile held = Bot::discardOf(hand.seat(other).held, hand.magic());
    EXPECT_FALSE(hand.discard(other, held)) << "out of turn";
    // A copy taken before the refused moves, compared with the seat again at the end.
    CountTable own = hand.seat(current).held;
    Tile absent = 0;
    // A hand of 14 tiles cannot cover every playable kind, so the loop finds a real tile with a
    // count of 0.
    for (int i = 0; i < kPlayableKinds && absent == 0; ++i) {
        if (own[i] == 0) {
            absent = tileOf(i);
        }
    }
    EXPECT_FALSE(hand.discard(current, absent)) << "a tile not held";
    // The rank is 10, past the 9 of a suit. By a formula like indexOfTile in RecordReplay.cpp it
    // would share index 9 with 0x11, so it must be refused as a tile and not merely looked up.
    EXPECT_FALSE(hand.discard(current, 0x0A)) << "not a tile";
    EXPECT_FALSE(hand.operate(other, kPeng, 0)) << "no offer made";
    // The deal may already offer the current chair something, so the win is tried only when there
    // is no offer at all.
    if (hand.offerTo(current) == 0) {
        EXPECT_FALSE(hand.operate(current, kHu, 0)) << "no win offered";
    }
    EXPECT_EQ(table.sent.size(), before);
    EXPECT_EQ(hand.seat(current).held, own);
    EXPECT_EQ(hand.phase(), HandPhase::Discard);
}

// A wall laid out so that chair 0 (the banker) discards a 0x05 that chair 3
// may chi, chair 2 may peng and chair 1 may win with.
Wall priorityWall() {
    // Thirteen tiles each go to chairs 0, 3, 2 and 1, the order of play, then one more to the
    // banker. Chair 3 can put 0x05 after 0x03 and 0x04, chair 2 has a pair of it, and chair 1
    // needs it before 0x06 and 0x07 beside three triplets and a pair.
    std::vector<Tile> tiles;
    auto add = [&tiles](std::initializer_list<Tile> list) { tiles.insert(tiles.end(), list); };
    add({0x05, 0x11, 0x11, 0x11, 0x12, 0x12, 0x12, 0x13, 0x13, 0x13, 0x14, 0x14, 0x31});  // chair 0
    add({0x03, 0x04, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x33, 0x33});  // chair 3
    add({0x05, 0x05, 0x15, 0x16, 0x17, 0x18, 0x19, 0x32, 0x32, 0x34, 0x34, 0x35, 0x36});  // chair 2
    add({0x06, 0x07, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x08, 0x08, 0x08, 0x09, 0x09});  // chair 1
    add({0x31});                                                                          // the banker's 14th
    // Fills up to one short of the full size, so the tile added after the loop is the last. Later
    // draws are thus 0x36, far more copies than a real set has.
    while (tiles.size() < kWallSize - 1) {
        tiles.push_back(0x36);
    }
    tiles.push_back(0x29);  // turned as the magic tile
    return Wall(tiles);
}

struct PriorityCase {
    const char* name;
    bool winnerPasses;
    bool pengPasses;
    uint16_t operateChair;
    uint8_t code;
};

class ClaimPriorityTest : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(ClaimPriorityTest, TheHighestAnswerTakesTheDiscard) {
    const PriorityCase& c = GetParam();
    RecordingTable table;
    Rand48 random(1);
    HandSetup setup;
    MahjongHand hand(random, setup, table, priorityWall());
    hand.start();
    ASSERT_TRUE(hand.discard(0, 0x05));
    ASSERT_EQ(hand.phase(), HandPhase::Claims);
    // An offer is a set of bits and may hold more than the one looked for, hence the masks.
    EXPECT_EQ(hand.offerTo(1) & kHu, kHu);
    EXPECT_EQ(hand.offerTo(2) & kPeng, kPeng);
    EXPECT_EQ(hand.offerTo(3) & kChiRight, kChiRight);
    // Chair 1 holds 0x06 and 0x07 and could form the run, so only its place in the order rules
    // this out.
    EXPECT_EQ(hand.offerTo(1) & kChiAny, 0) << "chi only for the next chair";
    // The answers arrive from the weakest claim to the strongest. A hand that acted on the first
    // answer would give the tile to chair 3 in every row.
    ASSERT_TRUE(hand.operate(3, kChiRight, 0));
    ASSERT_TRUE(hand.operate(2, c.pengPasses ? 0 : kPeng, 0));
    ASSERT_TRUE(hand.operate(1, c.winnerPasses ? 0 : kHu, 0));
    // Searches from the end, because a win is followed by the end records and a claim may be
    // followed by other messages.
    auto result = std::find_if(table.sent.rbegin(), table.sent.rend(), [](const SentMessage& m) {
        return m.sub == kSubOperateResult || m.sub == kSubUserChiHu;
    });
    ASSERT_NE(result, table.sent.rend());
    // The chair is the first two bytes, low byte first.
    uint16_t chair = static_cast<uint16_t>(result->bytes[0] | result->bytes[1] << 8);
    EXPECT_EQ(chair, c.operateChair);
    // Byte 4 carries the code of a claim; a win has its own message, so there the message type is
    // the evidence.
    if (result->sub == kSubOperateResult) {
        EXPECT_EQ(result->bytes[4], c.code);
    } else {
        EXPECT_EQ(c.code, kHu);
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, ClaimPriorityTest,
                         ::testing::Values(PriorityCase{"WinBeatsPengAndChi", false, false, 1, kHu},
                                           PriorityCase{"PengBeatsChi", true, false, 2, kPeng},
                                           PriorityCase{"ChiWhenTheOthersPass", true, true, 3, kChiRight}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
