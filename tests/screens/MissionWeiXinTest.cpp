// The WeChat module against a scripted OAuth web API on loopback and a
// platform side that records what it is asked to do.
#include "RecordingNativeCalls.h"
#include "ScreensFixture.h"
#include "engine/services/SettingsStore.h"
#include "screens/MissionWeiXin.h"
#include "support/PictureServer.h"
#include "web/PDWebReq.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr char kTokenPath[] = "/sns/oauth2/access_token";
constexpr char kProfilePath[] = "/sns/userinfo";
constexpr char kProfile[] =
    R"({"openid":"o-1","nickname":"Ann","sex":2,"province":"P","city":"C","country":"CN",)"
    R"("headimgurl":"http://h/0","unionid":"u-1"})";

// Keeps a copy of every report in arrival order, so a test can check how often the module reported
// as well as what it said.
class RecordingSink final : public IWeiXinMissionSink {
public:
    void onWxLoginSuccess(WxUserInfo info) override { profiles.push_back(info); }
    void onWxLoginFail(std::string text) override { failures.push_back(text); }
    std::vector<WxUserInfo> profiles;
    std::vector<std::string> failures;
};

class MissionWeiXinTest : public ScreensFixture {
protected:
    // The base set-up comes first because it creates the writable folder the store's file goes
    // into. The module is a singleton, so each test hands it a fresh store, API address and sink
    // before using it.
    void SetUp() override {
        ScreensFixture::SetUp();
        store = std::make_unique<eng::SettingsStore>(writable("wechat.db"));
        mission = MissionWeiXin::Instance();
        mission->setSettingsStore(store.get());
        mission->setApiBase(api.url(""));
        mission->setMissionSink(&sink);
    }
    // The module was given a bare pointer to the store. The base tear-down ends the singletons, so
    // the store is released only after it, and the test's own pointer to the module is cleared
    // before it.
    void TearDown() override {
        mission = nullptr;
        ScreensFixture::TearDown();
        store.reset();
    }
    void reply(const std::string& path, const std::string& body) {
        api.set(path, PictureServer::Reply{200, body, "application/json"});
    }
    // One round is not enough where a reply starts another request: the token reply leads to the
    // profile request, whose reply needs waiting for and a frame of its own. Four rounds leave
    // room for both.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            awaitHttpReplies();
            step(0.25f);
        }
    }
    // Matches the start of the requested path, so a query string after it does not matter.
    int requests(const char* path) const {
        int n = 0;
        for (const std::string& requested : api.requested()) {
            n += requested.rfind(path, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    PictureServer api;
    RecordingNativeCalls platform;
    RecordingSink sink;
    std::unique_ptr<eng::SettingsStore> store;
    MissionWeiXin* mission = nullptr;
};

// Follows the whole chain from an authorisation code to a profile at the sink. The tokens must end
// up in the store and must not show up in the log.
TEST_F(MissionWeiXinTest, CodeBecomesStoredTokensAndAProfile) {
    reply(kTokenPath, R"({"access_token":"T-1","expires_in":7200,"refresh_token":"R-1","openid":"o-1",)"
                      R"("scope":"snsapi_userinfo","unionid":"u-1"})");
    reply(kProfilePath, kProfile);
    // Four items joined by colons, with the code as the third. The text splits into wxapp,
    // the-secret, CODE9 and authorization_code.
    mission->Req_Access_token("wxapp:the-secret:CODE9:authorization_code");
    settle();
    ASSERT_EQ(sink.profiles.size(), 1u);
    const WxUserInfo& info = sink.profiles[0];
    EXPECT_EQ(info.openid, "o-1");
    EXPECT_EQ(info.nickname, "Ann");
    EXPECT_EQ(info.sex, 2);
    EXPECT_EQ(info.headimgurl, "http://h/0");
    EXPECT_EQ(info.unionid, "u-1");
    EXPECT_EQ(store->getString("access_token"), "T-1");
    EXPECT_EQ(store->getString("refresh_token"), "R-1");
    EXPECT_EQ(store->getString("openid"), "o-1");
    EXPECT_EQ(store->getString("unionid"), "u-1");
    // A code is already at hand, so the platform must not be asked to authorise again.
    EXPECT_EQ(platform.count("LoginWX"), 0);
    for (const char* secret : {"the-secret", "CODE9", "T-1", "R-1", "u-1"}) {
        EXPECT_FALSE(log.contains(secret)) << secret << " reached the log";
    }
    // Masks the mode down to the bits for other users. The result is none only if they can neither
    // read, write nor execute the file that holds the tokens.
    EXPECT_EQ(
        std::filesystem::status(writable("wechat.db")).permissions() & std::filesystem::perms::others_all,
        std::filesystem::perms::none);
}

// With both values stored, logon skips the platform and the token request and goes straight to the
// profile.
TEST_F(MissionWeiXinTest, StoredTokenAsksForTheProfileWithoutAuthorising) {
    store->setString("access_token", "T-old");
    store->setString("openid", "o-1");
    reply(kProfilePath, kProfile);
    mission->logonWeiXin();
    settle();
    EXPECT_EQ(platform.count("LoginWX"), 0);
    EXPECT_EQ(requests(kTokenPath), 0);
    EXPECT_EQ(requests(kProfilePath), 1);
    EXPECT_EQ(sink.profiles.size(), 1u);
}

// Either value being empty is enough to authorise. The first logon has a token but an empty
// openid, the second an openid but a token that restWeiXin has just emptied.
TEST_F(MissionWeiXinTest, MissingTokenOrOpenidAuthorises) {
    store->setString("access_token", "T-old");
    store->setString("openid", "");
    mission->logonWeiXin();
    EXPECT_EQ(platform.count("LoginWX"), 1);
    store->setString("openid", "o-1");
    mission->restWeiXin();
    EXPECT_EQ(store->getString("access_token"), "");
    EXPECT_EQ(store->getString("openid"), "o-1") << "openid and unionid stay";
    mission->logonWeiXin();
    EXPECT_EQ(platform.count("LoginWX"), 2);
    // Both logons went to the platform side, so the web API saw nothing.
    EXPECT_TRUE(api.requested().empty());
}

struct AuthorisationText {
    const char* name;
    const char* text;
};

class MalformedAuthorisation : public MissionWeiXinTest,
                               public ::testing::WithParamInterface<AuthorisationText> {};

// The text must split into exactly four items. Three are too few, and a colon inside the secret
// makes five (app, sec, ret, code, grant), so such a secret is refused rather than guessed at.
TEST_P(MalformedAuthorisation, IsDroppedWithoutARequest) {
    mission->Req_Access_token(GetParam().text);
    settle();
    EXPECT_TRUE(api.requested().empty());
    // The expected log line is the text of the failed condition itself, so rewording that
    // condition in the module breaks this test.
    EXPECT_TRUE(log.hasLine("if (kVector.size() != 4)"));
}

INSTANTIATE_TEST_SUITE_P(Texts, MalformedAuthorisation,
                         ::testing::Values(AuthorisationText{"ThreeItems", "app:secret:code"},
                                           AuthorisationText{"SecretWithColon", "app:sec:ret:code:grant"},
                                           AuthorisationText{"Empty", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

// An error reply carries no token, yet the module still goes on to ask for the profile. It is the
// error in that second reply that sends the user back to the platform.
TEST_F(MissionWeiXinTest, ErrorTokenReplyStoresNothingAndItsProfileErrorAuthorisesAgain) {
    // Set beforehand so that overwriting it, even with an empty value, would show.
    store->setString("access_token", "T-kept");
    reply(kTokenPath, R"({"errcode":40029,"errmsg":"invalid code"})");
    reply(kProfilePath, R"({"errcode":40001,"errmsg":"invalid credential"})");
    mission->Req_Access_token("app:secret:code:authorization_code");
    settle();
    EXPECT_EQ(requests(kProfilePath), 1) << "the profile is asked for with empty values";
    EXPECT_EQ(store->getString("access_token"), "T-kept") << "no half-written token";
    EXPECT_EQ(platform.count("LoginWX"), 1);
    EXPECT_TRUE(sink.profiles.empty());
}

// Two replies that are no use as a profile: JSON without an openid, and a page that is not JSON.
// Neither one authorises again, unlike a profile reply with an errcode.
TEST_F(MissionWeiXinTest, ProfileMissingItsIdsOrNotJsonReachesNoSink) {
    reply(kProfilePath, R"({"nickname":"Ann","sex":1})");
    mission->Req_UserInfo("T", "o");
    settle();
    EXPECT_TRUE(sink.profiles.empty());
    EXPECT_TRUE(log.contains("the profile reply has no openid"));
    // Takes the place of the earlier reply for the same path, so the second request gets the page.
    reply(kProfilePath, "<html>busy</html>");
    mission->Req_UserInfo("T", "o");
    settle();
    EXPECT_TRUE(sink.profiles.empty());
    EXPECT_EQ(platform.count("LoginWX"), 0);
}

TEST_F(MissionWeiXinTest, PlatformFailureAndSharesGoThroughTheBridge) {
    mission->Req_Fail_token("user cancelled");
    ASSERT_EQ(sink.failures.size(), 1u);
    EXPECT_EQ(sink.failures[0], "user cancelled");

    mission->shareTextWeiXin("Room 123456", 1);
    ASSERT_EQ(platform.count("ShareUrlWX"), 1);
    // The text is passed twice, and the number arrives as "1" because the recorder turns integer
    // arguments into text.
    EXPECT_EQ(platform.calls.back().texts,
              (std::vector<std::string>{deployment.landingPage, "Room 123456", "Room 123456", "1"}));
    mission->shareScreenWeiXin("/tmp/shot.png", 0);
    EXPECT_EQ(platform.calls.back().name, "ShareImageWX");
    EXPECT_EQ(platform.calls.back().texts, (std::vector<std::string>{"/tmp/shot.png", "0"}));
    EXPECT_TRUE(log.hasLine("MissionWeiXin captureScreen:/tmp/shot.png"));
    // A failed capture is logged and not shared, so the count below stays at the one share made
    // above.
    mission->captureScreen(false, "", 0);
    EXPECT_TRUE(log.hasLine("MissionWeiXin captureScreen failed!"));
    EXPECT_EQ(platform.count("ShareImageWX"), 1);
}

}  // namespace
