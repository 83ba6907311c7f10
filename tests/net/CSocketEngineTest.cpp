/*
 * Runs the socket engine against a loopback server in the same process and checks what reaches the
 * sink and what arrives on the wire. Most tests open a connection, let the server encipher packets
 * and send them raw, step until the recorder has seen the expected reads, then compare events,
 * payloads and pending bytes. The ciphers at both ends advance with the packets, so bytes must be
 * sent in the order they were enciphered. The server can encipher only once it has taken the
 * client's first packet, which open() sees to.
 */
#include "net/CSocketEngine.h"

#include "support/LogLines.h"
#include "support/LoopbackServer.h"
#include "support/NetFixture.h"

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using loopback::Bytes;
using Events = std::vector<std::string>;

// Counts up from `first` and goes on at 0 after 255, so payloadOf(3) is 1, 2, 3. Neighbouring
// bytes differ, and a payload shifted by a byte does not compare equal.
Bytes payloadOf(std::size_t length, std::uint8_t first = 1) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// A braced list is evaluated from left to right, so encipher() calls written inside it advance the
// server's cipher in the same order as their bytes are sent.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class CSocketEngineTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        log = std::make_unique<LogLines>();
        engine = std::make_unique<CSocketEngine>();
        engine->setSocketEngineSink(&sink);
    }
    void TearDown() override {
        // The engine was given a pointer to the sink, so it is destroyed while the sink is still
        // alive.
        engine.reset();
        log.reset();
        NetFixture::TearDown();
    }

    // A standing connection whose server holds the key: the client has sent
    // its first packet, which the server checked.
    std::unique_ptr<loopback::ServerConnection> open() {
        // EXPECT and not ASSERT, because the fatal form can be used only in a function that
        // returns void.
        EXPECT_TRUE(engine->connect("127.0.0.1", listener.port()));
        EXPECT_TRUE(stepUntil([&] { return sink.has("link"); }));
        auto server = listener.accept(material());
        EXPECT_TRUE(server);
        EXPECT_TRUE(sendPayload(1, 2, hello));
        step();
        auto first = server->receive();
        EXPECT_TRUE(first.has_value());
        EXPECT_EQ((ReferenceServer::Packet{1, 2, hello}), first.value_or(ReferenceServer::Packet{}));
        // Drops the "link" event, so that a test compares only the events it causes itself.
        sink.events.clear();
        return server;
    }

    // Sends `bytes` and steps until `reads` packets reached the sink.
    bool deliver(loopback::ServerConnection& server, const Bytes& bytes, std::size_t reads) {
        // `reads` is the total since the recorder was made, not the number of new packets; a test
        // that calls this repeatedly has to pass the old count plus the new ones.
        return server.sendRaw(bytes) && stepUntil([&] { return sink.reads.size() >= reads; });
    }

    // The payload is a copy, which gives send() the writable pointer it takes even when the
    // caller's bytes are const, as `hello` is.
    bool sendPayload(int main, int sub, Bytes payload) {
        return engine->send(main, sub, payload.data(), static_cast<int>(payload.size()));
    }

    bool logged(const std::string& text) const { return log->contains(text); }

    std::unique_ptr<LogLines> log;
    loopback::Listener listener;
    // Gets the fixture's frame counter so that a read can be stamped with its frame, which tells
    // whether two packets came in the same step.
    EngineRecorder sink{&frames};
    std::unique_ptr<CSocketEngine> engine;
    const Bytes hello = payloadOf(10);
};

TEST_F(CSocketEngineTest, TwoPacketsInOneReadArriveInOrderInOneFrame) {
    auto server = open();
    const Bytes a = payloadOf(3), b = payloadOf(71, 9);
    ASSERT_TRUE(deliver(*server, concat({server->encipher(200, 101, a), server->encipher(200, 102, b)}), 2));
    ASSERT_EQ(2u, sink.reads.size());
    EXPECT_EQ(101, sink.reads[0].sub);
    EXPECT_EQ(a, sink.reads[0].payload);
    EXPECT_EQ(102, sink.reads[1].sub);
    EXPECT_EQ(b, sink.reads[1].payload);
    // Equal frames show that the engine goes on through the complete packets it holds and does not
    // leave the second for the next step.
    EXPECT_EQ(sink.reads[0].frame, sink.reads[1].frame);
    EXPECT_EQ(200, sink.reads[0].main);
    EXPECT_TRUE(logged("REV- --main command---- 200 -- Sub Command ----101---"));
}

