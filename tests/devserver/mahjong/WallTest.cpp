// The generator and the wall: the numbers of the C library's generator from
// the same state, every tile once, and the suit tiles in the deal's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "devserver/mahjong/Wall.h"

using namespace devserver::mahjong;

TEST(Rand48Test, GivesTheCLibraryGeneratorsNumbersFromTheSameSeed) {
    for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
        // The library keeps one global state, so it is seeded again for each seed, and both
        // generators then advance in step.
        srand48(seed);
        Rand48 own = Rand48::fromSeed(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(own.next(), static_cast<uint32_t>(lrand48())) << "seed " << seed << ", number " << i;
        }
    }
}

TEST(WallTest, HoldsEveryTileOfTheSetOnce) {
    Rand48 random = Rand48::fromSeed(7);
    Wall wall(random);
    std::map<Tile, int> counts;
    for (Tile tile : wall.tiles()) {
        counts[tile]++;
    }
    ASSERT_EQ(wall.tiles().size(), kWallSize);
    // 34 kinds four times and 8 flowers once make 34 * 4 + 8 = 144 tiles.
    for (auto [tile, count] : counts) {
        EXPECT_TRUE(isValidTile(tile)) << int(tile);
        EXPECT_EQ(count, isFlower(tile) ? 1 : 4) << "tile " << int(tile);
    }
    EXPECT_EQ(counts.size(), 27u + 7u + 8u);
}

TEST(WallTest, KeepsTheSuitTilesInTheOrderOfTheDealFromTheSameState) {
    // Two generators with the same state, because building the wall uses up numbers that the deal
    // must also start from.
    Rand48 forWall(0x123456789ABCULL);
    Rand48 forDeal(0x123456789ABCULL);
    Wall wall(forWall);
    std::vector<Tile> suits;
    std::copy_if(wall.tiles().begin(), wall.tiles().end(), std::back_inserter(suits), isSuit);
    EXPECT_EQ(suits, Wall::dealSuitTiles(forDeal));
}

TEST(WallTest, SameStateSameWallAndOtherStateAnotherWall) {
    Rand48 a = Rand48::fromSeed(99);
    Rand48 b = Rand48::fromSeed(99);
    Rand48 c = Rand48::fromSeed(100);
    EXPECT_EQ(Wall(a).tiles(), Wall(b).tiles());
    EXPECT_NE(Wall(a).tiles(), Wall(c).tiles());
}

TEST(WallTest, DrawsUpToTheKeptBackTailAndTurnsANonFlowerMagicTile) {
    // Of 40 tiles the last is a flower and the one before it 0x23. Turning 0x23 leaves 39, of
    // which kKeptBack cannot be drawn.
    std::vector<Tile> tiles(40, 0x11);
    tiles.back() = 0x41;
    tiles[tiles.size() - 2] = 0x23;
    Wall wall(tiles);
    EXPECT_EQ(wall.turnMagic(), 0x23) << "the flower at the end is passed over";
    EXPECT_EQ(wall.drawable(), 39 - kKeptBack);
    for (size_t i = 0; i < 39 - kKeptBack; ++i) {
        ASSERT_EQ(wall.draw(), 0x11);
    }
    // An exhausted wall answers 0, which is no tile, instead of reaching into the tail.
    EXPECT_EQ(wall.draw(), 0) << "the tail is never drawn";
    // The flower passed over is still the last tile after 0x23 was taken out from before it.
    EXPECT_EQ(wall.peekEnd()[0], 0x41);
}
