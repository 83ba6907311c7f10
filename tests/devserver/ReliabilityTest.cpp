// Faults on one connection stay on that connection; many clients at once are
// all answered; a killed server keeps its balances consistent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/LogonSession.h"

using namespace logon_requests;
using devserver::Packet;

namespace {

// One row of the parameterised test. The name becomes the test's suffix, so it must be unique and
// hold only characters gtest accepts there. The bytes come from a plain function pointer, so the
// lambdas below cannot capture anything.
struct WireFault {
    const char* name;
    // The bytes a misbehaving client sends, from a well-formed first packet.
    std::vector<uint8_t> (*bytes)(std::vector<uint8_t> packet);
};

class WireFaultTest : public ::testing::TestWithParam<WireFault> {
protected:
    void SetUp() override { ASSERT_TRUE(m_kServer.start()); }
    // Short enough that a connection stuck on half a packet is closed well inside the 3 s the test
    // waits.
    DevServerProcess m_kServer{{"--idle-timeout", "0.5"}};
};

TEST_P(WireFaultTest, DropsOnlyThatConnection) {
    WireTestClient bystander(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(bystander.connect(m_kServer.logonPort()));
    bystander.send(3, 305, userId(1));
    // Waiting for this reply proves the bystander is connected and served before the fault is
    // sent.
    ASSERT_TRUE(bystander.receive());

    WireTestClient faulty(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(faulty.connect(m_kServer.logonPort()));
    // The fault is applied after enciphering and sent raw, so the client does not repair the size
    // or check code on the way out.
    std::vector<uint8_t> bytes = GetParam().bytes(faulty.encipher(3, 305, userId(2)));
    ASSERT_TRUE(faulty.sendRaw(bytes));
    EXPECT_FALSE(faulty.receive(std::chrono::seconds(3))) << "no reply to a faulty packet";
    EXPECT_TRUE(faulty.closedByServer());

    // Uses the connection opened before the fault, and asks for user 3 so that the answer cannot
    // be mistaken for the earlier one about user 1.
    bystander.send(3, 305, userId(3));
    std::optional<Packet> answer = bystander.receive();
    ASSERT_TRUE(answer) << "the other connection is untouched";
    EXPECT_EQ(u32At(answer->payload, 0), 3u);
    EXPECT_TRUE(signIn(m_kServer.logonPort(), "after-fault", "p").userId != 0) << "and new ones are served";
}

INSTANTIATE_TEST_SUITE_P(Faults, WireFaultTest,
                         ::testing::Values(WireFault{"GarbageBytes",
                                                     [](std::vector<uint8_t>) {
                                                         // Ignores the well-formed packet altogether.
                                                         return std::vector<uint8_t>(64, 0x5A);
                                                     }},
                                           WireFault{"BadCheckCode",
                                                     [](std::vector<uint8_t> p) {
                                                         // Flipping a bit, rather than storing a constant,
                                                         // changes the byte whatever value it had.
                                                         p[1] ^= 0x40;
                                                         return p;
                                                     }},
                                           WireFault{"SizeAbove16384",
                                                     [](std::vector<uint8_t> p) {
                                                         // The size is little-endian: 0x01 + 0x40 * 256 =
                                                         // 16385, the first value over the limit.
                                                         p[2] = 0x01;
                                                         p[3] = 0x40;  // 16385
                                                         return p;
                                                     }},
                                           WireFault{"HalfAPacketThenSilence",
                                                     [](std::vector<uint8_t> p) {
                                                         // What arrives is intact but incomplete, so silence,
                                                         // not a bad byte, has to end this connection.
                                                         p.resize(p.size() / 2);
                                                         return p;
                                                     }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReliabilityTest, TwoHundredClientsAtOnceAreAllAnswered) {
    DevServerProcess server({"--max-per-address", "1000"});  // all of them come from 127.0.0.1
    ASSERT_TRUE(server.start());
    constexpr int kClients = 200;
    std::vector<std::unique_ptr<WireTestClient>> clients;
    auto begin = std::chrono::steady_clock::now();
    // All connections are opened before the first request, so the server holds 200 of them at the
    // same time.
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<WireTestClient>(DevServerProcess::deployment().cipher));
        ASSERT_TRUE(clients.back()->connect(server.logonPort())) << "client " << i;
    }
    // Requests go out without reading replies; otherwise the clients would be served one after
    // another.
    for (int i = 0; i < kClients; ++i) {
        std::string account = "crowd-" + std::to_string(i);
        ASSERT_TRUE(clients[i]->send(1, 3, registerAccounts(account, "pw" + account, "crowd", 0)));
    }
    int answered = 0;
    std::vector<uint32_t> ids;
    for (int i = 0; i < kClients; ++i) {
        std::vector<Packet> replies = clients[i]->receiveUntil(1, 102);
        // A full answer is six packets, from sub 100 to the closing 1/102. A client with fewer, or
        // with a refusal first, is not counted and adds no id.
        if (replies.size() == 6 && replies[0].sub == 100) {
            ++answered;
            ids.push_back(u32At(replies[0].payload, 2));
        }
    }
    // The time is printed and recorded but not asserted, so a slow machine does not fail the test.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("200 simultaneous registrations with logon: %.3f s\n", seconds);
    RecordProperty("seconds_for_200_logons", std::to_string(seconds));
    EXPECT_EQ(answered, kClients);
    // std::unique compares neighbours, so equal ids must first be sorted next to each other; it
    // returns the end when it finds no duplicate.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every account its own user id";
}

TEST(ReliabilityTest, KillDuringTransfersLeavesBalancesConsistent) {
    DevServerProcess server({"--initial-cards", "1000"});
    ASSERT_TRUE(server.start());
    uint32_t a = signIn(server.logonPort(), "kill-a", "pa").userId;
    uint32_t b = signIn(server.logonPort(), "kill-b", "pb").userId;
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);

    // Transfers one card at a time, many in flight, and kills the server amid them.
    WireTestClient client(DevServerProcess::deployment().cipher);
    ASSERT_TRUE(client.connect(server.logonPort()));
    constexpr int kSent = 300;
    // Replies are not awaited here. After 40 acknowledgements up to 260 transfers are still
    // queued, running or done but unreported when the kill comes.
    for (int i = 0; i < kSent; ++i) {
        ASSERT_TRUE(client.send(3, 402, transfer(a, b, 99, 1)));
    }
    int acknowledged = 0;
    while (acknowledged < 40) {
        std::optional<Packet> reply = client.receive();
        ASSERT_TRUE(reply && reply->sub == 405);
        ++acknowledged;
    }
    server.kill();

    ASSERT_TRUE(server.start());
    // Gives -1 when the answer is missing or has another size, which then upsets the sum below.
    auto cards = [&server](uint32_t id) {
        std::optional<Packet> info = ask(server.logonPort(), 3, 304, userId(id));
        return info && info->payload.size() == 212 ? i64At(info->payload, 203) : -1;
    };
    int64_t left = cards(a);
    int64_t right = cards(b);
    EXPECT_EQ(left + right, 2000) << "no card lost or made";
    // With 40 acknowledged, the sender holds at most 960. It may hold less, down to 700, because
    // the server can have stored transfers whose replies were not read before the kill.
    EXPECT_LE(left, 1000 - acknowledged) << "every acknowledged transfer was kept";
    EXPECT_GE(left, 1000 - kSent);
}

}  // namespace