TEST_F(CSocketEngineTest, PacketSplitAtEveryOffsetIsDeliveredOnceComplete) {
    auto server = open();
    const Bytes payload = payloadOf(21);  // 29 bytes on the wire, not a whole number of words
    // Splits 1 to 28 of the 29 bytes cut inside the 8-byte header as well as in the payload, and
    // at least one byte is left for the second part.
    for (std::size_t split = 1; split < payload.size() + 8; ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        // Enciphered again for each split, since the cipher has moved on and the earlier bytes
        // would no longer decipher.
        const Bytes wire = server->encipher(200, 7, payload);
        const std::size_t before = sink.reads.size();
        ASSERT_TRUE(server->sendRaw(Bytes(wire.begin(), wire.begin() + static_cast<long>(split))));
        // Waits until the first part lies in the engine's buffer. Without this wait TCP could join
        // both parts into one read and the split would not be tested.
        ASSERT_TRUE(stepUntil([&] { return engine->pendingSize() == static_cast<int>(split); }));
        EXPECT_EQ(before, sink.reads.size());
        ASSERT_TRUE(deliver(*server, Bytes(wire.begin() + static_cast<long>(split), wire.end()), before + 1));
        EXPECT_EQ(payload, sink.reads.back().payload);
        EXPECT_EQ(0, engine->pendingSize());
    }
    EXPECT_TRUE(engine->isAlive());
}

// Main command 0 with sub command 1 is the keep-alive. The recorder notes it as "heart" and not as
// a read, which is why deliver() waits for two reads although three packets are sent.
TEST_F(CSocketEngineTest, KeepAliveIsAnsweredWithItsPayloadAndNeverReachesTheSink) {
    auto server = open();
    const Bytes beat = payloadOf(5, 0x30);
    const Bytes burst = concat({server->encipher(200, 1, payloadOf(4)), server->encipher(0, 1, beat),
                                server->encipher(200, 2, payloadOf(8))});
    ASSERT_TRUE(deliver(*server, burst, 2));
    EXPECT_EQ((Events{"read 200/1", "heart", "read 200/2"}), sink.events);
    step();
    auto answer = server->receive();
    ASSERT_TRUE(answer.has_value()) << "the answer deciphers on the client's key stream";
    EXPECT_EQ((ReferenceServer::Packet{0, 1, beat}), *answer);
    EXPECT_FALSE(logged("main command---- 0 ")) << "the keep-alive is not logged as a read";
}

// Two rounds on one engine show that the extra bytes go with the connection and not with the
// engine's lifetime: disconnect() sets the packet count back to 0, so the next connection starts
// with a long packet again.
TEST_F(CSocketEngineTest, FirstPacketOfEveryConnectionIsFourBytesLonger) {
    for (int connection = 0; connection < 2; ++connection) {
        SCOPED_TRACE("connection " + std::to_string(connection));
        sink.events.clear();
        ASSERT_TRUE(engine->connect("127.0.0.1", listener.port()));
        ASSERT_TRUE(stepUntil([&] { return sink.has("link"); }));
        auto server = listener.accept(material());
        ASSERT_TRUE(server);
        const Bytes payload = payloadOf(6);
        ASSERT_TRUE(sendPayload(3, 4, payload));
        ASSERT_TRUE(sendPayload(3, 5, payload));
        step();
        auto first = server->readWirePacket();
        auto second = server->readWirePacket();
        ASSERT_TRUE(first && second);
        // 8 bytes of header, 6 of payload and the 4 extra make 18; the second packet has 14.
        EXPECT_EQ(8u + 6 + 4, first->size());
        EXPECT_EQ(8u + 6, second->size());
        // The packets are deciphered in the order they were read, the long first one before the
        // second, because the server's cipher has to follow the client's.
        EXPECT_EQ((ReferenceServer::Packet{3, 4, payload}), server->cipher().receive(*first));
        EXPECT_EQ((ReferenceServer::Packet{3, 5, payload}), server->cipher().receive(*second));
        EXPECT_EQ(2u, engine->cipher().sendPacketCount());
        engine->disconnect();
        EXPECT_EQ(0u, engine->cipher().sendPacketCount()) << "disconnect resets the cipher";
    }
}

