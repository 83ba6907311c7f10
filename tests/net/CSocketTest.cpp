/*
 * A client socket is driven frame by frame against loopback listeners, and its events are checked
 * for kind and order. connect() only begins an attempt; later steps poll it and report link, error
 * or timeout to the sink, while disconnect() reports its shut before it returns. Data to send
 * waits in a write buffer until the next poll. Time is the sum of the frame lengths passed to
 * step(), so timeouts can be tested without waiting for them. The last test covers the address
 * type alone.
 */
#include "net/CSocket.h"

#include "support/LogLines.h"
#include "support/LoopbackServer.h"
#include "support/NetFixture.h"

#include <string>
#include <vector>

namespace {

using loopback::Bytes;

// Records the socket's five events in order.
class SocketRecorder : public ISocketSink {
public:
    void onSocketLink() override { events.push_back("link"); }
    void onSocketShut() override { events.push_back("shut"); }
    void onSocketTimeOut() override { events.push_back("timeout"); }
    void onSocketError(int code) override { events.push_back("error " + std::to_string(code)); }
    // Bytes are gathered across events, so a test can wait for a total without depending on how
    // the stream was split into reads.
    void onSocketData(void* data, int size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        received.insert(received.end(), bytes, bytes + size);
        events.push_back("data");
    }

    std::vector<std::string> events;
    Bytes received;
};

class CSocketTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        socket = new CSocket();
        socket->setSocketSink(&sink);
    }
    void TearDown() override {
        // The sink is a member of the fixture and dies with it, so it is detached before the
        // socket is let go. The socket is given up through release(), not delete.
        socket->setSocketSink(nullptr);
        socket->release();
        NetFixture::TearDown();
    }

    // A result of 0 means only that the attempt has begun. It is also returned for a port where
    // nobody listens; that failure arrives later as an event.
    void connectTo(unsigned short port) { EXPECT_EQ(0, socket->connect("127.0.0.1", port)); }
    // Waits for an event newer than those already recorded. One that was reported before this
    // call, such as the shut from a reconnect, does not end the wait.
    bool stepUntilEvent() {
        const size_t before = sink.events.size();
        return stepUntil([&] { return sink.events.size() > before; });
    }

    CSocket* socket = nullptr;
    SocketRecorder sink;
};

using Events = std::vector<std::string>;

TEST_F(CSocketTest, ConnectionThatStandsCarriesBytesBothWays) {
    loopback::Listener listener;
    connectTo(listener.port());
    EXPECT_EQ(TQClientNetDelegate::kStatusConnecting, socket->getStatus());
    ASSERT_TRUE(stepUntilEvent());
    EXPECT_EQ(Events{"link"}, sink.events);
    EXPECT_TRUE(socket->isAlive());
    auto server = listener.accept(material());
    ASSERT_TRUE(server);

    ASSERT_TRUE(server->sendRaw({1, 2, 3}));
    ASSERT_TRUE(stepUntil([&] { return sink.received.size() == 3; }));
    EXPECT_EQ((Bytes{1, 2, 3}), sink.received);

    // The shut event and the new status are checked with no step in between, so disconnect() must
    // deliver both itself.
    socket->disconnect();
    EXPECT_EQ(TQClientNetDelegate::kStatusDisconnected, socket->getStatus());
    EXPECT_EQ((Events{"link", "data", "shut"}), sink.events);
    EXPECT_TRUE(server->waitPeerClosed());
}

TEST_F(CSocketTest, RefusedConnectionFailsWithStatusFour) {
    connectTo(loopback::closedPort());
    ASSERT_TRUE(stepUntilEvent());
    EXPECT_EQ(Events{"error 4"}, sink.events);
    EXPECT_EQ(TQClientNetDelegate::kStatusConnectFailed, socket->getStatus());
}

