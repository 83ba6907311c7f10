/*
 * Sends requests to a small local server and checks the responses that HttpClient hands to their
 * callbacks. Sending only queues work: answers, failures included, arrive while the client is
 * polled. Most tests poll directly through the fixture, which also checks the thread and moment of
 * its callbacks; the last two attach the client to a Scheduler and advance frames instead.
 * Responses are recognised by their request or its tag wherever the order of arrival is not itself
 * under test.
 */
#include "engine/services/HttpClient.h"

#include "engine/core/Scheduler.h"

#include "support/HttpTestServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using Method = HttpRequest::Method;

// Sends requests and polls until each has been answered, the way the frame
// loop does, keeping the responses in the order their callbacks ran.
class HttpClientTest : public ::testing::Test {
protected:
    // A request whose response is kept in `responses`.
    std::shared_ptr<HttpRequest> make(Method method, const std::string& url, const std::string& tag = {}) {
        // The callback refers to the fixture, which works because it runs inside poll(), while the
        // fixture is alive. Its checks therefore cover the tests that build requests through
        // make() or send().
        auto request = HttpRequest::create(
            method, url, [this](HttpClient& from, const std::shared_ptr<HttpResponse>& r) {
                EXPECT_EQ(&from, &client);
                EXPECT_EQ(std::this_thread::get_id(), mainThread) << "callbacks run on the polling thread";
                EXPECT_TRUE(polling) << "callbacks run inside poll()";
                responses.push_back(r);
            });
        request->setTag(tag);
        return request;
    }
    // Returns the request so that a test can compare it with the one its response carries. Use
    // make() instead when a body, headers or time-out must be set before sending.
    std::shared_ptr<HttpRequest> send(Method method, const std::string& url, const std::string& tag = {}) {
        auto request = make(method, url, tag);
        client.send(request);
        return request;
    }

    // Polls until no request is left unanswered. The deadline turns a lost response into a failed
    // test instead of an endless loop.
    void pollUntilDone() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Raised just around poll(), so a callback that ran from send() or between polls would
            // find it false.
            polling = true;
            client.poll(20);
            polling = false;
        }
        // A failed ASSERT leaves only this helper, not the calling test, which is why tests check
        // the number of responses themselves.
        ASSERT_EQ(client.pending(), 0u) << "every request was answered";
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    HttpTestServer server;
    HttpClient client;
    std::vector<std::shared_ptr<HttpResponse>> responses;
    std::thread::id mainThread = std::this_thread::get_id();
    bool polling = false;
};

TEST_F(HttpClientTest, GetDeliversTheBodyToTheRequestsCallback) {
    auto request = send(Method::Get, server.url("/hello"), "config");
    EXPECT_TRUE(responses.empty()) << "nothing is delivered outside poll()";
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    const HttpResponse& r = *responses[0];
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.statusCode(), 200);
    EXPECT_EQ(r.bodyText(), "hello");
    EXPECT_EQ(r.errorText(), "");
    // Compares pointers: the response carries the very request that was sent, not a copy.
    EXPECT_EQ(r.request(), request);
    EXPECT_EQ(r.request()->tag(), "config");
    EXPECT_EQ(r.request()->url(), server.url("/hello"));
}

TEST_F(HttpClientTest, PostBodiesRoundTrip) {
    // The length of 11 keeps the zero byte, and 0xff is not valid UTF-8, so the body has to travel
    // as raw bytes.
    std::string binary("a\0b\xff{\"k\":1}", 11);
    auto withBody = make(Method::Post, server.url("/echo"), "body");
    withBody->setBody(binary);
    client.send(withBody);
    send(Method::Post, server.url("/echo"), "empty");
    pollUntilDone();

    ASSERT_EQ(responses.size(), 2u);
    for (const auto& r : responses) {
        ASSERT_TRUE(r->succeeded()) << r->errorText();
        // The two posts may finish in either order, so the expected body is chosen by request and
        // not by position.
        EXPECT_EQ(r->bodyText(), r->request() == withBody ? binary : "") << r->request()->tag();
    }
}