// The refused packet 99 still counts as a read, so two reads are awaited. Packet 3 arrived in the
// same burst but is not delivered, and the sink is told of the closing by "shut".
TEST_F(CSocketEngineTest, SinkReturningFalseClosesTheConnectionAndEndsTheRead) {
    auto server = open();
    sink.onRead = [](int, int sub) { return sub != 99; };
    const Bytes burst =
        concat({server->encipher(200, 1, payloadOf(4)), server->encipher(200, 99, payloadOf(4)),
                server->encipher(200, 3, payloadOf(4))});
    ASSERT_TRUE(deliver(*server, burst, 2));
    step();
    EXPECT_EQ((Events{"read 200/1", "read 200/99", "shut"}), sink.events);
    EXPECT_FALSE(engine->isAlive());
    EXPECT_TRUE(server->waitPeerClosed());
}

// The callback closes the connection and still returns true, so the engine cannot go by the return
// value alone. The second packet already received must be dropped, and no bytes may stay pending.
TEST_F(CSocketEngineTest, SinkClosingInsideTheReadStopsAtOnce) {
    auto server = open();
    sink.onRead = [this](int, int) {
        engine->disconnect();
        return true;
    };
    ASSERT_TRUE(deliver(*server, concat({server->encipher(200, 1, {}), server->encipher(200, 2, {})}), 1));
    step();
    EXPECT_EQ((Events{"read 200/1", "shut"}), sink.events);
    EXPECT_EQ(0, engine->pendingSize());
}

// The engine is destroyed from inside its own callback, so once onRead returns the read loop must
// not touch the engine again. Unlike disconnect(), this produces no "shut" event.
TEST_F(CSocketEngineTest, SinkDestroyingItsEngineInsideTheReadEndsTheRead) {
    auto server = open();
    // Created and released through the interface's own functions rather than a unique_ptr, because
    // the callback is what ends its life.
    ISocketEngine* owned = ISocketEngine::create();
    EngineRecorder ownedSink;
    owned->setSocketEngineSink(&ownedSink);
    ASSERT_TRUE(owned->connect("127.0.0.1", listener.port()));
    ASSERT_TRUE(stepUntil([&] { return ownedSink.has("link"); }));
    auto ownedServer = listener.accept(material());
    ASSERT_TRUE(ownedServer);
    ASSERT_TRUE(owned->send(1, 2, const_cast<std::uint8_t*>(hello.data()), static_cast<int>(hello.size())));
    step();
    ASSERT_TRUE(ownedServer->receive().has_value());
    ownedSink.events.clear();

    ownedSink.onRead = [&](int, int) {
        ISocketEngine::destory(owned);
        return true;
    };
    ASSERT_TRUE(ownedServer->sendRaw(
        concat({ownedServer->encipher(200, 1, payloadOf(4)), ownedServer->encipher(200, 2, payloadOf(4))})));
    ASSERT_TRUE(stepUntil([&] { return !ownedSink.reads.empty(); }));
    step();
    EXPECT_EQ((Events{"read 200/1"}), ownedSink.events) << "nothing reaches the sink after destory()";
    EXPECT_TRUE(ownedServer->waitPeerClosed());
    // The other engine's connection is untouched.
    ASSERT_TRUE(deliver(*server, server->encipher(200, 3, payloadOf(2)), 1));
}

