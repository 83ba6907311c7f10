// Signs in against the real dev server through the logon-server missions,
// as the logon and home screens drive them: an unknown account is
// registered, the logon fills the user data and the server list, then the
// personal data, the account information, the record list and a notice.
#include "plaza/CGPLoginMission.h"
#include "plaza/CGPublicNoticMission.h"
#include "plaza/UserInfo.h"

#include "engine/services/SettingsStore.h"
#include "plaza/IHomeRecordsView.h"
#include "support/DevServerProcess.h"
#include "support/LoginRecorder.h"
#include "support/PlazaFixture.h"
#include "support/ScreenRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const std::string kOpenID = "openid-integration-0001";
const std::string kUnionID = "unionid-integration-0001";

class RecordsView : public IHomeRecordsView {
public:
    // Counted rather than flagged, so the test can tell one refresh from several.
    void flushPaiPanList() override { ++refreshes; }
    void flushPaiJu(tagPrivatePaiJuRecordList*) override {}
    int refreshes = 0;
};

// Serves two missions at once, and both write to the same list. Each line begins with its own
// word, "info", "account" or "notice", so a wait for one answer cannot be satisfied by another.
class Answers : public IGPIndividualMissionSink, public CGPublicNoticMissionSink {
public:
    void onGPIndividualInfo(int kind) override { events.push_back("info " + std::to_string(kind)); }
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override {
        events.push_back("account " + std::to_string(static_cast<unsigned>(info->dwUserID)));
    }
    void onGPPublicNoticeResult(std::string key, int result, const char* text) override {
        events.push_back("notice " + key + " " + std::to_string(result) + " " + text);
    }
    // Compares the whole line, so a different result code or text keeps the wait going until it
    // fails.
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    std::vector<std::string> events;
};

// What the logon screen does when the server does not know the account.
class RegisteringRecorder : public LoginRecorder {
public:
    // Keeps a reference to the caller's pointer, not its value: the recorder is built while that
    // pointer is still null, and the mission is filled in later.
    explicit RegisteringRecorder(CGPLoginMission*& mission) : m_rMission(mission) {}
    void onGPLoginFailure(unsigned int code, const char* message) override {
        // The failure is recorded before the registration starts, so it stands ahead of the events
        // the registration brings.
        LoginRecorder::onGPLoginFailure(code, message);
        // Only codes 1 and 3 lead to a registration; other failures are just recorded. The account
        // uses the same two ids as the logon, so the new account is the one that was refused.
        if (code == 1 || code == 3) {
            m_rMission->registerServer(screenRegisterRecord(kOpenID, kUnionID, 1, "Integration"));
        }
    }

private:
    CGPLoginMission*& m_rMission;
};

class DevServerLogonTest : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        // The missions need a running server, so the test stops here if it does not start, and
        // shows the server's log.
        ASSERT_TRUE(server.start()) << server.log();
        storePath = ::testing::TempDir() + "devserver-logon-store.db";
        // A store file left by an earlier run could already hold the record count the test expects
        // to see written.
        std::remove(storePath.c_str());
        store = std::make_unique<eng::SettingsStore>(storePath);
    }
    void TearDown() override {
        // The store is destroyed before its file is removed, so the file is no longer in use by
        // it.
        store.reset();
        std::remove(storePath.c_str());
        PlazaFixture::TearDown();
    }

    // The key and text given here are what the last step of the test asks for and expects back.
    DevServerProcess server{{"--notice", "Integration1=notice text"}};
    std::string storePath;
    std::unique_ptr<eng::SettingsStore> store;
};

TEST_F(DevServerLogonTest, RegistersLogsOnAndFetchesProfileRecordsAndNotice) {
    UserInfo info;
    info.setUrl(kHost, server.logonPort());
    info.setSettingsStore(store.get());
    RecordsView records;
    info.setHomeRecordsView(&records);

    CGPLoginMission* login = nullptr;
    RegisteringRecorder recorder(login);
    CGPLoginMission mission(kHost, server.logonPort());
    login = &mission;
    mission.setMissionSink(&recorder);
    // The server list reports to the same recorder as the logon, which is how "list finish" lands
    // among the logon events.
    CServerListData::shared()->SetServerListDataSink(&recorder);

    mission.loginAccount(screenLogonRecord(kOpenID, kUnionID));
    // One wait covers the whole chain: the refused logon, the registration started from inside the
    // failure callback, and the answers that follow until "complete".
    ASSERT_TRUE(stepUntil([&] { return recorder.has("complete"); }, 1.0f / 60, 5000)) << server.log();
    ASSERT_FALSE(recorder.events.empty());
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // "failure 3 " and leaves the server's message text open.
    EXPECT_EQ(recorder.events[0].rfind("failure 3 ", 0), 0u) << "an unknown account first";
    EXPECT_TRUE(recorder.has("success"));
    EXPECT_TRUE(recorder.has("list finish"));

    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    // The server assigns the id, so the expected event texts and the store key below are built
    // from it.
    const uint32_t userID = global->getUserID();
    EXPECT_NE(userID, 0u);
    EXPECT_STREQ(global->getAccounts(), kOpenID.c_str());
    EXPECT_STREQ(global->getNickName(), "Integration");
    EXPECT_EQ(global->getMemberOrder(), 1) << "the dev server's default member order";
    EXPECT_NE(CServerListData::shared()->SearchGameKind(315), nullptr);

    Answers answers;
    info.individualMission().setMissionSink(&answers);
    info.reqAccountInfo(0);
    ASSERT_TRUE(stepUntil([&] { return answers.has("account " + std::to_string(userID)); })) << server.log();
    EXPECT_EQ(global->getUserInsure(), 10) << "the room cards of a new account";

    info.reqIndividual();
    ASSERT_TRUE(stepUntil([&] { return answers.has("info 1"); })) << server.log();

    // The answers object took the sink's place for the two requests above. The record list answer
    // has to reach UserInfo itself, which stores the count and refreshes the records view.
    info.individualMission().setMissionSink(&info);
    info.getGamePaiPanRecordList();
    ASSERT_TRUE(stepUntil([&] { return records.refreshes == 1; })) << server.log();
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(store->getInt("DuiZhanList" + std::to_string(userID), -1), 0) << "no rooms played yet";

    CGPublicNoticMission notice(kHost, server.logonPort());
    notice.setMissionSink(&answers);
    notice.PublicNotice("Integration1");
    ASSERT_TRUE(stepUntil([&] { return answers.has("notice Integration1 0 notice text"); })) << server.log();
    // The shared list outlives this test, while the recorder is a local object, so the link is cut
    // before the recorder goes.
    CServerListData::shared()->SetServerListDataSink(nullptr);
}

}  // namespace
