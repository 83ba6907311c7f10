/*
 * Checks how room records and game details are written to and read from a datastream, and how a
 * hand's text becomes tiles. One StreamValue method serves both directions, with true for writing
 * and false for reading, so most tests write a value, read it into a fresh one and compare. Others
 * build the stream by hand or cut it short, to fix the byte layout and the handling of missing
 * data. Lists start with a four-byte count, which the reader does not take at its word.
 */
#include "plaza/PrivateRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

tagPrivatePaiPanRecordOne sampleRoom(int seed) {
    tagPrivatePaiPanRecordOne room;
    for (int chair = 0; chair < 4; ++chair) {
        // The two leading bytes lie outside ASCII, so the names show that text passes through the
        // stream byte for byte. With seed 1, chair 2 gets a name ending in 12 and the user id
        // 1012.
        room.kNickName[chair] = "\xD5\xC5" + std::to_string(seed * 10 + chair);
        room.dwUserID[chair] = static_cast<uint32_t>(1000 + seed * 10 + chair);
        // The last chair has an empty score, so an empty string in the middle of the record is
        // covered too.
        room.kScores[chair] = chair == 3 ? "" : "3|-1|" + std::to_string(chair);
    }
    room.iRecordID = 1700000000LL + seed;
    room.dwDetailValue = 1000u + static_cast<uint32_t>(seed);
    room.dwRoomNum = 120000u + static_cast<uint32_t>(seed);
    room.kGameTimes = "1700000001|1700000200|1700000400";
    room.kDate = {2026, 12, 3, 23, 8, 30, 15, 999};
    return room;
}

TEST(PrivateRecordsTest, RoomRecordListRoundTripsIncludingTheDate) {
    tagPrivatePaiPanRecordOneList written;
    written.kList = {sampleRoom(1), sampleRoom(2)};
    datastream stream;
    written.StreamValue(stream, true);

    tagPrivatePaiPanRecordOneList read;
    read.StreamValue(stream, false);
    ASSERT_EQ(read.kList.size(), 2u);
    EXPECT_EQ(read.kList[0], written.kList[0]);
    EXPECT_EQ(read.kList[1], written.kList[1]);
    // Bytes left over would shift whatever follows in the stream, even if the records themselves
    // compared equal.
    EXPECT_TRUE(stream.empty()) << "the reader takes exactly what the writer wrote";
}

TEST(PrivateRecordsTest, RoomRecordFollowsTheStreamLayoutOfItsAnswer) {
    tagPrivatePaiPanRecordOne room = sampleRoom(3);
    datastream written;
    room.StreamValue(written, true);
    datastream expected;
    // The layout is not simply grouped by chair: the four names come first, then the record id,
    // detail value and room number, and only then the user id and score of each chair in turn. A
    // round trip alone would not notice a changed order, because writer and reader would change
    // together.
    for (const std::string& name : room.kNickName) {
        expected.pushValue(name);
    }
    expected.pushValue(static_cast<long long>(room.iRecordID))
        .pushValue(room.dwDetailValue)
        .pushValue(room.dwRoomNum);
    for (int chair = 0; chair < 4; ++chair) {
        expected.pushValue(room.dwUserID[chair]).pushValue(room.kScores[chair]);
    }
    expected.pushValue(room.kGameTimes);
    // The date travels as one block of eight 16-bit values, 16 bytes in the order of its fields.
    const uint16_t date[8] = {2026, 12, 3, 23, 8, 30, 15, 999};
    expected.pushValue(date, sizeof date);
    // Built from pointer and size, so zero bytes inside the streams are compared and do not end
    // the strings.
    EXPECT_EQ(std::string(written.data(), written.size()), std::string(expected.data(), expected.size()));
}

TEST(PrivateRecordsTest, StreamEndingBeforeTheDateKeepsAZeroDate) {
    tagPrivatePaiPanRecordOne room = sampleRoom(4);
    datastream full;
    room.StreamValue(full, true);
    datastream cut(full.data(), static_cast<int>(full.size()) - 5);  // the date is 16 bytes; 11 remain

    tagPrivatePaiPanRecordOne read;
    read.StreamValue(cut, false);
    // A date that is only partly there is left at zero as a whole, while the fields read before it
    // keep their values.
    EXPECT_EQ(read.kDate, tagPrivateRecordDate{});
    EXPECT_EQ(read.kGameTimes, room.kGameTimes);
    EXPECT_EQ(read.dwUserID[3], room.dwUserID[3]);
    EXPECT_EQ(read.iRecordID, room.iRecordID);
}

TEST(PrivateRecordsTest, EmptyListsRoundTrip) {
    tagPrivatePaiPanRecordOneList none;
    datastream stream;
    none.StreamValue(stream, true);
    // An empty list is nothing but its count.
    EXPECT_EQ(stream.size(), 4u);
    tagPrivatePaiPanRecordOneList read;
    read.StreamValue(stream, false);
    EXPECT_TRUE(read.kList.empty());

    datastream zero;
    zero.push(0u);
    tagPrivatePaiPanRecordList entries;
    entries.StreamValue(zero, false);
    EXPECT_TRUE(entries.kList.empty());
}

