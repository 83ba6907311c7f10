// The bots' discard choice: the least useful tile goes, the magic tile stays.
#include <gtest/gtest.h>

#include "devserver/mahjong/Bot.h"

using namespace devserver::mahjong;

namespace {

struct DiscardCase {
    const char* name;
    std::vector<Tile> held;
    Tile magic;
    Tile expected;
};

class BotDiscardTest : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(BotDiscardTest, LetsGoOfTheLeastUsefulTile) {
    const DiscardCase& c = GetParam();
    CountTable held{};
    for (Tile t : c.held) {
        // Duplicates add up at one index, and the order in which a row lists its tiles is lost.
        held[indexOf(t)]++;
    }
    EXPECT_EQ(Bot::discardOf(held, c.magic), c.expected);
}

// In the first two rows a run and a pair are complete, so the choice falls among the loose tiles:
// 0x33 goes before the neighbours 0x27 and 0x28, and 0x19 before 0x25. In the third only the magic
// 0x31 lies outside the run, so 0x11 has to leave the run.
INSTANTIATE_TEST_SUITE_P(
    Discards, BotDiscardTest,
    ::testing::Values(
        DiscardCase{"IsolatedHonourFirst", {0x01, 0x02, 0x03, 0x15, 0x15, 0x27, 0x28, 0x33}, 0, 0x33},
        DiscardCase{"LooseTerminalBeforeAMiddleTile", {0x01, 0x02, 0x03, 0x15, 0x15, 0x19, 0x25}, 0, 0x19},
        DiscardCase{"KeepsTheMagicTileEvenWhenIsolated", {0x11, 0x12, 0x13, 0x31}, 0x31, 0x11},
        DiscardCase{"KeepsPairsOverASingle", {0x33, 0x33, 0x34, 0x34, 0x35}, 0, 0x35}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
