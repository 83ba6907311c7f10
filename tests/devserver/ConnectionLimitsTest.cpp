// What a heavy or hostile client does to the logon server's connection
// table: the real process on loopback, clients from several loopback
// addresses (127.0.0.0/8 all reach it).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/LogonSession.h"

using namespace logon_requests;
using devserver::Packet;

namespace {

std::unique_ptr<WireTestClient> connectFrom(int port, const std::string& from) {
    auto client = std::make_unique<WireTestClient>(DevServerProcess::deployment().cipher);
    EXPECT_TRUE(client->connect(port, from.c_str())) << from;
    return client;
}

// One request and its answer: the connection is keyed and served.
bool served(WireTestClient& client, uint32_t user = 1) {
    return client.send(3, 305, userId(user)) && client.receive(std::chrono::seconds(5)).has_value();
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ConnectionLimitsTest, MoreConnectionsThanDescriptorsLeaveTheServerUpIdleAndServingWhenOneCloses) {
    DevServerProcess server;
    server.limitDescriptors(128);
    ASSERT_TRUE(server.start());
    int port = server.logonPort();

    // More connections than the process has descriptors, one per address.
    std::vector<std::unique_ptr<WireTestClient>> crowd;
    for (int i = 0; i < 160; ++i) {
        crowd.push_back(connectFrom(port, "127.0.1." + std::to_string(i + 1)));
    }
    ASSERT_TRUE(server.waitForLog("not accepting until one closes")) << server.log();
    double before = server.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // CPU is what is measured, not a time-out
    double used = server.cpuSeconds() - before;
    EXPECT_LT(used, 0.2) << "a full server waits without spinning";
    ASSERT_TRUE(server.running()) << "it does not exit when descriptors run out";

    crowd.erase(crowd.begin(), crowd.begin() + 100);  // slots free, queued attempts go too
    SignedIn good = signIn(port, "after-the-crowd", "p");
    EXPECT_NE(good.userId, 0u) << "a good client signs in once slots are free";
    std::string log = server.log();
    EXPECT_NE(log.find("at most"), std::string::npos) << log;
    // Told once per episode, not per attempt: the attempts beyond the
    // limit would give dozens of lines. How many episodes the crowd leaving
    // and the queue refilling make depends on how the kernel hands out the
    // queued connections, so only a small number is asked for.
    size_t told = count(log, "not accepting until one closes");
    EXPECT_GE(told, 1u) << log;
    EXPECT_LE(told, 8u) << log;
}

TEST(ConnectionLimitsTest, OneAddressIsHeldToItsLimitAndOthersStillGetIn) {
    DevServerProcess server({"--max-per-address", "3"});
    ASSERT_TRUE(server.start());
    int port = server.logonPort();
    std::vector<std::unique_ptr<WireTestClient>> greedy;
    for (int i = 0; i < 3; ++i) {
        greedy.push_back(connectFrom(port, "127.0.0.1"));
        ASSERT_TRUE(served(*greedy.back())) << "connection " << i << " is within the limit";
    }
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<WireTestClient> extra = connectFrom(port, "127.0.0.1");
        EXPECT_TRUE(extra->closedByServer(std::chrono::seconds(5))) << "attempt " << i << " beyond the limit";
    }
    std::unique_ptr<WireTestClient> other = connectFrom(port, "127.0.0.2");
    EXPECT_TRUE(served(*other)) << "another address is not locked out";
    for (auto& client : greedy) {
        EXPECT_TRUE(served(*client)) << "the address keeps what it has";
    }
    EXPECT_EQ(count(server.log(), "its limit: refusing more"), 1u) << server.log();
}

TEST(ConnectionLimitsTest, AFullServerDropsTheOldestIdleConnectionOfTheBusiestAddress) {
    DevServerProcess server({"--max-connections", "6", "--max-per-address", "4"});
    ASSERT_TRUE(server.start());
    int port = server.logonPort();
    std::vector<std::unique_ptr<WireTestClient>> busy;
    for (int i = 0; i < 4; ++i) {
        busy.push_back(connectFrom(port, "127.0.0.1"));
        ASSERT_TRUE(served(*busy.back()));
    }
    std::unique_ptr<WireTestClient> quiet1 = connectFrom(port, "127.0.0.2");
    std::unique_ptr<WireTestClient> quiet2 = connectFrom(port, "127.0.0.3");
    ASSERT_TRUE(served(*quiet1));
    ASSERT_TRUE(served(*quiet2));
    // busy[0] is now the one heard from longest ago; busy[1] speaks again.
    ASSERT_TRUE(served(*busy[1]));

    std::unique_ptr<WireTestClient> newcomer = connectFrom(port, "127.0.0.4");
    EXPECT_TRUE(served(*newcomer)) << "a full server still takes a newcomer";
    EXPECT_TRUE(busy[0]->closedByServer(std::chrono::seconds(5))) << "the oldest idle of the busiest goes";
    for (size_t i = 1; i < busy.size(); ++i) {
        EXPECT_TRUE(served(*busy[i])) << "busy " << i << " stays";
    }
    EXPECT_TRUE(served(*quiet1));
    EXPECT_TRUE(served(*quiet2));
}

}  // namespace
