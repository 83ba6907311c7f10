/*
 * Drives JniFun through a DesktopNativeCalls host and checks what comes out: callback texts, log
 * lines, outbox files, the opener's arguments and the settings store. SetUp sets the writable
 * directory, loads the deployment settings and registers the sign-in callbacks; a test then calls
 * host() to install the platform side before it uses the bridge. Sign-in answers arrive while
 * frames run, so framesUntil() pumps HttpClient and Director together until the tokens or failures
 * list fills. FileUtils, NativeCallbacks and the other singletons outlive a test, which is why
 * TearDown resets what the fixture put into them.
 */
#include "shell/JniFun.h"

#include "engine/core/Director.h"
#include "engine/platform/DesktopNativeCalls.h"
#include "engine/platform/NativeCallbacks.h"
#include "engine/platform/NativeClass.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"
#include "net/DeploymentSettings.h"
#include "support/DevServerProcess.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::DesktopNativeCalls;

// Neither this nor the secret may hold a colon: both come back as fields of the colon-separated
// token, and split() would then give more than the four parts the tests index.
constexpr char kAppId[] = "wxdesktoptest";
// The sign-in test searches the whole log for this text, so it has to be something no ordinary log
// line would contain.
constexpr char kSecret[] = "desktop-test-secret";

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// matters for the picture bytes and for the NUL characters in the argument record.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A separator at the very end adds no empty part, so "a\nb\n" gives two lines, while "a::b" gives
// three parts with an empty one in the middle. Empty text gives no parts at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// The client's bridge on the desktop host, as the desktop client runs it:
// JniFun over DesktopNativeCalls, with the engine's HTTP client polled by the
// Director's frames, a settings store and a writable directory of the test's
// own, and the callbacks the WeChat module registers.
class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().setWritableDir(m_kDir / "data");
        std::string error;
        auto deployment = DeploymentSettings::load(MAHJONG_SOURCE_DIR "/config/deployment.ini", error);
        // A failure here ends SetUp early and the test body is skipped, but TearDown still runs,
        // so it must cope with a fixture that is only half built.
        ASSERT_TRUE(deployment) << error;
        DeploymentSettings::install(*deployment);
        // Both callbacks capture this fixture and note the frame they ran in, which is how
        // signIn() can tell an answer given in a later frame from one given inside the call.
        JniFun::setWeiXinCallbacks(
            [this](const std::string& text) {
                tokens.push_back(text);
                deliveredInFrame = eng::Director::instance().getFrameCount();
            },
            [this](const std::string& text) {
                failures.push_back(text);
                deliveredInFrame = eng::Director::instance().getFrameCount();
            });
        // Made last, so that lines logged by the set-up itself come before it.
        m_kLog.emplace();
    }
    void TearDown() override {
        // The count has to be read before the host is destroyed below. There is no host if SetUp
        // failed first.
        if (m_kHost) {
            EXPECT_EQ(m_kHost->liveReferences(), 0u) << "JniFun left local references behind";
        }
        m_kHost.reset();
        // The registered callbacks point at this fixture, so they have to go before it does.
        eng::NativeCallbacks::reset();
        eng::FileUtils::instance().reset();
    }

    // Installs a host signing in at `apiBase` as `player`.
    DesktopNativeCalls& host(const std::string& apiBase, const std::string& player,
                             const std::string& opener = {}) {
        eng::DesktopPlatformSettings settings;
        // An empty player is passed on as it is: the host then falls back to the remembered
        // player, or to the login name when none is stored.
        settings.signIn = {apiBase, kAppId, kSecret, player};
        // Without an opener the default of DesktopPlatformSettings stays in place rather than
        // being overwritten by an empty command.
        if (!opener.empty()) {
            settings.urlOpener = opener;
        }
        // On a second call in one test the new host is built before the assignment destroys the
        // old one, so both briefly share m_kStore.
        m_kHost = std::make_unique<DesktopNativeCalls>(settings, eng::FileUtils::instance(), m_kStore,
                                                       eng::HttpClient::instance(),
                                                       eng::Director::instance().getScheduler());
        // NativeCalls gets a plain pointer while m_kHost keeps ownership. This must follow each
        // replacement, as the pointer installed before it was to the previous host.
        eng::NativeCalls::install(m_kHost.get());
        return *m_kHost;
    }

    // Frames until `done`, waiting a little for the network between them.
    bool framesUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // default limit of 3000 steps at 1/60 second amounts to 50 seconds of Director time.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            eng::HttpClient::instance().poll(2);
            eng::Director::instance().step(1.0f / 60);
        }
        // Asked once more, so that an answer arriving in the very last frame still counts.
        return done();
    }

    // The JSON reply of a GET to the dev server.
    rapidjson::Document getJson(const std::string& url) {
        std::string reply;
        eng::HttpClient::instance().send(eng::HttpRequest::create(
            eng::HttpRequest::Method::Get, url,
            [&](eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& response) {
                reply = response->bodyText();
            }));
        // An empty body looks the same as no answer yet: the frames run out and the expectation
        // fails with the address.
        EXPECT_TRUE(framesUntil([&] { return !reply.empty(); })) << url;
        rapidjson::Document json;
        // Text that is not JSON leaves the document null, so callers test IsObject() before
        // reading members.
        json.Parse(reply.c_str());
        return json;
    }

    // The stand-in's profile of the player whose authorisation data `token` is.
    rapidjson::Document profileOf(const std::string& apiBase, const std::string& token) {
        // The token reads appid:secret:code:grant_type, and its parts fill the query in that
        // order. With fewer than four parts, at() throws and the test fails instead of sending a
        // broken request.
        const std::vector<std::string> parts = split(token, ':');
        rapidjson::Document grant =
            getJson(apiBase + "/sns/oauth2/access_token?appid=" + parts.at(0) + "&secret=" + parts.at(1) +
                    "&code=" + parts.at(2) + "&grant_type=" + parts.at(3));
        // IsObject() comes first because HasMember() may only be asked of an object.
        if (!grant.IsObject() || !grant.HasMember("access_token") || !grant.HasMember("openid")) {
            ADD_FAILURE() << "no token for the code";
            return rapidjson::Document();
        }
        return getJson(apiBase + "/sns/userinfo?access_token=" + grant["access_token"].GetString() +
                       "&openid=" + grant["openid"].GetString());
    }

    // The sign-in's answer, checked to come in a frame after the call.
    void signIn() {
        // Taken before the call, so that the strict comparison below rejects an answer delivered
        // in the same frame.
        const uint64_t callFrame = eng::Director::instance().getFrameCount();
        JniFun::longinWX("", "");
        // The lists are not cleared here, so a test can use signIn() only once.
        EXPECT_TRUE(tokens.empty() && failures.empty()) << "answered inside the call";
        // A fatal failure leaves just this helper, not the test that called it; callers therefore
        // check the size of tokens or failures themselves.
        ASSERT_TRUE(framesUntil([this] { return !tokens.empty() || !failures.empty(); }));
        EXPECT_GT(deliveredInFrame, callFrame);
    }

    // Declared before the store, whose file lies inside it: members are built in this order and
    // destroyed in reverse.
    TempDir m_kDir;
    eng::SettingsStore m_kStore{m_kDir / "settings.db"};
    std::unique_ptr<DesktopNativeCalls> m_kHost;
    std::optional<LogLines> m_kLog;
    std::vector<std::string> tokens;
    std::vector<std::string> failures;
    // Frame count at the latest callback of either kind.
    uint64_t deliveredInFrame = 0;
};

