/*
 * Checks the values a single user item derives or guards itself: its state when new, the rates,
 * the sort weight and the note. Each test builds its own item and writes the record directly
 * through GetUserInfo(), with no manager involved.
 */
#include "UserRecordsBuilder.h"
#include "room/CClientUserItem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CClientUserItemTest, ANewItemHasNoSeatAndNothingElse) {
    CClientUserItem user;
    // 0xFFFF stands for no table or chair, because 0 is a valid number for both.
    EXPECT_EQ(user.GetTableID(), 0xFFFF);
    EXPECT_EQ(user.GetChairID(), 0xFFFF);
    EXPECT_EQ(value(user.GetUserInfo()->wLastTableID), 0xFFFF);
    EXPECT_EQ(user.GetUserID(), 0u);
    EXPECT_EQ(user.GetUserStatus(), US_NULL);
}

// The play count is the divisor of the rates, so zero games needs its own answer.
TEST(CClientUserItemTest, RatesWithNoGamesAreZero) {
    CClientUserItem user;
    EXPECT_EQ(user.GetUserPlayCount(), 0u);
    EXPECT_EQ(user.GetUserWinRate(), 0.0f);
    EXPECT_EQ(user.GetUserLostRate(), 0.0f);
    EXPECT_EQ(user.GetUserDrawRate(), 0.0f);
    EXPECT_EQ(user.GetUserFleeRate(), 0.0f);
}

TEST(CClientUserItemTest, RatesArePercentagesOfThePlayCount) {
    CClientUserItem user;
    tagUserInfo* info = user.GetUserInfo();
    info->dwWinCount = 1;
    info->dwLostCount = 2;
    info->dwDrawCount = 0;
    info->dwFleeCount = 5;
    // Fled games count as played: 1 + 2 + 0 + 5 = 8, so one win is 12.5 percent.
    EXPECT_EQ(user.GetUserPlayCount(), 8u);
    EXPECT_FLOAT_EQ(user.GetUserWinRate(), 12.5f);
    EXPECT_FLOAT_EQ(user.GetUserLostRate(), 25.0f);
    EXPECT_FLOAT_EQ(user.GetUserDrawRate(), 0.0f);
    EXPECT_FLOAT_EQ(user.GetUserFleeRate(), 62.5f);
}

TEST(CClientUserItemTest, ImportOrderWeighsFriendMemberAndMaster) {
    CClientUserItem user;
    user.GetUserInfo()->cbMemberOrder = 2;
    user.GetUserInfo()->cbMasterOrder = 1;
    // The total fits 1 x 10000 for the master order plus 2 x 100 for the member order; a friend
    // adds 1000, and a detested user adds nothing.
    EXPECT_EQ(user.GetImportOrder(), 10200);
    user.SetUserCompanion(COMPANION_FRIEND);
    EXPECT_EQ(user.GetImportOrder(), 11200);
    user.SetUserCompanion(COMPANION_DETEST);
    EXPECT_EQ(user.GetImportOrder(), 10200);
}

TEST(CClientUserItemTest, ANoteKeepsAtMost32CharactersAndStaysTerminated) {
    CClientUserItem user;
    user.SetUserNoteInfo(std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(user.GetUserNoteInfo()), std::string(32, 'n'));
    user.SetUserNoteInfo(nullptr);
    EXPECT_EQ(std::string(user.GetUserNoteInfo()), std::string(32, 'n')) << "null is ignored";
    // A shorter note must leave nothing of the 32 characters before it.
    user.SetUserNoteInfo("short");
    EXPECT_STREQ(user.GetUserNoteInfo(), "short");
}

}  // namespace
