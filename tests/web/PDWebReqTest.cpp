/*
 * Checks PDWebReq against a real HTTP server run by the test itself. A test first registers a
 * reply under a path, then sends the request, waits for the replies and only then looks at what
 * the callbacks and the log recorded. The order matters because the callbacks write into the
 * fixture or into locals of the test. PDWebReq is reached through one shared instance, so a
 * request left unanswered would outlive its test. The URL helpers at the end are static and need
 * no server.
 */
#include "web/PDWebReq.h"

#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpResponse.h"
#include "support/HttpWait.h"
#include "support/LogLines.h"
#include "support/PictureServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

class PDWebReqTest : public ::testing::Test {
protected:
    static void awaitReplies() { awaitHttpReplies(); }

    // Posts to path and records what each callback got.
    void post(const std::string& path) {
        // Both callbacks capture this, so post must not return before the replies have been
        // delivered.
        PDWebReq::instance()->sendRequestDocumentUrl(
            server.url(path),
            [this](rapidjson::Document& document) {
                ++documents;
                // RapidJSON asserts when HasMember is called on a non-object or GetString on a
                // non-string, so the type checks have to come first.
                if (document.IsObject() && document.HasMember("openid") && document["openid"].IsString()) {
                    openid = document["openid"].GetString();
                }
            },
            [this](std::string body) { text = std::move(body); });
        awaitReplies();
    }

    PictureServer server;
    LogLines log;
    int documents = 0;
    std::string openid;
    // Stays disengaged until the text callback runs, which tells "never called" apart from "called
    // with an empty string".
    std::optional<std::string> text;
};

TEST_F(PDWebReqTest, JsonReplyReachesBothCallbacksOnce) {
    server.set("/sns/userinfo", {200, R"({"openid":"o-1","nickname":"n"})", "application/json"});
    post("/sns/userinfo");
    EXPECT_EQ(documents, 1);
    EXPECT_EQ(openid, "o-1");
    EXPECT_EQ(text, R"({"openid":"o-1","nickname":"n"})");
    EXPECT_EQ(PDWebReq::instance()->pendingCount(), 0u) << "the callbacks are forgotten with the reply";
}

// One server reply and its expected outcome. name becomes the suffix of the test's name, so it
// must be unique and hold only characters GoogleTest accepts there.
struct ReplyCase {
    const char* name;
    int status;
    const char* body;
    const char* text;  // what the text callback gets
    // An empty string means the log is not checked for this case.
    const char* logged;
};

