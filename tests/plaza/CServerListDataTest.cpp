/*
 * Checks the shared list of game types, kinds and servers by the events it sends to its listener
 * and by what its lookups return afterwards. The fixture makes a new list for each test and
 * attaches a recorder, which turns each callback into a short line such as "update kind 1";
 * comparing whole event lists therefore checks order as well as content. Tests clear the recorder
 * after their setup inserts so that only the step under test is compared. Online counts flow
 * upwards, from servers into their kind and from kinds into the total.
 */
#include "plaza/CServerListData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Record fields are packed: comparisons take copies, never references.
template <class T>
T value(T field) {
    return field;
}

// The genre decides which downcast is valid, so an item must report the genre that matches its
// real class. Inside items carry no id here and share one text.
std::string describe(CGameListItem* item) {
    switch (item->GetItemGenre()) {
        case ItemGenre_Type:
            return "type " + std::to_string(static_cast<CGameTypeItem*>(item)->m_GameType.wTypeID);
        case ItemGenre_Kind:
            return "kind " + std::to_string(static_cast<CGameKindItem*>(item)->m_GameKind.wKindID);
        case ItemGenre_Server:
            return "server " + std::to_string(static_cast<CGameServerItem*>(item)->m_GameServer.wServerID);
        case ItemGenre_Inside:
            break;
    }
    return "inside";
}

class ListRecorder : public IServerListDataSink {
public:
    void OnGameItemFinish() override { events.push_back("finish"); }
    void OnGameKindFinish(unsigned short kind) override {
        events.push_back("kind finish " + std::to_string(kind));
    }
    void OnGameItemUpdateFinish() override { events.push_back("update finish"); }
    void OnGameItemInsert(CGameListItem* item) override { events.push_back("insert " + describe(item)); }
    void OnGameItemUpdate(CGameListItem* item) override { events.push_back("update " + describe(item)); }
    // The text is built from the item's own record during the callback, so the item must still be
    // alive when its deletion is reported.
    void OnGameItemDelete(CGameListItem* item) override { events.push_back("delete " + describe(item)); }

    Events events;
};

tagGameKind kindRecord(unsigned short kindId, unsigned int online = 0) {
    tagGameKind kind{};
    kind.wKindID = kindId;
    // The sort id is kept apart from the kind id, 1001 for kind 1, so that mixing up the two would
    // make a lookup fail.
    kind.wSortID = static_cast<unsigned short>(kindId + 1000);
    kind.dwOnLineCount = online;
    return kind;
}

tagGameServer serverRecord(unsigned short serverId, unsigned short kindId, unsigned int online = 0) {
    tagGameServer server{};
    server.wServerID = serverId;
    server.wKindID = kindId;
    server.dwOnLineCount = online;
    server.wServerType = GAME_GENRE_PRIVATE;
    return server;
}

class CServerListDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is a process-wide object, so whatever an earlier test inserted has to go first.
        // The pointer is fetched after the reset, since one taken before it would refer to the old
        // list.
        CServerListData::Reset();
        list = CServerListData::shared();
        list->SetServerListDataSink(&sink);
    }
    // The list holds the address of the fixture's sink, so it is dropped before the fixture and
    // its sink are destroyed.
    void TearDown() override { CServerListData::Reset(); }

    void insertKind(unsigned short kindId, unsigned int online = 0) {
        const tagGameKind kind = kindRecord(kindId, online);
        // A failed ASSERT returns only from this helper; the calling test records the failure but
        // carries on.
        ASSERT_TRUE(list->InsertGameKind(&kind));
    }
    void insertServer(unsigned short serverId, unsigned short kindId, unsigned int online = 0) {
        const tagGameServer server = serverRecord(serverId, kindId, online);
        ASSERT_TRUE(list->InsertGameServer(&server));
    }

    CServerListData* list = nullptr;
    ListRecorder sink;
};

struct PickCase {
    const char* name;
    unsigned int firstOnline;   // server 10
    unsigned int secondOnline;  // server 20
    unsigned short expected;
};

