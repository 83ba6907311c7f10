/*
 * Checks the manager's list of active users and what it reports to its sink. Users enter through
 * ActiveUserItem, are changed by the Update calls and leave by DeleteUserItem or ResetUserItem,
 * and the recorder notes each report while it is being made. Two rules run through the tests: a
 * pointer to an item stays readable after the user has left, and an update reports the values from
 * before the change.
 */
#include "UserRecordsBuilder.h"
#include "room/CPlazaUserManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call with what the item holds at that moment.
class ManagerRecorder : public IUserManagerSink {
public:
    void OnUserItemAcitve(IClientUserItem* user) override { add("active", user); }
    void OnUserItemDelete(IClientUserItem* user) override {
        add("delete", user);
        // The seat is copied during the call, because the manager clears the item once the
        // listener returns.
        deletedSeats.push_back({user->GetTableID(), user->GetChairID()});
    }
    void OnUserFaceUpdate(IClientUserItem* user) override { add("face", user); }
    void OnUserItemUpdate(IClientUserItem* user, const tagUserScore& last) override {
        add("score", user);
        // Copied, since the reference is not known to outlive the call; this holds for the status
        // and attribute overloads too.
        lastScore = last;
    }
    void OnUserItemUpdate(IClientUserItem* user, const tagUserStatus& last) override {
        add("status", user);
        lastStatus = last;
    }
    void OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib& last) override {
        add("attrib", user);
        lastAttrib = last;
    }

    std::vector<std::string> events;
    std::vector<std::pair<unsigned short, unsigned short>> deletedSeats;
    tagUserScore lastScore{};
    tagUserStatus lastStatus{};
    tagUserAttrib lastAttrib{};

private:
    // Takes the user id from the item at the time of the call, so "delete 7" also shows that the
    // id was still there.
    void add(const char* what, IClientUserItem* user) {
        events.push_back(std::string(what) + " " + std::to_string(user->GetUserID()));
    }
};

class CPlazaUserManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.SetUserManagerSink(&recorder); }

    // Without a table and chair the user enters with no seat.
    IClientUserItem* enter(unsigned int userId, const char* nickName = "", unsigned short table = 0xFFFF,
                           unsigned short chair = 0xFFFF) {
        return manager.ActiveUserItem(userRecord(userId, nickName, table, chair), noFace());
    }

    // Members are destroyed in reverse order, so the manager goes before the recorder it points
    // to.
    ManagerRecorder recorder;
    CPlazaUserManager manager;
};

TEST_F(CPlazaUserManagerTest, KeepsUsersInArrivalOrderAndFindsThem) {
    // The ids arrive unsorted as 7, 3, 5, so arrival order cannot be mistaken for id order.
    IClientUserItem* first = enter(7, "seven");
    IClientUserItem* second = enter(3, "three");
    IClientUserItem* third = enter(5, "five");

    EXPECT_EQ(manager.GetActiveUserCount(), 3u);
    EXPECT_EQ(manager.EnumUserItem(0), first);
    EXPECT_EQ(manager.EnumUserItem(1), second);
    EXPECT_EQ(manager.EnumUserItem(2), third);
    // An index equal to the count gives null, which lets a caller enumerate until null.
    EXPECT_EQ(manager.EnumUserItem(3), nullptr);
    EXPECT_EQ(manager.SearchUserByUserID(3), second);
    EXPECT_EQ(manager.SearchUserByGameID(1005), third);
    EXPECT_EQ(manager.SearchUserByNickName("three"), second);
    EXPECT_EQ(manager.SearchUserByNickName("thre"), nullptr) << "the nickname must match exactly";
    EXPECT_EQ(manager.SearchUserByUserID(4), nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"active 7", "active 3", "active 5"}));
}

TEST_F(CPlazaUserManagerTest, AnEnterForAnActiveIdOverwritesThatItem) {
    IClientUserItem* first = enter(7, "old", 1, 2);
    // Both are set on the item and are not part of the new record, so they show whether a second
    // enter clears local state as well.
    first->SetUserCompanion(COMPANION_FRIEND);
    first->SetUserNoteInfo("a note");

    IClientUserItem* again = enter(7, "new", 3, 0);

    // The item is reused, so pointers held since the first enter now see the new record.
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager.GetActiveUserCount(), 1u);
    EXPECT_STREQ(again->GetNickName(), "new");
    EXPECT_EQ(again->GetTableID(), 3);
    EXPECT_EQ(again->GetUserCompanion(), COMPANION_NULL);
    EXPECT_STREQ(again->GetUserNoteInfo(), "");
    // The sink gets a second "active" rather than an update, so a listener must expect it for a
    // user it already knows.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"active 7", "active 7"}));
}

