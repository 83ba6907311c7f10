/*
 * Checks how a table keeps its seated users and its state flags, and how the frame that owns
 * several tables passes calls on to them by table index. Users are put on chairs through the frame
 * or straight on a table, and the tests read back the chair contents, the empty chair count and
 * the recorded view updates. A frame has to be configured before its tables can be used, and a
 * lone table needs InitTableView first. Indexes at or past the configured counts are tried as
 * well.
 */
#include "room/CClientUserItem.h"
#include "room/CTableView.h"
#include "room/CTableViewFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Users with ids 1 to 4.
struct FourUsers {
    // User id n sits at index n - 1, so id 3 is users[2]. Id 0 stays free to mean an empty chair
    // in the cases below.
    FourUsers() {
        for (unsigned int i = 0; i < users.size(); ++i) {
            users[i].GetUserInfo()->dwUserID = i + 1;
        }
    }
    std::array<CClientUserItem, 4> users;
};

// The expected chair is the first empty one when count is above 0. On a full table it is the chair
// of userId, or 0xFFFF if that user does not sit there.
struct NullChairCase {
    const char* name;
    std::vector<int> seated;  // user id per chair, 0 for empty
    unsigned int userId;
    unsigned short count;
    unsigned short chair;
};

class NullChairCountTest : public ::testing::TestWithParam<NullChairCase> {};

TEST_P(NullChairCountTest, CountsEmptyChairsAndPicksOne) {
    const NullChairCase& c = GetParam();
    FourUsers people;
    CTableViewFrame frame;
    // One table with as many chairs as the case lists, so a two-chair case also shows that the
    // search stops at the configured count.
    ASSERT_TRUE(frame.ConfigTableFrame(1, static_cast<unsigned short>(c.seated.size()), 1));
    for (unsigned short chair = 0; chair < c.seated.size(); ++chair) {
        if (c.seated[chair] != 0) {
            frame.SetClientUserItem(0, chair, &people.users[c.seated[chair] - 1]);
        }
    }
    // Start with a value no case expects, so a call that leaves the output untouched fails.
    unsigned short chair = 1234;
    EXPECT_EQ(frame.GetTableViewItem(0)->GetNullChairCount(chair, c.userId), c.count);
    EXPECT_EQ(chair, c.chair);
}

INSTANTIATE_TEST_SUITE_P(Table, NullChairCountTest,
                         ::testing::Values(NullChairCase{"Empty", {0, 0, 0, 0}, 1, 4, 0},
                                           NullChairCase{"FirstEmptyAfterTakenOnes", {1, 2, 0, 0}, 1, 2, 2},
                                           NullChairCase{
                                               "FirstEmptyEvenWhenTheUserSits", {0, 1, 0, 3}, 1, 2, 0},
                                           NullChairCase{"FullWithTheUser", {1, 2, 3, 4}, 3, 0, 2},
                                           NullChairCase{"FullWithoutTheUser", {1, 2, 3, 4}, 9, 0, 0xFFFF},
                                           NullChairCase{"TwoChairsFull", {4, 2}, 4, 0, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// Counts the view updates a table asks for.
class CountingFrame : public CTableViewFrame {
public:
    // Record the request first, then let the real frame handle it and give its result.
    bool UpdateTableView(unsigned short table) override {
        updates.push_back(table);
        return CTableViewFrame::UpdateTableView(table);
    }
    std::vector<unsigned short> updates;
};

TEST(CTableViewTest, AsksForAnUpdateOnlyWhenSomethingChanged) {
    CountingFrame frame;
    CTableView table;
    table.InitTableView(5, 4, &frame);

    // A new table has both flags and the focus off, so setting them off again changes nothing and
    // must not ask for an update.
    table.SetTableStatus(false, false);
    table.SetFocusFrame(false);
    EXPECT_TRUE(frame.updates.empty());

    table.SetTableStatus(true, false);
    table.SetFocusFrame(true);
    CClientUserItem user;
    EXPECT_TRUE(table.SetClientUserItem(3, &user));
    // One update each for the status, the focus and the seated user, all carrying table id 5 from
    // InitTableView.
    EXPECT_EQ(frame.updates, (std::vector<unsigned short>{5, 5, 5}));
    EXPECT_TRUE(table.GetPlayFlag());
    EXPECT_FALSE(table.GetLockerFlag());
}

TEST(CTableViewTest, ChairsBeyondTheCountDoNotExist) {
    CTableView table;
    table.InitTableView(0, 2, nullptr);
    CClientUserItem user;
    // With two chairs the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(table.SetClientUserItem(2, &user));
    EXPECT_EQ(table.GetClientUserItem(2), nullptr);
    EXPECT_TRUE(table.SetClientUserItem(1, &user));
    EXPECT_EQ(table.GetClientUserItem(1), &user);
}

TEST(CTableViewFrameTest, EachConfigurationRebuildsTheTables) {
    CTableViewFrame frame;
    CClientUserItem user;
    ASSERT_TRUE(frame.ConfigTableFrame(3, 4, 1));
    frame.SetClientUserItem(2, 1, &user);
    frame.SetTableStatus(2, true, true);

    ASSERT_TRUE(frame.ConfigTableFrame(5, 2, 1));

    EXPECT_EQ(frame.GetTableCount(), 5);
    EXPECT_EQ(frame.GetChairCount(), 2);
    // Chair 1 still exists in the two-chair layout, so the null here comes from the rebuild and
    // not from the range check.
    EXPECT_EQ(frame.GetClientUserItem(2, 1), nullptr);
    EXPECT_FALSE(frame.GetPlayFlag(2));
    EXPECT_FALSE(frame.GetLockerFlag(2));
    EXPECT_NE(frame.GetTableViewItem(4), nullptr);
    EXPECT_EQ(frame.GetTableViewItem(5), nullptr);
    EXPECT_EQ(frame.GetTableViewItem(0xFFFF), nullptr);
    EXPECT_TRUE(frame.VisibleTable(4));
    EXPECT_FALSE(frame.VisibleTable(5));
}

TEST(CTableViewFrameTest, TablesThatDoNotExistAreLeftAlone) {
    CTableViewFrame frame;
    ASSERT_TRUE(frame.ConfigTableFrame(1, 4, 1));
    CClientUserItem user;
    // The return value does not tell whether the user was seated; only reading the chair back
    // does.
    EXPECT_TRUE(frame.SetClientUserItem(7, 0, &user)) << "always true";
    EXPECT_EQ(frame.GetClientUserItem(7, 0), nullptr);
    EXPECT_FALSE(frame.UpdateTableView(7));
    EXPECT_FALSE(frame.FlashGameTable(7));
    EXPECT_TRUE(frame.FlashGameChair(0, 3));
    unsigned short chair = 0;
    EXPECT_EQ(frame.GetNullChairCount(7, chair, 1), 0);
    // For a missing table the output chair is overwritten with 0xFFFF, not left at 0.
    EXPECT_EQ(chair, 0xFFFF);
}

TEST(CTableViewFrameTest, MoreChairsThanATableHoldsAreRefused) {
    CTableViewFrame frame;
    ASSERT_TRUE(frame.ConfigTableFrame(2, 4, 1));
    // One chair above the limit fails before anything is replaced, while exactly kMaxChair is
    // accepted below.
    EXPECT_FALSE(frame.ConfigTableFrame(2, CTableView::kMaxChair + 1, 1));
    EXPECT_EQ(frame.GetChairCount(), 4) << "the old tables stay";
    EXPECT_TRUE(frame.ConfigTableFrame(1, CTableView::kMaxChair, 1));
}

}  // namespace