TEST(PrivateRecordsTest, CountBeyondTheStreamKeepsOnlyTheRecordsThatAreThere) {
    datastream stream;
    // The count claims over four billion records, but only one follows: an eight-byte id and a
    // four-byte creator. The reader has to stop at the end of the stream, and must not reserve
    // space by the count.
    stream.push(0xFFFFFFFFu).push(static_cast<long long>(1700000000)).push(7u);
    tagPrivatePaiPanRecordList list;
    list.StreamValue(stream, false);
    ASSERT_EQ(list.kList.size(), 1u);
    EXPECT_EQ(static_cast<int64_t>(list.kList[0].iRecordID), 1700000000);
    EXPECT_EQ(static_cast<uint32_t>(list.kList[0].dwCreateUserID), 7u);

    datastream details;
    // Two bytes are too few for a game record, so nothing is added, not even a half-filled entry.
    details.push(100000000u).push(static_cast<unsigned char>(1)).push(static_cast<unsigned char>(2));
    tagPrivatePaiJuRecordList games;
    games.StreamValue(details, false);
    EXPECT_TRUE(games.kList.empty());
}

TEST(PrivateRecordsTest, GameDetailRoundTrips) {
    tagPrivatePaiJuRecordList written;
    written.kList.resize(1);
    tagPrivatePaiJuRecord& game = written.kList[0];
    game.dwReplayKey = 1700000200;
    game.dwValue2 = 2;
    game.dwValue3 = 3;
    game.kHand[1] = "1|2";
    game.kRightsAndFlowers = "1|0|0|0|3";
    game.kGameListA = "0_1_2|0_3_1";
    game.kGameListB = "2_5";
    datastream stream;
    written.StreamValue(stream, true);
    tagPrivatePaiJuRecordList read;
    read.StreamValue(stream, false);
    ASSERT_EQ(read.kList.size(), 1u);
    EXPECT_EQ(read.kList[0].dwReplayKey, 1700000200u);
    EXPECT_EQ(read.kList[0].kHand[1], "1|2");
    // Hands that were never set must come back empty and not pick up a neighbour's text.
    EXPECT_EQ(read.kList[0].kHand[0], "");
    EXPECT_EQ(read.kList[0].kGameListB, "2_5");
}

struct HandCase {
    const char* name;
    std::string hand;
    std::vector<int> tiles;  // the first entries of the tile array
    int count;
};

class HandTilesTest : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandTilesTest, TilesSitAtTheirItemsAndCountToTheLastNonEmptyOne) {
    const HandCase& c = GetParam();
    tagPrivatePaiJuRecord game;
    game.kHand[2] = c.hand;
    // Left uninitialised on purpose of the check below: the zeros after the last tile must be
    // written by getHandTiles itself.
    unsigned char tiles[tagPrivatePaiJuRecord::kMaxHandTiles];
    // The count is the place of the last non-empty item, not the number of tiles. "17||18|||33"
    // has three tiles but counts 6, with zeros in the gaps, whereas "5|6||" counts 2 because
    // nothing follows the 6.
    EXPECT_EQ(game.getHandTiles(2, tiles), c.count);
    for (size_t i = 0; i < c.tiles.size(); ++i) {
        EXPECT_EQ(tiles[i], c.tiles[i]) << "tile " << i;
    }
    for (size_t i = c.tiles.size(); i < tagPrivatePaiJuRecord::kMaxHandTiles; ++i) {
        EXPECT_EQ(tiles[i], 0) << "tile " << i;
    }
}

// The longest case has twenty 1s followed by two 2s; the array takes 20 tiles, so both 2s are
// dropped and the count stays at 20.
INSTANTIATE_TEST_SUITE_P(
    Hands, HandTilesTest,
    ::testing::Values(HandCase{"Plain", "1|2|3", {1, 2, 3}, 3}, HandCase{"Empty", "", {}, 0},
                      HandCase{"EmptyItemsBetween", "17||18|||33", {17, 0, 18, 0, 0, 33}, 6},
                      HandCase{"TrailingEmptyItems", "5|6||", {5, 6}, 2},
                      HandCase{"LeadingEmptyItem", "|9", {0, 9}, 2},
                      HandCase{"MoreThanTwentyItems", "1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|2|2",
                               std::vector<int>(20, 1), 20}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PrivateRecordsTest, HandOfAChairOutsideTheTableIsEmpty) {
    tagPrivatePaiJuRecord game;
    // Chair 0 holds a tile, so an index wrongly brought back into range at the low end would
    // return 1 instead of 0. Chairs run from 0 to 3, which makes 4 and -1 the nearest values
    // outside.
    game.kHand[0] = "1";
    unsigned char tiles[tagPrivatePaiJuRecord::kMaxHandTiles];
    EXPECT_EQ(game.getHandTiles(4, tiles), 0);
    EXPECT_EQ(game.getHandTiles(-1, tiles), 0);
}

}  // namespace