std::string apiBaseOf(const DevServerProcess& server) {
    return "http://127.0.0.1:" + std::to_string(server.httpPort());
}

// --- Sign-in ------------------------------------------------------------------

TEST_F(DesktopBridgeTest, SignInGetsACodeTheDevServerExchangesForAToken) {
    DevServerProcess server;
    ASSERT_TRUE(server.start());
    host(apiBaseOf(server), "Dora");
    signIn();
    ASSERT_EQ(tokens.size(), 1u) << (failures.empty() ? "" : failures[0]);
    const std::vector<std::string> parts = split(tokens[0], ':');
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], kAppId);
    EXPECT_EQ(parts[1], kSecret);
    EXPECT_FALSE(parts[2].empty());
    EXPECT_EQ(parts[3], "authorization_code");
    EXPECT_FALSE(m_kLog->contains(kSecret)) << "the secret is never logged";
    EXPECT_FALSE(m_kLog->contains(parts[2])) << "nor the code";

    // The code is the stand-in's own: it gives the player's profile.
    rapidjson::Document profile = profileOf(apiBaseOf(server), tokens[0]);
    ASSERT_TRUE(profile.IsObject() && profile.HasMember("nickname")) << server.log();
    EXPECT_STREQ(profile["nickname"].GetString(), "Dora");
}

