/*
 * These tests run missions against a loopback server, reading outcomes from the handlers' records,
 * the captured log and the server's end of the connection. A request stores its kind and starts
 * the mission; the link handler then sends, on a new connection or at once on an open one. Sent
 * packets leave at the next step, so a test steps between a send and the server's read. The same
 * path is followed for a mission built from callbacks, whose link calls run once and whose replies
 * are picked by sub command. A last test checks the shared game facts.
 */
#include "net/CCallMission.h"
#include "net/CSocketMission.h"
#include "net/DF.h"

#include "support/LogLines.h"
#include "support/LoopbackServer.h"
#include "support/NetFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using loopback::Bytes;
using Packet = ReferenceServer::Packet;

// A concrete mission as the logon-server missions are written: the request
// kind stored by the request operation is sent from the link handler.
class EchoMission : public CSocketMission {
public:
    using CSocketMission::CSocketMission;

    // The kind is stored before start() because start() on an open connection runs the link
    // handler before it returns, and that handler reads m_nKind.
    void request(int kind) {
        m_nKind = kind;
        start();
    }

    // Runs for a fresh connection and also for a start() on one that already stands, so links
    // counts both. A kind of 0 means no request has been made, and nothing is sent.
    void onEventTCPSocketLink() override {
        ++links;
        if (m_nKind != 0) {
            send(1, m_nKind);
        }
    }
    void onEventTCPSocketShut() override { events.push_back("shut"); }
    void onEventTCPSocketError(int code) override { events.push_back("error " + std::to_string(code)); }
    // The return value decides the fate of the connection: true keeps it open, while false makes
    // the mission close it and report a shut. Only main 1 with sub 100 is accepted.
    bool onEventTCPSocketRead(int main, int sub, void*, int) override {
        if (main != 1 || sub != 100) {
            return false;
        }
        events.push_back("reply");
        return true;
    }

    int links = 0;
    std::vector<std::string> events;

private:
    int m_nKind = 0;
};

class MissionTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        log = std::make_unique<LogLines>();
    }
    void TearDown() override {
        log.reset();
        NetFixture::TearDown();
    }

    // Lines of the log that start with `prefix`, in order.
    std::vector<std::string> linesOf(const std::string& prefix) const {
        return linesStartingWith(log->all(), {prefix});
    }

    std::unique_ptr<LogLines> log;
    loopback::Listener listener;
};

TEST_F(MissionTest, StartOnAnOpenConnectionSendsAtOnceWithoutConnecting) {
    EchoMission mission("127.0.0.1", listener.port());
    mission.request(7);
    ASSERT_TRUE(stepUntil([&] { return mission.links == 1; }));
    auto server = listener.accept(material());
    ASSERT_TRUE(server);
    // The link handler has only queued the packet; this step's poll writes it to the server.
    step();
    EXPECT_EQ((Packet{1, 7, {}}), server->receive());
    ASSERT_TRUE(server->send(1, 100, {}));
    ASSERT_TRUE(stepUntil([&] { return !mission.events.empty(); }));

    mission.request(8);
    // No step lies between the request and this check, so the second link event must have come
    // from inside start().
    EXPECT_EQ(2, mission.links);
    step();
    EXPECT_EQ((Packet{1, 8, {}}), server->receive()) << "on the same connection and key stream";
    EXPECT_FALSE(listener.hasPending(50)) << "no second connection";
    EXPECT_EQ(std::vector<std::string>{"reply"}, mission.events);
    EXPECT_EQ(1u, linesOf("Connect ").size());
}

TEST_F(MissionTest, ReplyTheMissionDoesNotKnowClosesTheConnection) {
    EchoMission mission("127.0.0.1", listener.port());
    mission.request(7);
    ASSERT_TRUE(stepUntil([&] { return mission.isAlive(); }));
    auto server = listener.accept(material());
    step();
    ASSERT_TRUE(server->receive());
    // Sub 101 is not the 100 that EchoMission accepts, so its read handler returns false and the
    // mission closes from its own side.
    ASSERT_TRUE(server->send(1, 101, {}));
    ASSERT_TRUE(stepUntil([&] { return !mission.isAlive(); }));
    EXPECT_EQ(std::vector<std::string>{"shut"}, mission.events);
    EXPECT_TRUE(server->waitPeerClosed());
}

TEST_F(MissionTest, StopClosesAndTheNextRequestConnectsAgainWithAFreshKey) {
    EchoMission mission("127.0.0.1", listener.port());
    mission.request(7);
    ASSERT_TRUE(stepUntil([&] { return mission.isAlive(); }));
    auto first = listener.accept(material());
    step();
    ASSERT_TRUE(first->receive());
    mission.stop();
    EXPECT_FALSE(mission.isAlive());

    mission.request(9);
    // links is already 1 from the first connection, so 2 marks the new one.
    ASSERT_TRUE(stepUntil([&] { return mission.links == 2; }));
    auto second = listener.accept(material());
    ASSERT_TRUE(second);
    step();
    // The packet is read raw so that its size can be checked first, and then handed to the
    // server's cipher by hand. With no payload it is 8 header bytes plus 4 key bytes, 12 in all.
    auto wire = second->readWirePacket();
    ASSERT_TRUE(wire);
    EXPECT_EQ(12u, wire->size()) << "a new connection's first packet carries a key";
    EXPECT_EQ((Packet{1, 9, {}}), second->cipher().receive(*wire));
}