TEST_F(CPlazaUserManagerTest, ADeletedItemStaysReadableThroughAnOldPointer) {
    IClientUserItem* only = enter(7, "seven", 2, 1);

    EXPECT_TRUE(manager.DeleteUserItem(only));

    EXPECT_EQ(manager.GetActiveUserCount(), 0u);
    EXPECT_EQ(manager.SearchUserByUserID(7), nullptr);
    EXPECT_EQ(recorder.deletedSeats, (std::vector<std::pair<unsigned short, unsigned short>>{{2, 1}}))
        << "the listener reads the seat before the record is cleared";
    // The item is emptied, not freed: its id is 0, its seat 0xFFFF and its nickname blank.
    EXPECT_EQ(only->GetUserID(), 0u);
    EXPECT_EQ(only->GetTableID(), 0xFFFF);
    EXPECT_STREQ(only->GetNickName(), "");
    EXPECT_FALSE(manager.DeleteUserItem(only)) << "a removed item is no longer active";
    // Reusing the old item would make stale pointers show the returned user.
    EXPECT_NE(enter(7), only) << "a user coming back gets a new item";
}

TEST_F(CPlazaUserManagerTest, DeletingKeepsTheOrderOfTheOthers) {
    IClientUserItem* first = enter(1);
    IClientUserItem* second = enter(2);
    IClientUserItem* third = enter(3);

    manager.DeleteUserItem(second);

    EXPECT_EQ(manager.EnumUserItem(0), first);
    // The third user moves up to index 1, so indexes do not stay valid across a delete.
    EXPECT_EQ(manager.EnumUserItem(1), third);
}

TEST_F(CPlazaUserManagerTest, ResetTellsEveryUserAndKeepsThemReadable) {
    IClientUserItem* first = enter(1, "one");
    enter(2, "two");
    // Drops the two "active" entries, leaving just what the reset reports.
    recorder.events.clear();

    manager.ResetUserItem();

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"delete 1", "delete 2"}));
    EXPECT_EQ(manager.GetActiveUserCount(), 0u);
    // Unlike DeleteUserItem, the reset leaves the record's contents in place.
    EXPECT_STREQ(first->GetNickName(), "one");
}

TEST_F(CPlazaUserManagerTest, UpdatesReportTheOldValues) {
    IClientUserItem* user = enter(7, "", 1, 2);
    tagUserScore score{};
    score.lScore = 500;
    score.lInsure = 9;
    score.dwWinCount = 3;
    score.dwFleeCount = 1;
    score.dwExperience = 40;
    ASSERT_TRUE(manager.UpdateUserItemScore(user, &score));
    EXPECT_EQ(user->GetUserScore(), 500);
    EXPECT_EQ(user->GetUserInsure(), 9);
    // Three wins and one fled game.
    EXPECT_EQ(user->GetUserPlayCount(), 4u);
    EXPECT_EQ(user->GetUserExperience(), 40u);
    // The recorder starts with 0 as well, so this alone proves little; the second update, which
    // must report 500 and not 800, settles it.
    EXPECT_EQ(value(recorder.lastScore.lScore), 0);

    score.lScore = 800;
    manager.UpdateUserItemScore(user, &score);
    EXPECT_EQ(value(recorder.lastScore.lScore), 500);
    EXPECT_EQ(value(recorder.lastScore.dwWinCount), 3u);

    const tagUserStatus status{4, 0, US_PLAYING};
    ASSERT_TRUE(manager.UpdateUserItemStatus(user, &status));
    EXPECT_EQ(user->GetTableID(), 4);
    EXPECT_EQ(user->GetChairID(), 0);
    EXPECT_EQ(user->GetUserStatus(), US_PLAYING);
    // The seat reported is the 1 and 2 the user entered with, while the item already holds the new
    // 4 and 0.
    EXPECT_EQ(value(recorder.lastStatus.wTableID), 1);
    EXPECT_EQ(value(recorder.lastStatus.wChairID), 2);
    EXPECT_EQ(value(recorder.lastStatus.cbUserStatus), US_FREE);

    const tagUserAttrib attrib{COMPANION_DETEST};
    ASSERT_TRUE(manager.UpdateUserItemAttrib(user, &attrib));
    EXPECT_EQ(user->GetUserCompanion(), COMPANION_DETEST);
    EXPECT_EQ(value(recorder.lastAttrib.cbCompanion), COMPANION_NULL);

    tagCustomFaceInfo face{};
    face.dwDataSize = 12;
    // The face report carries no old value, so just the event and the item's new contents are
    // checked.
    ASSERT_TRUE(manager.UpdateUserCustomFace(user, 99, face));
    EXPECT_EQ(user->GetCustomID(), 99u);
    EXPECT_EQ(value(user->GetCustomFaceInfo()->dwDataSize), 12u);
    EXPECT_EQ(recorder.events.back(), "face 7");
}

TEST_F(CPlazaUserManagerTest, UpdatesOfAnItemThatIsNotActiveChangeNothing) {
    IClientUserItem* user = enter(7);
    // The pointer is still readable here but no longer in the active list, and that is what the
    // updates test.
    manager.DeleteUserItem(user);
    recorder.events.clear();
    const tagUserStatus status{4, 0, US_SIT};

    EXPECT_FALSE(manager.UpdateUserItemStatus(user, &status));
    EXPECT_FALSE(manager.UpdateUserItemStatus(nullptr, &status));
    EXPECT_TRUE(recorder.events.empty());
    // The refused status named table 4; the removed item must still show no seat.
    EXPECT_EQ(user->GetTableID(), 0xFFFF);
}

}  // namespace
