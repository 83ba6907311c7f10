/*
 * Checks general rules of sorting, removing and converting tiles on many random hands instead of
 * hand-picked ones. RandomHands draws from the tile list that allTiles builds once, and each test
 * compares the result with a simpler model, usually a sorted copy or a saved table. Seeds are
 * fixed per test, so a reported hand number can be reached again by running the same test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mahjong/CGameLogic.h"
#include "support/TileHands.h"

namespace {

using OZMJ::CGameLogic;
using OZMJ::kMaxIndex;
using tiles::List;
using tiles::Table;

constexpr int kHands = 2000;

// Every tile of the game, flowers and the front mark included, so that the
// front groups are exercised too.
const List& allTiles() {
    // Built on the first call and shared afterwards. The front mark is added by hand because
    // IsValidCard does not accept it.
    static const List tiles = [] {
        List all;
        CGameLogic logic;
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int value = 0; value < 256; ++value) {
            if (logic.IsValidCard(static_cast<uint8_t>(value))) {
                all.push_back(static_cast<uint8_t>(value));
            }
        }
        all.push_back(OZMJ::kFrontMarkCard);
        return all;
    }();
    return tiles;
}

// Random hands of 1 to 14 tiles, no kind more than four times.
class RandomHands {
public:
    // The engine gives the same numbers for a seed everywhere, but the standard leaves the
    // distributions' algorithm open, so another standard library may produce other hands from the
    // same seed.
    explicit RandomHands(unsigned seed) : m_random(seed) {}

    List next() {
        std::uniform_int_distribution<int> size(1, OZMJ::kMaxHandCount);
        std::uniform_int_distribution<size_t> pick(0, allTiles().size() - 1);
        List hand;
        int wanted = size(m_random);
        // A fifth copy of a tile is thrown away and drawn again, so the hand always reaches the
        // wanted size. This ends because there are far more kinds than a hand of 14 can use up.
        while (static_cast<int>(hand.size()) < wanted) {
            uint8_t tile = allTiles()[pick(m_random)];
            if (std::count(hand.begin(), hand.end(), tile) < 4) {
                hand.push_back(tile);
            }
        }
        return hand;
    }

    uint8_t anyTile() {
        return allTiles()[std::uniform_int_distribution<size_t>(0, allTiles().size() - 1)(m_random)];
    }

private:
    std::mt19937 m_random;
};

// The list is taken by value, so the caller's order survives and can still be checked afterwards.
List sortedCopy(List list) {
    std::sort(list.begin(), list.end());
    return list;
}

TEST(TileProperties, SortingIsAPermutationWithTheFrontGroupFirst) {
    CGameLogic logic;
    RandomHands hands(1);
    for (int n = 0; n < kHands; ++n) {
        List hand = hands.next();
        uint8_t front = hands.anyTile();
        // Even hands are sorted with the white dragon as substitute and odd hands with none, which
        // covers both modes in one loop.
        uint8_t substitute = n % 2 == 0 ? OZMJ::kWhiteDragon : OZMJ::kNoCard;
        List sorted = hand;
        ASSERT_TRUE(
            logic.SortCardList(sorted.data(), static_cast<uint8_t>(sorted.size()), front, 0, substitute));
        // Checked before the order, since a sort that lost or doubled a tile could still look
        // ordered.
        ASSERT_EQ(sortedCopy(sorted), sortedCopy(hand)) << "hand " << n;

        // Model of the front group. If the front tile is a flower, its whole set of four belongs:
        // 0x43 gives (0x43-0x41)/4 = 0, so 0x41 to 0x44 count, while 0x46 gives 1 and selects 0x45
        // to 0x48. Otherwise only the front tile itself counts. The front mark belongs in either
        // case.
        auto inFront = [&](uint8_t tile) {
            bool flowerGroup = front >= 0x41 && front <= 0x48;
            bool sameGroup = flowerGroup
                                 ? tile >= 0x41 && tile <= 0x48 && (tile - 0x41) / 4 == (front - 0x41) / 4
                                 : tile == front;
            return sameGroup || tile == OZMJ::kFrontMarkCard;
        };
        // The substitute is ordered as if it were the front tile: with front 0x15, a white dragon
        // sorts between 0x14 and 0x16. When the substitute is kNoCard, no tile of a hand matches
        // it and tiles sort by their own code.
        auto key = [&](uint8_t tile) { return tile == substitute ? front : tile; };
        // This is the end of the leading front group. No group member may appear after it, and the
        // remainder must ascend by key; tiles with equal keys may stand in either order.
        auto rest = std::find_if_not(sorted.begin(), sorted.end(), inFront);
        ASSERT_TRUE(std::none_of(rest, sorted.end(), inFront)) << "hand " << n;
        ASSERT_TRUE(std::is_sorted(rest, sorted.end(), [&](uint8_t a, uint8_t b) { return key(a) < key(b); }))
            << "hand " << n;
    }
}

TEST(TileProperties, RemovingAndAddingBackRestoresTheCountTable) {
    CGameLogic logic;
    RandomHands hands(2);
    for (int n = 0; n < kHands; ++n) {
        List hand = hands.next();
        Table table;
        logic.SwitchToCardIndex(hand.data(), static_cast<uint8_t>(hand.size()), table.data());
        const Table before = table;

        // Some of the hand's own tiles, in hand order.
        List taken;
        // The step is 1, 2 or 3 depending on n, so the loop takes the whole hand, every second
        // tile or every third.
        for (size_t i = 0; i < hand.size(); i += 1 + n % 3) {
            taken.push_back(hand[i]);
        }
        // The front mark has no index and was never counted into the table. A selection containing
        // it must therefore be refused as a whole.
        bool allIndexed = std::all_of(taken.begin(), taken.end(), [&](uint8_t tile) {
            return logic.SwitchToCardIndex(tile) < kMaxIndex;
        });
        ASSERT_EQ(logic.RemoveCard(table.data(), taken.data(), static_cast<uint8_t>(taken.size())),
                  allIndexed);
        if (allIndexed) {
            ASSERT_EQ(logic.GetCardCount(table.data()),
                      logic.GetCardCount(before.data()) - int(taken.size()));
            for (uint8_t tile : taken) {
                ++table[logic.SwitchToCardIndex(tile)];
            }
        }
        // Reached on both paths: after adding the tiles back, or straight after a refusal, where
        // it proves that nothing was taken out.
        ASSERT_EQ(table, before) << "hand " << n;

        // The list side: removing the same tiles leaves the rest in order.
        List list = hand;
        // Removal from a list compares tile codes and needs no index, so it succeeds even when the
        // table refused the front mark.
        ASSERT_TRUE(logic.RemoveValueCard(list.data(), static_cast<uint8_t>(list.size()), taken.data(),
                                          static_cast<uint8_t>(taken.size())));
        // Only the first hand.size() - taken.size() entries are still tiles; the slots behind them
        // were freed by the call.
        List rest(list.begin(), list.begin() + (hand.size() - taken.size()));
        rest.insert(rest.end(), taken.begin(), taken.end());
        ASSERT_EQ(sortedCopy(rest), sortedCopy(hand)) << "hand " << n;
    }
}

TEST(TileProperties, IndexAndTileConversionsRoundTrip) {
    CGameLogic logic;
    for (uint8_t index = 0; index < kMaxIndex; ++index) {
        // This holds for the indices of the two honour holes as well, because neither conversion
        // filters them out.
        EXPECT_EQ(logic.SwitchToCardIndex(logic.SwitchToCardData(index)), index);
    }
    for (int value = 0; value < 256; ++value) {
        uint8_t tile = static_cast<uint8_t>(value);
        if (logic.IsValidCard(tile)) {
            EXPECT_EQ(logic.SwitchToCardData(logic.SwitchToCardIndex(tile)), tile);
        } else if (logic.SwitchToCardIndex(tile) < kMaxIndex) {
            // Only the two honour holes have an index without being a tile.
            EXPECT_TRUE(tile == 0x38 || tile == 0x39) << std::hex << value;
        }
    }

    RandomHands hands(3);
    for (int n = 0; n < kHands; ++n) {
        List hand = hands.next();
        Table table;
        uint8_t counted =
            logic.SwitchToCardIndex(hand.data(), static_cast<uint8_t>(hand.size()), table.data());
        uint8_t out[OZMJ::kMaxHandCount] = {};
        uint8_t written = logic.SwitchToCardData(table.data(), out, sizeof(out));
        ASSERT_EQ(written, counted);
        List indexed;
        // The front mark is dropped from the model since the table cannot hold it. With no magic
        // tile set, index order equals ascending tile code, so a plain sort predicts the output.
        std::copy_if(hand.begin(), hand.end(), std::back_inserter(indexed),
                     [&](uint8_t tile) { return logic.SwitchToCardIndex(tile) < kMaxIndex; });
        ASSERT_EQ(List(out, out + written), sortedCopy(indexed)) << "hand " << n;
    }
}

}  // namespace
