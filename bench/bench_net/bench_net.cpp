// Packets per second through the socket engine's whole receive path
// (reassembly across reads, decipher, dispatch to a sink) for a game
// stream, against the bare decipher of the same packets in the same run.
#include "net/CSocketEngine.h"
#include "net/DeploymentSettings.h"
#include "support/LoopbackServer.h"

#include "support/Figures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using loopback::Bytes;

constexpr int kPackets = 4096;
// What one poll typically reads off a busy connection.
constexpr std::size_t kReadSize = 1460;

const CipherMaterial& material() {
    static const CipherMaterial loaded = [] {
        std::string error;
        auto settings = DeploymentSettings::load(MAHJONG_DEPLOYMENT, error);
        if (!settings) {
            std::fprintf(stderr, "bench_net: %s\n", error.c_str());
            std::exit(1);
        }
        return settings->cipher;
    }();
    return loaded;
}

// A table stream as a game server sends it: mostly small messages (3 to 71
// payload bytes), one in sixteen a 353- or 405-byte snapshot, enciphered
// for an engine that has not sent yet.
struct GameStream {
    Bytes bytes;
    std::vector<std::size_t> sizes;  // wire size of each packet

    GameStream() {
        ReferenceServer server(material());
        server.receive(loopback::zeroKeyFirstPacket(material()));
        unsigned seed = 12345;
        for (int i = 0; i < kPackets; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = (seed >> 16) % 16;
            const std::size_t payload = pick == 0 ? 353 : pick == 1 ? 405 : 3 + (seed >> 8) % 69;
            const Bytes wire = server.send(200, static_cast<std::uint16_t>(100 + pick), Bytes(payload, 0x5A));
            bytes.insert(bytes.end(), wire.begin(), wire.end());
            sizes.push_back(wire.size());
        }
    }
};

const GameStream& stream() {
    static const GameStream s;
    return s;
}

class CountingSink : public ISocketEngineSink {
public:
    void onEventTCPSocketLink() override {}
    void onEventTCPSocketShut() override {}
    void onEventTCPSocketError(int) override {}
    bool onEventTCPSocketRead(int, int, void* data, int size) override {
        ++packets;
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(size);
        return true;
    }
    long packets = 0;
};

void receiveStream(benchmark::State& state, bool logged) {
    const GameStream& s = stream();
    CSocketEngine engine(material(), [] { return std::int64_t{0}; });
    CountingSink sink;
    engine.setSocketEngineSink(&sink);
    CSocketEngine::setReadLog(logged);
    std::vector<unsigned char> read(kReadSize);
    for (auto _ : state) {
        engine.disconnect();  // back to the key stream the packets were made for
        for (std::size_t at = 0; at < s.bytes.size(); at += kReadSize) {
            const std::size_t count = std::min(kReadSize, s.bytes.size() - at);
            std::memcpy(read.data(), s.bytes.data() + at, count);
            engine.onSocketData(read.data(), static_cast<int>(count));
        }
    }
    CSocketEngine::setReadLog(true);
    if (sink.packets != static_cast<long>(state.iterations()) * kPackets) {
        state.SkipWithError("the stream did not decipher");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}

void BM_Receive(benchmark::State& state) {
    receiveStream(state, false);
}
BENCHMARK(BM_Receive);

// The same with the per-packet log line, its output thrown away.
void BM_ReceiveLogged(benchmark::State& state) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    receiveStream(state, true);
    dup2(saved, STDERR_FILENO);
    close(null);
    close(saved);
}
BENCHMARK(BM_ReceiveLogged);

// Only the decipher of each packet, copied out as the engine does.
void BM_Decipher(benchmark::State& state) {
    const GameStream& s = stream();
    CipherState cipher(material());
    std::vector<unsigned char> packet(QPCipher::kMaxPacketSize + 4);
    long passed = 0;
    for (auto _ : state) {
        cipher.reset();
        std::size_t at = 0;
        for (std::size_t size : s.sizes) {
            std::memcpy(packet.data(), s.bytes.data() + at, size);
            passed += cipher.CrevasseBuffer(packet.data(), static_cast<unsigned short>(size)) != 0;
            at += size;
        }
        benchmark::DoNotOptimize(passed);
    }
    if (passed != static_cast<long>(state.iterations()) * kPackets) {
        state.SkipWithError("the stream did not decipher");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPackets);
}
BENCHMARK(BM_Decipher);

void figures(const bench::Results& r) {
    bench::figure("receive_packets_per_s", r.counter("BM_Receive", "items_per_second"), "packets/s");
    const double decipher = r.nsPerIteration("BM_Decipher");
    bench::figure("receive_vs_decipher", decipher > 0 ? r.nsPerIteration("BM_Receive") / decipher : 0,
                  "ratio");
    bench::figure("receive_logged_vs_decipher",
                  decipher > 0 ? r.nsPerIteration("BM_ReceiveLogged") / decipher : 0, "ratio");
}
BENCH_FIGURES(figures);

}  // namespace
