// The HTTP side over real HTTP: configuration files, logos, the OAuth
// stand-in and head images.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>

#include "devserver/http/HttpService.h"
#include "devserver/http/OAuthStandIn.h"
#include "devserver/store/NoticeBoard.h"
#include "devserver/store/StateDatabase.h"
#include "devserver/store/WeChatPlayers.h"
#include "support/DevServerProcess.h"
#include "support/LogonRequests.h"
#include "support/LogonSession.h"

using namespace devserver;

namespace {

bool isPng(const std::string& body) {
    // The signature alone is not enough: at least one byte must follow its 8 bytes.
    return body.size() > 8 && body.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Requests to an HTTP side the subclass runs.
class HttpClientTest : public ::testing::Test {
protected:
    // Lets the same request helpers serve both the separate process and the server inside the
    // test.
    virtual int httpPort() = 0;

    httplib::Client client() { return httplib::Client("127.0.0.1", httpPort()); }

    rapidjson::Document post(const std::string& path) {
        httplib::Result result = client().Post(path.c_str(), "", "text/plain");
        rapidjson::Document document;
        EXPECT_TRUE(result && result->status == 200) << path;
        if (result) {
            document.Parse(result->body.c_str());
        }
        EXPECT_TRUE(document.IsObject()) << path;
        return document;
    }

    // Gives an empty string when no code came. The name goes into the URL unescaped, so callers
    // pass plain letters.
    std::string authorise(const std::string& name) {
        httplib::Result result = client().Get(("/devserver/authorize?appid=wxdev&name=" + name).c_str());
        rapidjson::Document document;
        document.Parse(result ? result->body.c_str() : "");
        return document.IsObject() && document.HasMember("code") ? document["code"].GetString()
                                                                 : std::string();
    }

    rapidjson::Document exchange(const std::string& code) {
        return post("/sns/oauth2/access_token?appid=wxdev&secret=s&code=" + code +
                    "&grant_type=authorization_code");
    }
};

// The dev server process itself.
class HttpServiceTest : public HttpClientTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_kServer.start()); }
    int httpPort() override { return m_kServer.httpPort(); }

    // The lifetime given here is the expires_in of 1 that the token test checks. The notice is
    // passed as UTF-8 and leaves the server as GB2312.
    DevServerProcess m_kServer{{"--token-lifetime", "1", "--notice", "GongGao.txt=今天停服维护"}};
};

TEST_F(HttpServiceTest, ServesTheThreeConfigurationFilesAndTheLogos) {
    httplib::Result address = client().Get("/TarnQiPai/ServerAndriodNew12.txt");
    ASSERT_TRUE(address && address->status == 200);
    EXPECT_EQ(address->body, "127.0.0.1") << "the logon server's address, nothing else";

    httplib::Result notice = client().Get("/TarnQiPai/GongGao.txt");
    ASSERT_TRUE(notice && notice->status == 200);
    // The body is converted back before the comparison, because the literal in this source is
    // UTF-8.
    EXPECT_EQ(logon_requests::utf8(notice->body), "今天停服维护") << "GB2312 on the wire";

    httplib::Result list = client().Get("/TarnQiPai/Png.txt");
    ASSERT_TRUE(list && list->status == 200);
    // Names two logos, which matches the requests below: Logo2.png is served and Logo3.png is a
    // 404.
    EXPECT_EQ(list->body, "Logo1.png|1|Logo2.png|1");

    httplib::Result logo = client().Get("/TarnQiPai/Logo2.png");
    ASSERT_TRUE(logo && logo->status == 200);
    EXPECT_TRUE(isPng(logo->body));
    httplib::Result download = client().Get("/download.html");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->status, 200) << "the deployment's download page points here";

    httplib::Result missing = client().Get("/TarnQiPai/Logo3.png");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(HttpServiceTest, GoodCodeGivesATokenThatReadsTheProfile) {
    std::string code = authorise("Alice");
    ASSERT_FALSE(code.empty());
    rapidjson::Document grant = exchange(code);
    ASSERT_TRUE(grant.HasMember("access_token")) << "a good code is exchanged";
    std::string token = grant["access_token"].GetString();
    std::string openid = grant["openid"].GetString();
    EXPECT_FALSE(std::string(grant["unionid"].GetString()).empty());
    EXPECT_EQ(grant["expires_in"].GetInt(), 1);

    rapidjson::Document profile = post("/sns/userinfo?access_token=" + token + "&openid=" + openid);
    ASSERT_TRUE(profile.HasMember("nickname"));
    EXPECT_STREQ(profile["nickname"].GetString(), "Alice");
    EXPECT_EQ(profile["openid"].GetString(), openid);
    // One side has to be a std::string; with two char pointers EXPECT_EQ would compare addresses
    // instead of texts.
    EXPECT_EQ(profile["unionid"].GetString(), std::string(grant["unionid"].GetString()));

    // The client asks for "/132" in place of the URL's last "/0".
    std::string url = profile["headimgurl"].GetString();
    // The step below cuts two characters off the end, which is right only if they are "/0".
    ASSERT_EQ(url.substr(url.size() - 2), "/0");
    // Only the path is used, since client() already knows host and port. A URL ending in
    // /headimg/X/0 becomes /headimg/X/132; without "/headimg/" in it, substr() would throw.
    std::string path = url.substr(url.find("/headimg/"));
    path = path.substr(0, path.size() - 2) + "/132";
    httplib::Result head = client().Get(path.c_str());
    ASSERT_TRUE(head && head->status == 200);
    EXPECT_TRUE(isPng(head->body));

    // A fresh authorisation with its own code, so the equal openid must come from the player name
    // and not from the code.
    std::string sameName = authorise("Alice");
    rapidjson::Document again = exchange(sameName);
    EXPECT_EQ(again["openid"].GetString(), openid) << "one player name, one WeChat identity";
}