class PDWebReqReplyTest : public PDWebReqTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PDWebReqReplyTest, CallsNoDocumentCallback) {
    const ReplyCase& c = GetParam();
    server.set("/oauth", {c.status, c.body, "application/json"});
    post("/oauth");
    EXPECT_EQ(documents, 0);
    // A disengaged optional never equals a string, so this also proves that the text callback ran,
    // even where the expected text is empty.
    EXPECT_EQ(text, std::string(c.text));
    if (*c.logged != '\0') {
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

// Unparsable bodies still reach the text callback unchanged. The HttpError body is valid JSON, yet
// with status 500 the text is empty and no document is delivered, so the status outranks the body.
INSTANTIATE_TEST_SUITE_P(Replies, PDWebReqReplyTest,
                         ::testing::Values(ReplyCase{"Empty", 200, "", "", ""},
                                           ReplyCase{"NotJson", 200, "<html>busy</html>", "<html>busy</html>",
                                                     "PDWebReq: reply is not JSON"},
                                           ReplyCase{"CutJson", 200, R"({"openid":"o)", R"({"openid":"o)",
                                                     "PDWebReq: reply is not JSON"},
                                           ReplyCase{"HttpError", 500, R"({"errcode":40029})", "",
                                                     "PDWebReq: request failed: HTTP 500 (code 500)"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PDWebReqTest, RequestIsAPostWithAnEmptyBodyAndTheEngineDefaults) {
    server.set("/x", {200, "{}", "application/json"});
    // The request object is returned at once, so its settings can be read before the reply has
    // arrived.
    auto request =
        PDWebReq::instance()->sendRequestDocumentUrl(server.url("/x"), [](rapidjson::Document&) {});
    EXPECT_EQ(request->method(), eng::HttpRequest::Method::Post);
    EXPECT_EQ(request->body(), "");
    EXPECT_EQ(request->connectTimeout(), 0) << "the HTTP client's defaults apply";
    EXPECT_EQ(request->timeout(), 0);
    // Lets the reply come in while the server of this test still exists.
    awaitReplies();
}

TEST_F(PDWebReqTest, LogsTheUrlWithItsSecretsMasked) {
    server.set("/sns/oauth2/access_token", {200, "{}", "application/json"});
    const std::string url = server.url(
        "/sns/oauth2/access_token?appid=wx123&secret=S3cr3tValue&code=C0de99&grant_type=authorization_code");
    PDWebReq::instance()->sendRequestDocumentUrl(url, [](rapidjson::Document&) {});
    awaitReplies();
    // Only the values of secret and code turn into ***; appid, grant_type and the order of the
    // parameters stay as they were.
    EXPECT_TRUE(
        log.contains("web url:" + server.url("/sns/oauth2/access_token?appid=wx123&secret=***&code=***"
                                             "&grant_type=authorization_code")));
    EXPECT_FALSE(log.contains("S3cr3tValue"));
    EXPECT_FALSE(log.contains("C0de99"));
    EXPECT_EQ(server.count("/sns/oauth2/access_token"), 1) << "the request itself carries the real values";
}

TEST_F(PDWebReqTest, GetFileExHandsTheEnginesResponseToTheCaller) {
    server.set("/config/LogonAddr.txt", {200, "127.0.0.1", "text/plain"});
    // Sharing ownership keeps the response usable after the callback has returned.
    std::shared_ptr<eng::HttpResponse> got;
    auto request = PDWebReq::instance()->getFileEx(
        server.url("/config/LogonAddr.txt"),
        [&](eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& response) { got = response; });
    EXPECT_EQ(request->method(), eng::HttpRequest::Method::Get);
    awaitReplies();
    // ASSERT ends the test here on a null response, which the next lines would dereference.
    ASSERT_NE(got, nullptr);
    // The response leads back to the very request that getFileEx returned.
    EXPECT_EQ(got->request(), request);
    EXPECT_EQ(got->bodyText(), "127.0.0.1");
}

struct PushCase {
    const char* name;
    const char* url;
    const char* expected;
};

class PushValueTest : public ::testing::TestWithParam<PushCase> {};

// The value holds a space and an ampersand, so any escaping would show up in the result.
TEST_P(PushValueTest, AppendsKeyAndValueUnescaped) {
    std::string url = GetParam().url;
    PDWebReq::pushValue(url, "openid", "a b&c");
    EXPECT_EQ(url, GetParam().expected);
}

// A URL ending in a question mark takes the pair directly, while one that already has x=1 gets an
// ampersand in between.
INSTANTIATE_TEST_SUITE_P(
    Urls, PushValueTest,
    ::testing::Values(PushCase{"AfterQuestionMark", "http://h/p?", "http://h/p?openid=a b&c"},
                      PushCase{"AfterAValue", "http://h/p?x=1", "http://h/p?x=1&openid=a b&c"},
                      PushCase{"NoQuery", "http://h/p", "http://h/p&openid=a b&c"}),
    [](const auto& row) { return std::string(row.param.name); });

// Keys must match as a whole: codes merely begins with code and keeps its value, and a code
// without an equals sign has no value to mask.
TEST(PDWebReqMask, LeavesOtherKeysAndUrlsWithoutQueryAlone) {
    EXPECT_EQ(PDWebReq::maskedUrl("http://h/p"), "http://h/p");
    EXPECT_EQ(PDWebReq::maskedUrl("http://h/p?access_token=T1&openid=O&refresh_token=R"),
              "http://h/p?access_token=***&openid=O&refresh_token=***");
    EXPECT_EQ(PDWebReq::maskedUrl("http://h/p?codes=1&code"), "http://h/p?codes=1&code");
}

}  // namespace