TEST_F(CSocketTest, HostNameInsteadOfDottedAddressFails) {
    loopback::Listener listener;
    // connect() is called directly, as connectTo() would use the dotted address. The name is not
    // resolved: one step is enough to report the same error 4 as a refused connection.
    socket->connect("localhost", listener.port());
    step();
    EXPECT_EQ(Events{"error 4"}, sink.events);
    EXPECT_EQ(TQClientNetDelegate::kStatusConnectFailed, socket->getStatus());
    EXPECT_FALSE(listener.hasPending(50)) << "no attempt may leave for a name";
}

// Frames of a quarter second add up exactly: the attempt is given up at
// the first poll that finds more than 5 seconds spent, the 22nd.
constexpr float kQuarter = 0.25f;
// The 21st poll finds the 20 earlier frames spent, 20 * 0.25 = 5.0 seconds, which is not more than
// 5. The 22nd finds 5.25 and gives up.
constexpr int kFramesWithinTimeout = 21;

TEST_F(CSocketTest, AttemptThatNeverCompletesTimesOutAfterFiveSecondsOfFrames) {
    loopback::FullListener full;
    // The test needs an attempt that stays pending. If the machine lets it through, the timeout
    // could not be observed, so the test stops here.
    ASSERT_TRUE(full.holdsAttempts()) << "this machine completes connections to a full accept queue";
    connectTo(full.port());
    for (int i = 0; i < kFramesWithinTimeout; ++i) {
        step(kQuarter);
    }
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(TQClientNetDelegate::kStatusConnecting, socket->getStatus());
    step(kQuarter);
    EXPECT_EQ(Events{"timeout"}, sink.events);
    EXPECT_EQ(TQClientNetDelegate::kStatusDisconnected, socket->getStatus());
}

TEST_F(CSocketTest, SecondAttemptAfterSuccessGetsTheFullTimeout) {
    loopback::FullListener full;
    ASSERT_TRUE(full.holdsAttempts());
    connectTo(full.port());
    // Four seconds of frames spent connecting, then the queue frees and the
    // attempt gets in at its next SYN; frames of no duration wait for it.
    for (int i = 0; i < 4; ++i) {
        step(1.0f);
    }
    full.release();
    // The 0.0f keeps this wait from adding to the 4 seconds already counted, however many polls it
    // takes.
    ASSERT_TRUE(stepUntil([&] { return socket->isAlive(); }, 0.0f, 5000));
    ASSERT_EQ(Events{"link"}, sink.events);

    // The first connection now fills the queue again.
    ASSERT_TRUE(full.holdsAttempts());
    socket->disconnect();
    connectTo(full.port());
    // If the first attempt's 4 seconds were carried over, the timeout would come after about one
    // more second. Staying quiet for 21 quarter frames shows that the count starts again.
    for (int i = 0; i < kFramesWithinTimeout; ++i) {
        step(kQuarter);
    }
    EXPECT_EQ((Events{"link", "shut"}), sink.events);
    step(kQuarter);
    EXPECT_EQ((Events{"link", "shut", "timeout"}), sink.events);
}

TEST_F(CSocketTest, PeerThatAcceptsAndClosesGivesLinkThenErrorMinusOne) {
    loopback::Listener listener;
    connectTo(listener.port());
    ASSERT_TRUE(listener.acceptAndClose());
    ASSERT_TRUE(stepUntil([&] { return sink.events.size() >= 2; }));
    EXPECT_EQ((Events{"link", "error -1"}), sink.events);
    // A close by the peer leaves the status at None, whereas the socket's own disconnect() leaves
    // it at Disconnected.
    EXPECT_EQ(TQClientNetDelegate::kStatusNone, socket->getStatus());
}