TEST_F(DesktopBridgeTest, APlayerNamedOnceIsRememberedForLaterRuns) {
    DevServerProcess server;
    ASSERT_TRUE(server.start());
    host(apiBaseOf(server), "Eve");
    // Stored as soon as the host is made, since no sign-in has happened yet.
    EXPECT_EQ(m_kStore.getString(eng::DesktopSignIn::kPlayerKey), "Eve");
    // A later run without --player signs in as the remembered one.
    host(apiBaseOf(server), "");
    // Both hosts share m_kStore, which plays the part of the settings kept between two runs.
    EXPECT_EQ(m_kHost->signIn().playerName(), "Eve");
    signIn();
    ASSERT_EQ(tokens.size(), 1u) << (failures.empty() ? "" : failures[0]);
    rapidjson::Document profile = profileOf(apiBaseOf(server), tokens[0]);
    ASSERT_TRUE(profile.IsObject() && profile.HasMember("nickname")) << server.log();
    EXPECT_STREQ(profile["nickname"].GetString(), "Eve");
}

TEST_F(DesktopBridgeTest, ADevServerThatIsDownGivesAFailureText) {
    // A loopback port that nothing listens on: where a stopped dev server was.
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind() picks a free one; getsockname() then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(socketFd);
    const std::string apiBase = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    host(apiBase, "Dora");
    signIn();
    EXPECT_TRUE(tokens.empty());
    ASSERT_EQ(failures.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the text may vary.
    EXPECT_EQ(failures[0].rfind("the sign-in request failed: ", 0), 0u) << failures[0];
    EXPECT_TRUE(m_kLog->hasLine("JinCallBack :" + failures[0]));
}

TEST_F(DesktopBridgeTest, WithoutANamedOrStoredPlayerTheLoginNameSignsIn) {
    host("http://127.0.0.1:9", "");
    signIn();
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(m_kLog->contains(std::string("for player ") + user->pw_name));
    ASSERT_EQ(failures.size(), 1u) << "nothing listens on the port";
    EXPECT_EQ(failures[0].rfind("the sign-in request failed: ", 0), 0u) << failures[0];
}

// --- Shares -------------------------------------------------------------------

TEST_F(DesktopBridgeTest, BothSharesLandInTheOutbox) {
    host("http://127.0.0.1:9", "Dora");
    const std::string picture = m_kDir / "截图.png";
    // The length counts the 8 signature bytes and the 15 of "-picture-bytes-". The unnamed stream
    // closes at the end of the statement, so the file is complete before it is shared.
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n-picture-bytes-", 23);

    JniFun::shareTextWX("房间号 123456 \"快来\"", 1);
    JniFun::shareImageWX(picture.c_str(), 0);

    const std::string outbox = eng::FileUtils::instance().writablePath("outbox/");
    // The list ends each record with a newline, and split() adds no empty part for the last one.
    // Records stand in call order: the link, then the picture.
    const std::vector<std::string> lines = split(readFile(outbox + "shares.jsonl"), '\n');
    ASSERT_EQ(lines.size(), 2u);
    rapidjson::Document link;
    link.Parse(lines[0].c_str());
    ASSERT_TRUE(link.IsObject()) << lines[0];
    EXPECT_STREQ(link["kind"].GetString(), "link");
    EXPECT_EQ(link["url"].GetString(), DeploymentSettings::installed()->landingPage);
    EXPECT_STREQ(link["title"].GetString(), "房间号 123456 \"快来\"");
    EXPECT_STREQ(link["description"].GetString(), "房间号 123456 \"快来\"");
    EXPECT_EQ(link["scene"].GetInt(), 1);

    rapidjson::Document shared;
    shared.Parse(lines[1].c_str());
    ASSERT_TRUE(shared.IsObject()) << lines[1];
    EXPECT_STREQ(shared["kind"].GetString(), "picture");
    EXPECT_STREQ(shared["file"].GetString(), "picture-1.png");
    EXPECT_EQ(shared["source"].GetString(), picture);
    EXPECT_EQ(shared["scene"].GetInt(), 0);
    EXPECT_EQ(readFile(outbox + "picture-1.png"), readFile(picture))
        << "the picture is copied beside the list";
    EXPECT_TRUE(m_kLog->hasLine("ShareImageWX: picture shared to " + outbox + "picture-1.png"));
    EXPECT_TRUE(m_kLog->hasLine("ShareUrlWX: link shared to " + outbox + "shares.jsonl"));
}

TEST_F(DesktopBridgeTest, AMissingPictureIsLoggedAndNotShared) {
    host("http://127.0.0.1:9", "Dora");
    JniFun::shareImageWX((m_kDir / "gone.png").c_str(), 0);
    EXPECT_TRUE(m_kLog->contains("cannot be read; nothing shared"));
    EXPECT_FALSE(
        eng::FileUtils::instance().exists(eng::FileUtils::instance().writablePath("outbox/shares.jsonl")));
    EXPECT_TRUE(m_kLog->hasLine("JniFun call ShareImageWX over!")) << "the bridge's call itself went through";
}

// --- Web view and recording ---------------------------------------------------

TEST_F(DesktopBridgeTest, WebViewReachesTheOpenerAndRefusesOtherSchemes) {
    const std::string record = m_kDir / "argv";
    // Set before the opener is started, because a child process takes its environment from the
    // parent at that moment.
    setenv("ARGV_RECORDER_FILE", record.c_str(), 1);
    DesktopNativeCalls& desktop = host("http://127.0.0.1:9", "Dora", MAHJONG_BINARY_DIR "/bin/argv_recorder");
    JniFun::showWebView("javascript:alert(1)");
    JniFun::showWebView("http://127.0.0.1:18080/download.html");
    // One, not two: the refused address started no opener. Waiting also ensures the record is
    // written before it is read below.
    EXPECT_EQ(desktop.urlOpener().waitForAll(), 1);
    unsetenv("ARGV_RECORDER_FILE");
    // The record ends each argument with a NUL. It is added as a character, since a "\0" literal
    // would append nothing.
    EXPECT_EQ(readFile(record), std::string(MAHJONG_BINARY_DIR "/bin/argv_recorder") + '\0' +
                                    "http://127.0.0.1:18080/download.html" + '\0');
    EXPECT_TRUE(m_kLog->contains("showWebView: refused \"javascript:alert(1)\""));
}

TEST_F(DesktopBridgeTest, RecordingWithoutACaptureDeviceGivesTheEmptyPath) {
    host("http://127.0.0.1:9", "Dora");
    // SDL has no driver of this name, so opening audio fails whatever hardware the machine has.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    JniFun::startSoundRecord();
    EXPECT_EQ(JniFun::stopSoundRecord(), "");
    // Environment changes last for the whole process, so later tests get the dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(m_kLog->contains("startSoundRecord: no audio"));
    EXPECT_TRUE(m_kLog->hasLine("JniFun call stopSoundRecord over :"));
}

// --- What the host knows ------------------------------------------------------

TEST_F(DesktopBridgeTest, OnlyTheMethodsOfNativeWithTheirSignaturesAreFound) {
    // The lookups below go wrong in one respect each: the class, then the signature, then the
    // method name.
    DesktopNativeCalls& desktop = host("http://127.0.0.1:9", "Dora");
    eng::NativeMethod method;
    EXPECT_FALSE(desktop.findStaticMethod("other/Native", "LoginWX",
                                          "(Ljava/lang/String;Ljava/lang/String;)V", method));
    EXPECT_FALSE(desktop.findStaticMethod(eng::kNativeClassPath, "LoginWX", "(Ljava/lang/String;)V", method));
    EXPECT_FALSE(
        desktop.findStaticMethod(eng::kNativeClassPath, "ShareVideoWX", "(Ljava/lang/String;I)V", method));
    ASSERT_TRUE(
        desktop.findStaticMethod(eng::kNativeClassPath, "ShareImageWX", "(Ljava/lang/String;I)V", method));
    // Arguments that do not fit the signature are refused, not run.
    desktop.callStaticVoid(method, {int32_t(1), int32_t(2)});
    EXPECT_TRUE(m_kLog->hasLine(
        "desktop host: the arguments of ShareImageWX do not fit its signature (Ljava/lang/String;I)V"));
    // A found method carries a class reference owned by the caller; left here, it would trip the
    // count in TearDown.
    desktop.deleteLocalRef(method.classRef);
}

}  // namespace