TEST_F(HttpClientTest, HeaderLinesAreSent) {
    auto request = make(Method::Get, server.url("/header"));
    // A header is one complete line, name, colon and value; the UTF-8 bytes of the value must pass
    // unchanged.
    request->setHeaders({"X-Test: 中文 value"});
    client.send(request);
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->bodyText(), "中文 value");
}

TEST_F(HttpClientTest, Status404IsAFailureWithItsCodeAndBody) {
    send(Method::Get, server.url("/missing"));
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0]->succeeded());
    // An error status fails the request but still delivers what the server sent, so a caller can
    // read the error page.
    EXPECT_EQ(responses[0]->statusCode(), 404);
    EXPECT_EQ(responses[0]->errorText(), "HTTP 404");
    EXPECT_EQ(responses[0]->bodyText(), "no such page");
}

TEST_F(HttpClientTest, ARefusedConnectionIsAFailure) {
    // A port that was just free and has no listener.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks the system for a free one; getsockname then tells which it was.
    // The socket never listens and is closed, so connecting to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);

    send(Method::Get, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/hello");
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0]->succeeded());
    // Status 0 means that no HTTP answer came at all, unlike the 404 above.
    EXPECT_EQ(responses[0]->statusCode(), 0);
    EXPECT_FALSE(responses[0]->errorText().empty());
}

TEST_F(HttpClientTest, ParallelRequestsCompleteInTheOrderTheServerAnswers) {
    // The slow request goes first, so a client that handled them one after another would deliver
    // "slow" first and fail.
    send(Method::Get, server.url("/slow?ms=400"), "slow");
    send(Method::Get, server.url("/hello"), "fast");
    pollUntilDone();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0]->request()->tag(), "fast");
    EXPECT_EQ(responses[0]->bodyText(), "hello");
    EXPECT_EQ(responses[1]->request()->tag(), "slow");
    EXPECT_EQ(responses[1]->bodyText(), "slow 400");
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
    for (int i = 0; i < 20; ++i) {
        // Odd numbers ask for the quick page and even ones for the slow page, ten of each, so
        // completions are mixed.
        send(Method::Get, server.url(i % 2 ? "/hello" : "/slow?ms=50"), std::to_string(i));
    }
    // Requests count as pending from the moment they are sent, before any poll.
    EXPECT_EQ(client.pending(), 20u);
    pollUntilDone();
    ASSERT_EQ(responses.size(), 20u);
    for (const auto& r : responses) {
        EXPECT_TRUE(r->succeeded()) << r->request()->tag() << ": " << r->errorText();
    }
}

TEST_F(HttpClientTest, ASlowServerIsWaitedForWithinTheDefaultTimeOut) {
    send(Method::Get, server.url("/slow?ms=1500"));
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0]->succeeded()) << responses[0]->errorText();
    EXPECT_EQ(responses[0]->bodyText(), "slow 1500");
}

TEST_F(HttpClientTest, AnOwnTimeOutEndsASlowRequest) {
    auto request = make(Method::Get, server.url("/slow?ms=1500"));
    // The time-out is in seconds, 0.3 against an answer that takes 1500 ms.
    request->setTimeout(0.3);
    client.send(request);
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_FALSE(responses[0]->succeeded());
    // Only a part is matched, so the rest of the message may change.
    EXPECT_NE(responses[0]->errorText().find("timed out"), std::string::npos) << responses[0]->errorText();
}