TEST_F(CSocketTest, SendsOfOneFrameAreWrittenTogetherAtTheNextPoll) {
    loopback::Listener listener;
    EXPECT_EQ(-1, socket->send("x", 1)) << "not connected";
    connectTo(listener.port());
    ASSERT_TRUE(stepUntilEvent());
    auto server = listener.accept(material());
    ASSERT_TRUE(server);

    EXPECT_EQ(1, socket->send("abc", 3));
    EXPECT_EQ(1, socket->send("def", 3));
    EXPECT_TRUE(server->readAvailable(50).empty()) << "bytes go out at the poll, not at send";
    step();
    EXPECT_EQ((Bytes{'a', 'b', 'c', 'd', 'e', 'f'}), server->readAvailable(2000));
}

TEST_F(CSocketTest, BytesBeyondTheWriteBufferFailTheConnectionAsAWrite) {
    loopback::Listener listener;
    connectTo(listener.port());
    ASSERT_TRUE(stepUntilEvent());
    // Two halves fill the write buffer exactly and are both accepted, since no step empties it
    // between them. The single byte after them no longer fits: send() returns -1, and by the end
    // of the next step the connection has failed with error 0.
    const std::vector<char> block(SIZE_TCP_BUFFER / 2, 'z');
    EXPECT_EQ(1, socket->send(block.data(), static_cast<int>(block.size())));
    EXPECT_EQ(1, socket->send(block.data(), static_cast<int>(block.size())));
    EXPECT_EQ(-1, socket->send("!", 1));
    step();
    EXPECT_EQ((Events{"link", "error 0"}), sink.events);
    EXPECT_FALSE(socket->isAlive());
}

TEST_F(CSocketTest, ConnectWhileConnectedDisconnectsFirst) {
    loopback::Listener listener;
    connectTo(listener.port());
    ASSERT_TRUE(stepUntilEvent());
    connectTo(listener.port());
    // The shut of the old connection is reported inside the second connect(), before any step.
    EXPECT_EQ((Events{"link", "shut"}), sink.events);
    ASSERT_TRUE(stepUntilEvent());
    EXPECT_EQ((Events{"link", "shut", "link"}), sink.events);
}

TEST_F(CSocketTest, EventsAreLoggedWithWhetherAListenerIsSet) {
    LogLines log;
    loopback::Listener listener;
    connectTo(listener.port());
    ASSERT_TRUE(stepUntilEvent());
    socket->disconnect();
    // From here the socket has no listener, so the failure is logged with "null" where the
    // disconnect above logged "no null". No event can be recorded either, hence the wait on the
    // status.
    socket->setSocketSink(nullptr);
    socket->connect("127.0.0.1", loopback::closedPort());
    ASSERT_TRUE(stepUntil([&] { return socket->getStatus() == TQClientNetDelegate::kStatusConnectFailed; }));

    EXPECT_EQ((std::vector<std::string>{"TQClientScoket::ccConnect", "TQClientScoket::ccInit",
                                        "TQClientScoket::ccDisconnect", "CSocket::onDisconnected no null.\n",
                                        "TQClientScoket::ccConnect", "TQClientScoket::ccInit",
                                        "CSocket::onSocketError null.\n"}),
              linesStartingWith(log.all(), {"CSocket::", "TQClientScoket::"}));
}

TEST(TQClientInetAddress, DottedTextOnly) {
    TQClientInetAddress address("127.0.0.1", 18600);
    EXPECT_STREQ("127.0.0.1", address.getIp());
    EXPECT_EQ(18600, address.getPort());
    EXPECT_STREQ("127.0.0.1:18600", address.getHostAddress());
    // 16 bytes is the size of an IPv4 socket address structure.
    EXPECT_EQ(16, address.getLength());
    EXPECT_TRUE(address.isValid());
    // A rejected text also invalidates the address that was set before; the old one is not kept.
    EXPECT_FALSE(address.setIp("localhost"));
    EXPECT_FALSE(address.isValid());
    // The number is read from its highest byte down: 0x7F, 0, 0, 2 gives 127.0.0.2.
    address.setIp(0x7F000002u);
    EXPECT_STREQ("127.0.0.2", address.getIp());
    EXPECT_TRUE(address.isValid());
}

}  // namespace
