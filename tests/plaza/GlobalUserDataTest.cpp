/*
 * Checks the client's process-wide data: the signed-in user's fields, the fixed global flags and
 * the per-game and per-server settings. User data is changed through setters that notify an
 * attached sink, which the tests count, and is cleared by one reset. Settings objects are looked
 * up by a kind or server record and handed out again on later lookups. Since these objects are
 * shared, tests have to put them back to a clean state.
 */
#include "plaza/CGlobalUnits.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CParameterGlobal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CountingSink : public GlobalUserInfoSink {
public:
    void upPlayerInfo() override { ++changes; }
    void LoginSucess() override { ++logons; }
    int changes = 0;
    int logons = 0;
};

class GlobalUserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The user data is shared by the whole process, so values from an earlier test are cleared
        // first. The sink is attached only afterwards, which keeps its counters at zero whatever
        // the reset reports.
        global->ResetUserInfoData();
        global->setSink(&sink);
    }
    void TearDown() override {
        // The sink is a member of the fixture, so the global object must let go of it before the
        // fixture is destroyed.
        global->setSink(nullptr);
        global->ResetUserInfoData();
    }
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    CountingSink sink;
};

TEST_F(GlobalUserDataTest, SettersChangeTheirFieldAndNotify) {
    global->setUserScore(-7);
    global->setUserInsure(30);
    global->setNickName("nick");
    global->setAccounts("acc");
    EXPECT_EQ(global->getUserScore(), -7);
    EXPECT_EQ(global->getUserInsure(), 30);
    EXPECT_STREQ(global->getNickName(), "nick");
    EXPECT_STREQ(global->getAccounts(), "acc");
    // Four setters ran, and each one notifies once; the logon below has a counter of its own.
    EXPECT_EQ(sink.changes, 4);
    global->LoginSucess();
    EXPECT_EQ(sink.logons, 1);
}

TEST_F(GlobalUserDataTest, TextsAreCutToTheirFieldAndStayTerminated) {
    // The last place in the field is kept for the terminator, so 40 characters are cut to 31 here,
    // 32 for the password and 1023 for the head address.
    global->setAccounts(std::string(40, 'a'));
    EXPECT_EQ(std::string(global->getAccounts()), std::string(31, 'a'));
    global->setPassword(std::string(40, 'p'));
    EXPECT_EQ(std::string(global->getPassword()), std::string(32, 'p'));
    global->setHeadHttp(std::string(2000, 'h'));
    EXPECT_EQ(std::string(global->getHeadHttp()).size(), 1023u);
}

TEST_F(GlobalUserDataTest, ResetZeroesEveryBlock) {
    global->setNickName("x");
    // Written straight into the block, past the setters, to show that the reset also reaches data
    // that was not set through them.
    global->GetIndividualUserData()->szMobilePhone[0] = '1';
    global->GetUserInsureInfo()->lUserInsure = 5;
    global->ResetUserInfoData();
    EXPECT_STREQ(global->getNickName(), "");
    EXPECT_STREQ(global->getPhoneNumber(), "");
    EXPECT_EQ(global->GetUserInsureInfo()->lUserInsure, 0);
}

TEST(ClientSettingsTest, GlobalUnitsHaveTheirFixedDefaults) {
    // The array takes its size from kFlagCount: a larger count would leave the added entries
    // expecting 0, a smaller one would not compile.
    const int expected[CGlobalUnits::kFlagCount] = {0, 1, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < CGlobalUnits::kFlagCount; ++i) {
        EXPECT_EQ(gGlobalUnits.flag(i), expected[i]) << "flag " << i;
    }
    EXPECT_EQ(gGlobalUnits.allowLookon(), 0);
}

TEST(ClientSettingsTest, GameAndServerSettingsAreMadeOnceWithDefaults) {
    CParameterGlobal* global = CParameterGlobal::shared();
    EXPECT_FALSE(global->m_bLimitDetest);
    EXPECT_FALSE(global->m_bNotifyUserInOut);
    tagGameKind kind{};
    kind.wKindID = 315;
    CParameterGame* game = global->GetParameterGame(&kind);
    ASSERT_NE(game, nullptr);
    // A second lookup with the same record gives the same object, so changes made through one
    // pointer are seen by later callers.
    EXPECT_EQ(global->GetParameterGame(&kind), game);
    EXPECT_EQ(game->m_wMinWinRate, 0);
    EXPECT_EQ(game->m_wMaxFleeRate, 5000);
    EXPECT_EQ(game->m_lMaxGameScore, 2147483647);
    // The two bounds are not mirror images: the upper one is the largest 32-bit int, the lower one
    // is two above the smallest. The flags checked next are off, so the bounds are present but not
    // switched on.
    EXPECT_EQ(game->m_lMinGameScore, -2147483646);
    EXPECT_FALSE(game->m_bLimitWinRate || game->m_bLimitFleeRate || game->m_bLimitGameScore);
    tagGameServer server{};
    server.wServerID = 3;
    CParameterServer* parameterServer = global->GetParameterServer(&server);
    ASSERT_NE(parameterServer, nullptr);
    EXPECT_EQ(global->GetParameterServer(&server), parameterServer);
    EXPECT_STREQ(parameterServer->m_szPassword, "");
    // A null record gives null rather than a default object.
    EXPECT_EQ(global->GetParameterGame(nullptr), nullptr);
    // Comes after the last use of the pointers fetched above, and leaves no settings behind for
    // later tests.
    CParameterGlobal::Reset();
}

struct ModuleNameCase {
    const char* name;
    const char* process;
    const char* module;
};

class ModuleNameTest : public ::testing::TestWithParam<ModuleNameCase> {};

// Both limits apply to the same name: "ABCDEFGHIJKLMNOPQRS.exe" has 19 characters before the dot
// and keeps 15, ending in O, while "a.b.c" stops at its first dot and gives "a". A null name gives
// an empty string, not a crash.
TEST_P(ModuleNameTest, TakesTheNameUpToTheFirstDotAndAtMostFifteenCharacters) {
    CParameterGame game;
    game.InitParameter(GetParam().process);
    EXPECT_STREQ(game.getModuleName(), GetParam().module);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ModuleNameTest,
    ::testing::Values(ModuleNameCase{"WithExtension", "SparrowXZ.exe", "SparrowXZ"},
                      ModuleNameCase{"WithoutDot", "Sparrow", "Sparrow"},
                      ModuleNameCase{"Long", "ABCDEFGHIJKLMNOPQRS.exe", "ABCDEFGHIJKLMNO"},
                      ModuleNameCase{"TwoDots", "a.b.c", "a"}, ModuleNameCase{"Null", nullptr, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