TEST_F(HttpClientTest, ALargeBodyArrivesWhole) {
    // 8 << 20 is 8388608 bytes, far more than arrives in one read, so the body has to be put
    // together from many pieces.
    const size_t size = 8u << 20;
    send(Method::Get, server.url("/large?bytes=" + std::to_string(size)));
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    const std::vector<unsigned char>& body = responses[0]->body();
    ASSERT_EQ(body.size(), size);
    // Checks about 2050 bytes spread over the body instead of all eight million. The step is odd,
    // so the expected values vary from check to check: byte 4093 must be 4093 * 31 modulo 256,
    // which is 163.
    for (size_t i = 0; i < size; i += 4093) {
        ASSERT_EQ(body[i], static_cast<unsigned char>(i * 31)) << "byte " << i;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
    send(Method::Get, server.url("/moved"));
    pollUntilDone();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0]->succeeded());
    EXPECT_EQ(responses[0]->bodyText(), "hello");
}

// Neither request can be fetched, yet both count as pending and are answered through their
// callbacks like others, so callers need no second error path at send().
TEST_F(HttpClientTest, RequestsThatCannotStartFailInTheNextPoll) {
    send(Method::Get, "");
    send(Method::Get, "file:///etc/passwd", "file");
    pollUntilDone();
    ASSERT_EQ(responses.size(), 2u);
    for (const auto& r : responses) {
        EXPECT_FALSE(r->succeeded());
        EXPECT_TRUE(r->body().empty()) << "no other scheme than HTTP(S) is fetched";
        EXPECT_FALSE(r->errorText().empty());
    }
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest) {
    // Built directly because this callback must send as well as record. The new request joins
    // while poll() is still delivering, so the client must cope with its requests changing during
    // a callback. It makes pending() non-zero again, which keeps pollUntilDone going for the
    // second answer.
    auto first = HttpRequest::create(Method::Get, server.url("/hello"),
                                     [this](HttpClient& from, const std::shared_ptr<HttpResponse>& r) {
                                         responses.push_back(r);
                                         from.send(make(Method::Get, server.url("/slow?ms=10")));
                                     });
    client.send(first);
    pollUntilDone();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[1]->bodyText(), "slow 10");
}

TEST(HttpClientSchedulerTest, TheSchedulerPollsWhileRequestsArePending) {
    HttpTestServer server;
    // Declared before the client that is given its address, so it is still there when the client
    // is destroyed.
    eng::Scheduler scheduler;
    HttpClient client(&scheduler);
    std::vector<std::string> bodies;
    auto keep = [&](HttpClient&, const std::shared_ptr<HttpResponse>& r) { bodies.push_back(r->bodyText()); };
    client.send(HttpRequest::create(Method::Get, server.url("/hello"), keep));
    client.send(HttpRequest::create(Method::Get, server.url("/slow?ms=100"), keep));

    // Frames of 1/60 s; the transfers themselves take real time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bodies.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        scheduler.update(1.0f / 60);
        // The pause gives the transfers real time; without it the loop would race through frames
        // with nothing arriving.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "slow 100"}));
    EXPECT_EQ(client.pending(), 0u);

    // Idle: nothing left to poll, so a request now must schedule polling again.
    client.send(HttpRequest::create(Method::Get, server.url("/hello"), keep));
    // Shares the deadline set above, so both halves together get 20 seconds.
    while (bodies.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        scheduler.update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(bodies.size(), 3u);
}

TEST(HttpClientSchedulerTest, ARequestThatCannotStartFailsInTheNextFrame) {
    eng::Scheduler scheduler;
    HttpClient client(&scheduler);
    std::vector<std::shared_ptr<HttpResponse>> responses;
    client.send(HttpRequest::create(
        Method::Get, "",
        [&](HttpClient&, const std::shared_ptr<HttpResponse>& r) { responses.push_back(r); }));
    // A single update has to be enough. No server is needed, since a request without a URL has
    // nowhere to connect.
    scheduler.update(1.0f / 60);
    ASSERT_EQ(responses.size(), 1u) << "the failure is delivered without anyone else polling";
    EXPECT_FALSE(responses[0]->succeeded());
    EXPECT_EQ(responses[0]->errorText(), "no URL");
    EXPECT_EQ(client.pending(), 0u);
}

}  // namespace
