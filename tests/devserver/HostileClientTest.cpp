// What a hostile client can do to the dev server's log and HTTP side: the
// real process on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/LogonSession.h"

namespace {

class HostileClientTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a running
    // server.
    void SetUp() override { ASSERT_TRUE(m_kServer.start()); }

    // The time-outs turn a server that hangs into a failed request instead of a test that never
    // ends.
    httplib::Client client() {
        httplib::Client c("127.0.0.1", m_kServer.httpPort());
        c.set_connection_timeout(5);
        c.set_read_timeout(5);
        return c;
    }
    // Gives -1 when no HTTP answer came, which no real status can equal.
    int status(const std::string& path) {
        httplib::Result result = client().Get(path.c_str());
        return result ? result->status : -1;
    }
    // Without an answer the document is not an object, so callers check IsObject() before they
    // read a member.
    rapidjson::Document json(const std::string& path) {
        httplib::Result result = client().Get(path.c_str());
        rapidjson::Document document;
        document.Parse(result ? result->body.c_str() : "");
        return document;
    }

    DevServerProcess m_kServer;
};

// A raw TCP connection to the HTTP port.
class RawHttpConnection {
public:
    // ASSERT macros cannot be used in a constructor, so the outcome is kept for the test to check
    // through connected().
    explicit RawHttpConnection(int port) {
        m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bConnected = ::connect(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawHttpConnection() { ::close(m_nFd); }
    bool connected() const { return m_bConnected; }
    void send(const std::string& bytes) {
        // The server may already have closed this connection. MSG_NOSIGNAL turns the SIGPIPE that
        // would end the test process into an error result, which is ignored on purpose.
        [[maybe_unused]] ssize_t sent = ::send(m_nFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

private:
    // Owned by this object and closed by its destructor; the test holds the connections through
    // unique_ptr, so no descriptor is closed twice.
    int m_nFd = -1;
    bool m_bConnected = false;
};

TEST_F(HostileClientTest, PasswordsThatAreCommonTextsBlankNothingAndNoneReachesTheLog) {
    const std::string secret = "S3cret-Pa55word";
    // The first two passwords are texts the server's own log line contains; masking passwords by
    // searching for them would blank that line. The account name contains the password too, so
    // logging the name would also reveal the secret.
    for (const std::string& password : {std::string("127.0.0.1"), std::string("from"), secret}) {
        ASSERT_NE(signIn(m_kServer.logonPort(), "player-" + password, password).userId, 0u) << password;
    }
    // This logon comes after the others, so waiting for its line also checks that addresses and
    // words are still written plainly once those passwords have been used.
    SignedIn later = signIn(m_kServer.logonPort(), "later", "p-later");
    ASSERT_NE(later.userId, 0u);
    EXPECT_TRUE(m_kServer.waitForLog("of user " + std::to_string(later.userId) + " from 127.0.0.1"))
        << "addresses and words stay readable\n"
        << m_kServer.log();
    std::string log = m_kServer.log();
    EXPECT_EQ(log.find("***"), std::string::npos) << log;
    EXPECT_EQ(log.find(secret), std::string::npos) << "a password never reaches the log";
}

TEST_F(HostileClientTest, BytesFromTheNetworkCannotForgeOrGarbleALogLine) {
    // %0A decodes to a line feed; written raw, the rest of the path would stand in the log as a
    // line of its own.
    status("/x%0Adevserver:%20logon%20of%20user%20999%20from%201.2.3.4");
    // Decodes to an escape character, the printable text [31m, and two bytes that cannot occur in
    // UTF-8. Only the unprintable bytes are expected as \x escapes.
    status("/y%1B%5B31m%FF%FEz");
    // Each request is logged after its answer went out, by whichever worker served it.
    EXPECT_TRUE(m_kServer.waitForLog("/x\\x0adevserver: logon of user 999"));
    EXPECT_TRUE(m_kServer.waitForLog("/y\\x1b[31m\\xff\\xfez"));
    std::string log = m_kServer.log();
    // The pattern starts with a real line feed, so it matches only a forged line and not the
    // escaped text, which must be present.
    EXPECT_EQ(log.find("\ndevserver: logon of user 999"), std::string::npos) << "no forged line\n" << log;
    EXPECT_NE(log.find("/x\\x0adevserver: logon of user 999"), std::string::npos) << log;
    EXPECT_NE(log.find("/y\\x1b[31m\\xff\\xfez"), std::string::npos) << log;
}

struct HttpLimit {
    const char* name;
    size_t bodyBytes;
    int headers;
    int status;
};

class HttpLimitTest : public HostileClientTest, public ::testing::WithParamInterface<HttpLimit> {};

// Each row enlarges either the body or the header count and leaves the other at 0, so a refusal
// has one cause: 413 for the body, 431 for the headers.
TEST_P(HttpLimitTest, RefusesWhatIsTooLarge) {
    httplib::Headers headers;
    for (int i = 0; i < GetParam().headers; ++i) {
        headers.emplace("X-Extra-" + std::to_string(i), "1");
    }
    std::string body(GetParam().bodyBytes, 'a');
    httplib::Result result =
        client().Post("/devserver/authorize?appid=wxdev&name=limits", headers, body, "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, GetParam().status);
}

// The body limit is inclusive: 65536 bytes pass and 65537 are refused. The header rows only place
// that limit somewhere between 90 and 200 extra headers.
INSTANTIATE_TEST_SUITE_P(Limits, HttpLimitTest,
                         ::testing::Values(HttpLimit{"BodyOf64KiB", 64 * 1024, 0, 200},
                                           HttpLimit{"BodyOver64KiB", 64 * 1024 + 1, 0, 413},
                                           HttpLimit{"BodyOf1MiB", 1 << 20, 0, 413},
                                           HttpLimit{"NinetyHeaders", 0, 90, 200},
                                           HttpLimit{"TwoHundredHeaders", 0, 200, 431}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HostileClientTest, AGoodRequestIsAnsweredWhileFiftyClientsTrickleOrHold) {
    std::vector<std::unique_ptr<RawHttpConnection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawHttpConnection>(m_kServer.httpPort()));
        ASSERT_TRUE(slow.back()->connected());
        // The blank line that ends the headers is left out, so the server has an unfinished
        // request on each of the 50 connections.
        slow.back()->send("GET /TarnQiPai/Png.txt HTTP/1.1\r\nHost: x\r\n");
    }
    std::atomic<bool> done{false};
    // Half of them send one more header byte now and then, each byte in time for the read time-out.
    std::thread trickle([&] {
        while (!done) {
            // Even indexes only: 25 connections get another byte about every half second, the
            // other 25 stay silent.
            for (size_t i = 0; i < slow.size(); i += 2) {
                slow[i]->send("a");
            }
            // Waits in 50 ms slices and looks at done in between, so that join() returns soon
            // after the answer.
            for (int t = 0; t < 10 && !done; ++t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    });
    httplib::Client good("127.0.0.1", m_kServer.httpPort());
    good.set_connection_timeout(2);
    good.set_read_timeout(2);
    httplib::Result result = good.Get("/TarnQiPai/Png.txt");
    // The thread is stopped and joined before the first ASSERT after its start: a failed ASSERT
    // returns at once, and destroying a joinable std::thread ends the whole process.
    done = true;
    trickle.join();
    ASSERT_TRUE(result) << "no answer within 2 s";
    EXPECT_EQ(result->status, 200);
}

struct NameCase {
    const char* name;
    // Already percent-encoded, because the test puts it into the URL as it stands.
    const char* encoded;
    bool accepted;
};

class OAuthNameTest : public HostileClientTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OAuthNameTest, AcceptsValidUtf8OfAtMost64Bytes) {
    rapidjson::Document reply =
        json(std::string("/devserver/authorize?appid=wxdev&name=") + GetParam().encoded);
    ASSERT_TRUE(reply.IsObject());
    // An answer carries either a code or an errcode, and the two checks together rule out both and
    // neither.
    EXPECT_EQ(reply.HasMember("code"), GetParam().accepted);
    EXPECT_EQ(reply.HasMember("errcode"), !GetParam().accepted);
    if (!GetParam().accepted) {
        return;
    }
    // An accepted name is followed through code, token and profile, because it is the profile that
    // has to carry the name as valid JSON.
    httplib::Result grant = client().Post(
        ("/sns/oauth2/access_token?appid=wxdev&secret=s&code=" + std::string(reply["code"].GetString()) +
         "&grant_type=authorization_code")
            .c_str(),
        "", "text/plain");
    ASSERT_TRUE(grant);
    rapidjson::Document token;
    token.Parse(grant->body.c_str());
    ASSERT_TRUE(token.IsObject() && token.HasMember("access_token"));
    rapidjson::Document profile =
        json(std::string("/sns/userinfo?access_token=") + token["access_token"].GetString() +
             "&openid=" + token["openid"].GetString());
    ASSERT_TRUE(profile.IsObject()) << "the profile is valid JSON";
    EXPECT_TRUE(profile.HasMember("nickname"));
}

// 麻 is three bytes (%E9%BA%BB): 21 of them and one letter make 64 bytes.
#define MA "%E9%BA%BB"
#define MA7 MA MA MA MA MA MA MA
// 63 bytes of characters plus "a" are exactly 64, plus "ab" 65. %C0%AF is a two-byte form of "/",
// %ED%A0%80 encodes U+D800, and %E9%BA lacks its third byte; none is valid UTF-8. The line feed is
// valid but refused as a control character.
INSTANTIATE_TEST_SUITE_P(Names, OAuthNameTest,
                         ::testing::Values(NameCase{"Ascii", "Alice", true},
                                           NameCase{"SixtyFourBytesOfUtf8", MA7 MA7 MA7 "a", true},
                                           NameCase{"SixtyFiveBytes", MA7 MA7 MA7 "ab", false},
                                           NameCase{"InvalidUtf8", "%FF%FE", false},
                                           NameCase{"CutSequence", "ab%E9%BA", false},
                                           NameCase{"OverlongSlash", "%C0%AF", false},
                                           NameCase{"Surrogate", "%ED%A0%80", false},
                                           NameCase{"ControlCharacter", "a%0Ab", false}),
                         [](const auto& row) { return std::string(row.param.name); });
#undef MA7
#undef MA

}  // namespace
