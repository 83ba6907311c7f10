/*
 * Checks the per-user room history kept in a settings store as a ring of 50 positions. The stored
 * count keeps growing, and an entry's position is the count before it was added, modulo 50. Tests
 * set the count directly, add rooms through the cache and read the keys back.
 */
#include "plaza/PrivateRecordCache.h"

#include <gtest/gtest.h>

#include "engine/services/SettingsStore.h"
#include "support/TempDir.h"

namespace {

constexpr uint32_t kUser = 4242;

// A real settings file of its own.
class PrivateRecordCacheTest : public ::testing::Test {
protected:
    TempDir dir;
    eng::SettingsStore store{dir / "settings.db"};
    PrivateRecordCache cache{store};

    int count() const { return store.getInt(PrivateRecordCache::listKey(kUser), 0); }
    uint32_t timeAt(int position) const {
        return static_cast<uint32_t>(store.getInt(PrivateRecordCache::timeKey(kUser, position), 0));
    }
};

TEST_F(PrivateRecordCacheTest, AnEmptyListStoresNothing) {
    // With a count of zero the room is refused, so a list must already exist before rooms can be
    // added.
    EXPECT_FALSE(cache.addRoomHistory(kUser, 1766000000, 7));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(cache.newestPosition(kUser), -1);
}

TEST_F(PrivateRecordCacheTest, TheSameRoomTwiceGivesOneEntry) {
    // Starting from 3, the new room takes position 3 and the count becomes 4.
    store.setInt(PrivateRecordCache::listKey(kUser), 3);
    EXPECT_TRUE(cache.addRoomHistory(kUser, 1766000000, 7));
    EXPECT_FALSE(cache.addRoomHistory(kUser, 1766000000, 7)) << "the room's information after the next hand";
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(timeAt(3), 1766000000u);
    EXPECT_EQ(store.getInt(PrivateRecordCache::creatorKey(kUser, 3), 0), 7);
    EXPECT_EQ(cache.newestPosition(kUser), 3);
}

TEST_F(PrivateRecordCacheTest, TheRingWrapsAtFifty) {
    // The first room goes to position 49 and makes the count 50; the second goes to 50 % 50 = 0.
    store.setInt(PrivateRecordCache::listKey(kUser), 49);
    ASSERT_TRUE(cache.addRoomHistory(kUser, 1000, 1));
    ASSERT_TRUE(cache.addRoomHistory(kUser, 2000, 2));
    EXPECT_EQ(count(), 51);
    EXPECT_EQ(timeAt(49), 1000u);
    EXPECT_EQ(timeAt(0), 2000u) << "the 51st entry takes position 0";
    EXPECT_EQ(cache.newestPosition(kUser), 0);
}

}  // namespace