class ServerByKindTest : public CServerListDataTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ServerByKindTest, PicksTheLeastCrowdedServerOfTheKind) {
    const PickCase& c = GetParam();
    insertKind(1);
    // Server 20 goes in before server 10, so when both have 5 players the expected answer 10 can
    // only come from the lower id, not from the order of insertion.
    insertServer(20, 1, c.secondOnline);
    insertServer(10, 1, c.firstOnline);
    insertServer(5, 2, 0);  // another kind, emptier
    CGameServerItem* picked = list->getGameServerByKind(1);
    ASSERT_NE(nullptr, picked);
    EXPECT_EQ(c.expected, value(picked->m_GameServer.wServerID));
}

// With 7 players on server 10 and 3 on server 20, the count decides and 20 is picked despite its
// higher id; the id matters only on a tie.
INSTANTIATE_TEST_SUITE_P(Counts, ServerByKindTest,
                         ::testing::Values(PickCase{"EqualCountsLowerIdWins", 5, 5, 10},
                                           PickCase{"LowerCountWins", 7, 3, 20},
                                           PickCase{"FirstLower", 2, 9, 10}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CServerListDataTest, KindWithoutServersGivesNoServer) {
    insertKind(1);
    insertServer(10, 2);
    // Kind 1 is in the list but has no servers, while kind 3 was never inserted; both give null.
    // Server 10 belongs to kind 2 and must not be offered for either.
    EXPECT_EQ(nullptr, list->getGameServerByKind(1));
    EXPECT_EQ(nullptr, list->getGameServerByKind(3));
}

TEST_F(CServerListDataTest, NewServerOfAKnownKindReportsTheKindUpdateFirst) {
    insertKind(1);
    insertServer(10, 1, 4);
    insertServer(11, 1, 6);
    insertServer(30, 9, 2);  // kind unknown: no kind update
    // The kind's sum is already changed when the server's insertion is reported, so a listener
    // hears of the kind first. Servers 10 and 11 bring kind 1 to 4 + 6 = 10 players; server 30 has
    // no kind item to add to.
    EXPECT_EQ((Events{"insert kind 1", "update kind 1", "insert server 10", "update kind 1",
                      "insert server 11", "insert server 30"}),
              sink.events);
    EXPECT_EQ(10u, value(list->SearchGameKind(1)->m_GameKind.dwOnLineCount));
    EXPECT_EQ(list->SearchGameKind(1), list->SearchGameServer(10)->m_pGameKindItem);
    EXPECT_EQ(nullptr, list->SearchGameServer(30)->m_pGameKindItem);
}

TEST_F(CServerListDataTest, SameRecordsInsertedAgainUpdateTheSameItems) {
    insertKind(1);
    insertServer(10, 1, 4);
    CGameKindItem* kind = list->SearchGameKind(1);
    CGameServerItem* server = list->SearchGameServer(10);
    sink.events.clear();

    insertKind(1);
    // The same id with new contents overwrites the record in place, so pointers obtained earlier
    // stay usable and the counts stay at 1. Unlike a first insertion, this one reports no update
    // of the kind.
    tagGameServer again = serverRecord(10, 1, 8);
    std::snprintf(again.szServerName, sizeof again.szServerName, "%s", "second logon");
    ASSERT_TRUE(list->InsertGameServer(&again));

    EXPECT_EQ((Events{"update kind 1", "update server 10"}), sink.events);
    EXPECT_EQ(kind, list->SearchGameKind(1));
    EXPECT_EQ(server, list->SearchGameServer(10));
    EXPECT_STREQ("second logon", server->m_GameServer.szServerName);
    EXPECT_EQ(1u, list->GetGameServerCount());
    EXPECT_EQ(1u, list->GetGameKindCount());
}

TEST_F(CServerListDataTest, OnlineCountsSumServersIntoKindsAndKindsIntoTheTotal) {
    insertKind(1);
    insertKind(2);
    insertServer(10, 1, 4);
    insertServer(11, 1, 6);
    insertServer(20, 2, 1);
    sink.events.clear();

    // The 40 replaces the earlier 4, so kind 1 holds 40 + 6 = 46 and the total, with kind 2's
    // single player, is 47. Here the server is reported before its kind, the reverse of an
    // insertion.
    list->SetServerOnLineCount(10, 40);
    EXPECT_EQ((Events{"update server 10", "update kind 1"}), sink.events);
    EXPECT_EQ(46u, value(list->SearchGameKind(1)->m_GameKind.dwOnLineCount));
    EXPECT_EQ(47u, list->GetAllOnLineCount());

    // The total follows the count stored in the kind: 46 + 100 = 146, although server 20 was
    // inserted with only 1 player.
    list->SetKindOnLineCount(2, 100);
    EXPECT_EQ(146u, list->GetAllOnLineCount());
    // Ids that are not in the list are ignored, so the total stays at 146.
    list->SetServerOnLineCount(99, 1);
    list->SetKindOnLineCount(99, 1);
    EXPECT_EQ(146u, list->GetAllOnLineCount());
}

TEST_F(CServerListDataTest, EnumerationWrapsToTheFirstItem) {
    CServerListData::ServerPosition position = list->GameServerBegin();
    EXPECT_EQ(nullptr, list->EmunGameServerItem(position));
    insertServer(30, 1);
    insertServer(10, 1);
    insertServer(20, 1);
    // The position is taken afresh because the earlier one was made while the list was empty.
    position = list->GameServerBegin();
    std::vector<unsigned short> seen;
    // Five reads over three servers run past the end and start again: 10, 20, 30, 10, 20. The
    // order is by id, not by insertion. A caller looping over the list must therefore stop by
    // count, as null comes back only from an empty list.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(value(list->EmunGameServerItem(position)->m_GameServer.wServerID));
    }
    EXPECT_EQ((std::vector<unsigned short>{10, 20, 30, 10, 20}), seen);

    tagGameType type{};
    type.wTypeID = 4;
    type.wSortID = 9;
    ASSERT_TRUE(list->InsertGameType(&type));
    CServerListData::TypePosition types = list->GameTypeBegin();
    EXPECT_EQ(9, list->EmunGameTypeItem(types)->GetSortID());
    // With a single type in the list, the second read wraps straight back to the same item.
    EXPECT_EQ(9, list->EmunGameTypeItem(types)->GetSortID());
}