// A packet spoiled on its way: what the engine does with it and with the
// valid packet behind it in the same read.
struct FaultCase {
    const char* name;
    // Builds the spoiled bytes; may use the server's cipher.
    Bytes (*spoil)(loopback::ServerConnection& server);
    // True if the fault ends the connection; false if the bytes of that read are thrown away and
    // the connection lives on.
    bool closes;
};

Bytes withByte(Bytes wire, std::size_t at, std::uint8_t value) {
    wire[at] = value;
    return wire;
}

// Byte 0 is the data kind, byte 1 the check code, and bytes 2 and 3 the size, low byte first.
// 0x01, 0x40 is thus 0x4001 = 16385, one above the maximum of 16384, and 7 is one below the
// header's 8 bytes. A bad kind or too large a size closes the connection, while too small a size
// or a wrong check code does not.
const FaultCase kFaults[] = {
    {"BadDataKind",
     [](loopback::ServerConnection& s) { return withByte(s.encipher(200, 1, payloadOf(4)), 0, 3); }, true},
    {"SizeAboveMaximum",
     [](loopback::ServerConnection&) { return Bytes{2, 0, 0x01, 0x40, 0, 0, 0, 0}; },  // 16385
     true},
    {"SizeBelowHeader", [](loopback::ServerConnection&) { return Bytes{2, 0, 7, 0, 0, 0, 0, 0}; }, false},
    {"BadCheckCode",
     [](loopback::ServerConnection& s) {
         // Adding one makes the check code differ from the right one whatever that is; 255 becomes
         // 0.
         Bytes wire = s.encipher(200, 1, payloadOf(4));
         return withByte(wire, 1, static_cast<std::uint8_t>(wire[1] + 1));
     },
     false},
};

class CSocketEngineFaultTest : public CSocketEngineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CSocketEngineFaultTest, SpoiledPacketIsHandledAsItsKindOfFailure) {
    const FaultCase& c = GetParam();
    auto server = open();
    const Bytes burst = concat({c.spoil(*server), server->encipher(200, 2, payloadOf(4))});
    ASSERT_TRUE(server->sendRaw(burst));
    // No read is expected, so there is no count to wait for as in deliver().
    settle();
    EXPECT_TRUE(sink.reads.empty()) << "the valid packet behind it in the same read is dropped";
    EXPECT_EQ(c.closes, !engine->isAlive());
    EXPECT_EQ(c.closes ? Events{"shut"} : Events{}, sink.events);
    EXPECT_EQ(0, engine->pendingSize());
    if (c.closes) {
        EXPECT_TRUE(server->waitPeerClosed());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CSocketEngineFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& row) { return std::string(row.param.name); });

// The short packet is written by hand and not by the server's cipher, so both ciphers are still in
// step and the next packet deciphers.
TEST_F(CSocketEngineTest, ConnectionKeptAfterAShortSizeGoesOnWithTheNextRead) {
    auto server = open();
    ASSERT_TRUE(server->sendRaw({2, 0, 7, 0, 0, 0, 0, 0}));
    // Keeps the bad bytes and the next packet in separate reads; in the same read the packet would
    // be dropped with them.
    settle();
    const Bytes payload = payloadOf(12);
    ASSERT_TRUE(deliver(*server, server->encipher(200, 5, payload), 1));
    EXPECT_EQ(payload, sink.reads[0].payload);
}

TEST_F(CSocketEngineTest, BurstLargerThanTheAssemblyBufferArrivesWhole) {
    auto server = open();
    // Three packets of 10,000 bytes and one of the maximum size: reads of
    // the full buffer, with an incomplete packet pending before them.
    Bytes burst;
    std::vector<Bytes> payloads;
    // With 8 bytes of header each, the wire carries 10000 three times, then 16384 and 48, together
    // 46432 bytes. The sub command is the packet's number, 1 to 5.
    for (std::size_t size : {9992u, 9992u, 9992u, 16376u, 40u}) {
        payloads.push_back(payloadOf(size, static_cast<std::uint8_t>(size)));
        const Bytes wire =
            server->encipher(200, static_cast<std::uint16_t>(payloads.size()), payloads.back());
        burst.insert(burst.end(), wire.begin(), wire.end());
    }
    ASSERT_TRUE(deliver(*server, burst, payloads.size()));
    ASSERT_EQ(payloads.size(), sink.reads.size());
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(payloads[i], sink.reads[i].payload) << "packet " << i;
    }
    EXPECT_TRUE(engine->isAlive());
    EXPECT_FALSE(logged("SIZE_TCP_BUFFER"));
}