TEST_F(HttpServiceTest, LogHoldsNoCodeTokenOrPassword) {
    std::string code = authorise("Dave");
    rapidjson::Document grant = exchange(code);
    ASSERT_TRUE(grant.HasMember("access_token"));
    std::string unionid = grant["unionid"].GetString();
    post(std::string("/sns/userinfo?access_token=") + grant["access_token"].GetString() +
         "&openid=" + grant["openid"].GetString());
    // The unionid is the logon password: log on with it too.
    SignedIn signedIn = signIn(m_kServer.logonPort(), grant["openid"].GetString(), unionid, "Dave");
    ASSERT_NE(signedIn.userId, 0u);
    // The process has ended before its log is read, so no later line can escape the search below.
    ASSERT_EQ(m_kServer.terminate(SIGINT), 0) << "SIGINT stops it cleanly too";

    std::string log = m_kServer.log();
    // Without this check the search for secrets would also pass on an empty log.
    EXPECT_NE(log.find("/sns/oauth2/access_token"), std::string::npos) << "requests are logged";
    // The code, both tokens and the unionid were all in use during this test, in requests, answers
    // or the logon.
    for (const std::string& secret : {code, std::string(grant["access_token"].GetString()),
                                      std::string(grant["refresh_token"].GetString()), unionid}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows " << secret;
    }
}

TEST_F(HttpServiceTest, ReusedOrBadCodeAnswersErrcode) {
    std::string code = authorise("Bob");
    // The first exchange must succeed and uses the code up; the same code then gives 40163, while
    // one that was never issued gives 40029.
    ASSERT_TRUE(exchange(code).HasMember("access_token"));
    rapidjson::Document reused = exchange(code);
    ASSERT_TRUE(reused.HasMember("errcode"));
    EXPECT_EQ(reused["errcode"].GetInt(), 40163);
    EXPECT_FALSE(reused.HasMember("access_token"));

    rapidjson::Document bad = exchange("not-a-code");
    ASSERT_TRUE(bad.HasMember("errcode"));
    EXPECT_EQ(bad["errcode"].GetInt(), 40029);

    rapidjson::Document forged = post("/sns/userinfo?access_token=forged&openid=x");
    ASSERT_TRUE(forged.HasMember("errcode"));
    EXPECT_NE(forged["errcode"].GetInt(), 0);
}

// The HTTP side in this process, on a clock the test moves.
class HttpServiceClockTest : public HttpClientTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_kDb.open(":memory:", error)) << error;
        // Port 0 lets the system pick a free port, which httpPort() asks for afterwards; binding
        // before start() means that requests find a bound port.
        ASSERT_TRUE(m_kHttp.bind("127.0.0.1", 0, error)) << error;
        m_kHttp.start();
    }
    // Stops the HTTP side while the database, the stores and the clock it uses still exist; the
    // members are destroyed only after TearDown().
    void TearDown() override { m_kHttp.stop(); }
    int httpPort() override { return m_kHttp.port(); }

    // The HTTP side sees the new time at its next look at the clock, so a test can pass a lifetime
    // without waiting.
    void advance(std::chrono::seconds by) { m_kSeconds += static_cast<int>(by.count()); }

    std::atomic<int> m_kSeconds{0};  // read on the HTTP thread
    StateDatabase m_kDb;
    NoticeBoard m_kNotices{m_kDb};
    WeChatPlayers m_kPlayers{m_kDb};
    // The second time is the token lifetime, seen as an expires_in of 60. The clock turns
    // m_kSeconds into a time point, so time starts at 0 and stands still between calls of
    // advance().
    OAuthStandIn m_kOAuth{m_kPlayers, OAuthTimes{std::chrono::minutes(5), std::chrono::seconds(60)},
                          [this] { return OAuthClock::time_point(std::chrono::seconds(m_kSeconds.load())); }};
    HttpService m_kHttp{m_kNotices, m_kOAuth, HttpContent{"127.0.0.1", 2, {}}};
};

TEST_F(HttpServiceClockTest, ExpiredTokenAnswersErrcode) {
    // The clock stands at 0 during authorisation and exchange, so the token's age equals the
    // seconds advanced later.
    rapidjson::Document grant = exchange(authorise("Carol"));
    ASSERT_TRUE(grant.HasMember("access_token"));
    EXPECT_EQ(grant["expires_in"].GetInt(), 60);
    const std::string query = std::string("/sns/userinfo?access_token=") + grant["access_token"].GetString() +
                              "&openid=" + grant["openid"].GetString();
    advance(std::chrono::seconds(59));
    EXPECT_TRUE(post(query).HasMember("nickname")) << "valid until its last second";
    // The lifetime excludes its end: at 59 seconds the token still works, at 60 it is refused with
    // 42001.
    advance(std::chrono::seconds(1));
    rapidjson::Document expired = post(query);
    ASSERT_TRUE(expired.HasMember("errcode"));
    EXPECT_EQ(expired["errcode"].GetInt(), 42001);
}

}  // namespace