TEST_F(CServerListDataTest, DeletionIsReportedBeforeTheItemGoes) {
    insertKind(1);
    insertServer(10, 1);
    sink.events.clear();
    list->DeleteGameKind(1);
    EXPECT_EQ(Events{"delete kind 1"}, sink.events);
    EXPECT_EQ(nullptr, list->SearchGameKind(1));
    // The server outlives its kind, so the deletion has to clear the server's link as well.
    EXPECT_EQ(nullptr, list->SearchGameServer(10)->m_pGameKindItem) << "no link to a destroyed kind";
    list->DeleteGameServer(10);
    // Deleting an id that is already gone does nothing and reports nothing.
    list->DeleteGameServer(10);
    EXPECT_EQ((Events{"delete kind 1", "delete server 10"}), sink.events);
    EXPECT_EQ(0u, list->GetGameServerCount());
}

TEST_F(CServerListDataTest, NullRecordsAreRefusedAndCompletionsReachTheListener) {
    EXPECT_FALSE(list->InsertGameType(nullptr));
    EXPECT_FALSE(list->InsertGameKind(nullptr));
    EXPECT_FALSE(list->InsertGameServer(nullptr));
    insertKind(3);
    sink.events.clear();
    list->OnEventListFinish();
    list->OnEventKindFinish(3);
    list->SetServerOnLineFinish();
    // A finished download is reported as an update of the kind, so kind 3 gives an event and the
    // unknown kind 4 gives none.
    list->OnEventDownLoadFinish(3);
    list->OnEventDownLoadFinish(4);
    EXPECT_EQ((Events{"finish", "kind finish 3", "update finish", "update kind 3"}), sink.events);
}

TEST(CGameServerItem, RoomKindsComeFromTheTypeBits) {
    CGameServerItem item;
    item.m_GameServer.wServerType = GAME_GENRE_MATCH;
    EXPECT_TRUE(item.IsMatchRoom());
    EXPECT_FALSE(item.IsPrivateRoom());
    item.m_GameServer.wServerType = GAME_GENRE_PRIVATE;
    EXPECT_TRUE(item.IsPrivateRoom());
    // An item made outside the list has no kind linked to it, and so no parent.
    EXPECT_EQ(nullptr, item.GetParentListItem());
    EXPECT_EQ(0, CGameInsideItem().GetSortID());
}

}  // namespace