// connect() returns true in the three cases, and the outcome follows through the sink: "error 4"
// when nobody listens on the port, "link" and then "error -1" when the server closes at once, and
// "error 0" when no answer comes.
TEST_F(CSocketEngineTest, ConnectionOutcomesReachTheSinkAsItsEvents) {
    ASSERT_TRUE(engine->connect("127.0.0.1", loopback::closedPort()));
    EXPECT_TRUE(logged("Connect 127.0.0.1"));
    ASSERT_TRUE(stepUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(Events{"error 4"}, sink.events);

    sink.events.clear();
    ASSERT_TRUE(engine->connect("127.0.0.1", listener.port()));
    ASSERT_TRUE(listener.acceptAndClose());
    ASSERT_TRUE(stepUntil([&] { return sink.events.size() >= 2; }));
    EXPECT_EQ((Events{"link", "error -1"}), sink.events);

    sink.events.clear();
    loopback::FullListener full;
    ASSERT_TRUE(full.holdsAttempts());
    ASSERT_TRUE(engine->connect("127.0.0.1", full.port()));
    // 22 steps of 0.25 add up to 5.5 seconds of frame time, enough for the attempt to be given up.
    for (int i = 0; i < 22; ++i) {
        step(0.25f);
    }
    EXPECT_EQ(Events{"error 0"}, sink.events);
}

// The refusals are no connection, one byte above the maximum, and a null pointer with a length of
// 4. Exactly the maximum goes through.
TEST_F(CSocketEngineTest, SendNeedsAConnectionAndAPayloadThatFits) {
    std::uint8_t byte = 0;
    EXPECT_FALSE(engine->send(1, 1, &byte, 1));
    auto server = open();
    std::vector<std::uint8_t> tooLarge(QPCipher::kMaxPayloadSize + 1);
    EXPECT_FALSE(engine->send(1, 1, tooLarge.data(), static_cast<int>(tooLarge.size())));
    EXPECT_FALSE(engine->send(1, 1, nullptr, 4));
    std::vector<std::uint8_t> largest(QPCipher::kMaxPayloadSize, 7);
    EXPECT_TRUE(engine->send(1, 1, largest.data(), static_cast<int>(largest.size())));
    step();
    // This packet still deciphers, so the refused calls before it have not moved the client's
    // cipher.
    auto packet = server->receive();
    ASSERT_TRUE(packet.has_value());
    EXPECT_EQ(largest, packet->payload);
}

// The validation block travels as bare bytes without a packet header. The server therefore has to
// take exactly kValidationSize bytes off the stream before it can read the first packet.
TEST_F(CSocketEngineTest, ValidationPacketGoesFirstWhenSwitchedOn) {
    engine->setTCPValidate(true);
    ASSERT_TRUE(engine->connect("127.0.0.1", listener.port()));
    ASSERT_TRUE(stepUntil([&] { return sink.has("link"); }));
    auto server = listener.accept(material());
    ASSERT_TRUE(server);
    ASSERT_TRUE(sendPayload(1, 2, hello));
    step();
    unsigned char expected[QPCipher::kValidationSize] = {};
    // Builds the expected block from the same key material that the server was given, so the
    // comparison needs no fixed bytes.
    QPCipher::tcpValidate(material(), expected, 0);
    EXPECT_EQ(Bytes(expected, expected + sizeof expected), server->readBytes(QPCipher::kValidationSize));
    EXPECT_EQ((ReferenceServer::Packet{1, 2, hello}), server->receive());
}

}  // namespace