TEST_F(MissionTest, AddressIsCutTo259Characters) {
    const std::string longAddress(300, '1');
    EchoMission mission(longAddress.c_str(), 1);
    EXPECT_EQ(std::string(259, '1'), mission.address());
    // A null address is stored as an empty string, and the port is still taken over.
    mission.setUrl(nullptr, 2);
    EXPECT_STREQ("", mission.address());
    EXPECT_EQ(2, mission.port());
    mission.setUrl(longAddress.c_str(), 3);
    EXPECT_EQ(259u, std::string(mission.address()).size());
}

TEST_F(MissionTest, CallbackMissionWhoseConnectionFailsRunsNoneOfItsLinkCalls) {
    CCallMission mission("Query", "127.0.0.1", loopback::closedPort());
    int ran = 0;
    mission.addLinkCallFun([&] { ++ran; });
    mission.addLinkCallFun([&] { ++ran; });
    ASSERT_TRUE(mission.start());
    // Nothing ran, so the count can reach 0 only because the failed connection dropped both calls.
    // It serves as the sign that the failure has been handled.
    ASSERT_TRUE(stepUntil([&] { return mission.linkCallCount() == 0; }));
    EXPECT_EQ(0, ran);
    EXPECT_EQ(std::vector<std::string>{"Query:onEventTCPSocketShut"}, linesOf("Query:"));

    // Forgotten: a later connection that stands runs nothing and sends nothing.
    mission.setUrl("127.0.0.1", listener.port());
    ASSERT_TRUE(mission.start());
    ASSERT_TRUE(stepUntil([&] { return mission.isAlive(); }));
    auto server = listener.accept(material());
    ASSERT_TRUE(server);
    step();
    EXPECT_EQ(0, ran);
    EXPECT_TRUE(server->readAvailable(50).empty());
}

TEST_F(MissionTest, CallbackMissionRunsLinkCallsOnceAndRoutesRepliesBySubCommand) {
    CCallMission mission("Query", "127.0.0.1", listener.port());
    std::vector<std::string> calls;
    // The handler is registered for sub command 5 and gets the payload alone, without the command
    // bytes: {42, 43} arrives as size 2 with first byte 42.
    mission.addNetCall(
        [&](void* data, int size) {
            calls.push_back("reply " + std::to_string(size) + " " +
                            std::to_string(static_cast<const std::uint8_t*>(data)[0]));
        },
        5);
    mission.addLinkCallFun([&] {
        calls.push_back("first");
        mission.send(3, 1);
    });
    mission.addLinkCallFun([&] { calls.push_back("second"); });
    ASSERT_TRUE(mission.start());
    ASSERT_TRUE(stepUntil([&] { return mission.isAlive(); }));
    // Both calls have run, in the order they were added, by the time the connection is seen alive,
    // and the list is empty afterwards.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), calls);
    EXPECT_EQ(0u, mission.linkCallCount());

    auto server = listener.accept(material());
    step();
    EXPECT_EQ((Packet{3, 1, {}}), server->receive());
    // The main command is not compared.
    ASSERT_TRUE(server->send(77, 5, {42, 43}));
    ASSERT_TRUE(stepUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ("reply 2 42", calls.back());
    EXPECT_TRUE(mission.isAlive());

    // No handler is registered for sub 6. The packet still reaches the read event, which is why
    // the log holds two read lines, and then the connection is closed.
    ASSERT_TRUE(server->send(3, 6, {}));
    ASSERT_TRUE(stepUntil([&] { return !mission.isAlive(); }));
    EXPECT_EQ((std::vector<std::string>{"Query:onEventTCPSocketLink", "Query:onEventTCPSocketRead",
                                        "Query:onEventTCPSocketRead", "Query:onEventTCPSocketShut"}),
              linesOf("Query:"));
    EXPECT_TRUE(server->waitPeerClosed());
}

TEST_F(MissionTest, LinkCallThatStopsTheMissionEndsTheRunSafely) {
    CCallMission mission("Query", "127.0.0.1", listener.port());
    int ran = 0;
    // Stopping from inside a link call does not cut the run short: the second call still runs, so
    // ran goes from 0 to 2 within the step that brings the link.
    mission.addLinkCallFun([&] {
        ++ran;
        mission.stop();
    });
    mission.addLinkCallFun([&] { ++ran; });
    ASSERT_TRUE(mission.start());
    ASSERT_TRUE(stepUntil([&] { return ran > 0; }));
    EXPECT_EQ(2, ran) << "the calls of one link run in order";
    EXPECT_FALSE(mission.isAlive());
    EXPECT_EQ(0u, mission.linkCallCount());
}

TEST(DF, HoldsTheGameFactsAndTheFixedPlazaVersion) {
    DF::shared()->init(302, 4, 0x01020304, "mahjong");
    EXPECT_EQ(DF::shared(), DF::shared());
    // This version is not among the values given to init(), unlike the game version checked next,
    // which comes back just as it was passed in.
    EXPECT_EQ(0x060D0003u, DF::shared()->GetPlazaVersion());
    EXPECT_EQ(0x01020304, DF::shared()->GetGameVersion());
    EXPECT_EQ(302, DF::shared()->GetGameKindID());
    EXPECT_EQ(4, DF::shared()->GetGamePlayer());
    EXPECT_EQ("mahjong", DF::shared()->GetGameName());
}

}  // namespace
