// Cost of the connection cipher per packet against a plain copy of the same
// bytes, and of taking values from the front of a data stream.
#include "net/CipherState.h"
#include "net/QPCipher.h"
#include "net/datastream.h"

#include "support/Figures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Bench material: a shuffled table with its inverse and odd constants; the
// cost does not depend on the values.
CipherMaterial benchMaterial() {
    CipherMaterial m;
    for (int i = 0; i < 256; ++i) {
        m.sendTable[i] = static_cast<std::uint8_t>(i * 167 + 13);
    }
    for (int i = 0; i < 256; ++i) {
        m.receiveTable[m.sendTable[i]] = static_cast<std::uint8_t>(i);
    }
    m.multiplier = 0x61ADE161;
    m.addend = 0x4B885BEB;
    m.packetKey = 0xC4E0B120;
    return m;
}

// One packet of `size` bytes enciphered by one connection's sender and
// deciphered by the receiving state of another; the receiver's keys do not
// match, which changes the check code's outcome but not the work done.
void BM_Cipher(benchmark::State& state) {
    const auto size = static_cast<unsigned short>(state.range(0));
    const CipherMaterial material = benchMaterial();
    CipherState sender(material, [] { return std::int64_t{1700000000}; });
    CipherState receiver(material, [] { return std::int64_t{1700000000}; });
    std::vector<unsigned char> buffer(QPCipher::kMaxPacketSize, 0);
    std::vector<unsigned char> packet(QPCipher::kMaxPacketSize + 3, 0);
    // Past the first packet, so every iteration is an ordinary one.
    sender.EncryptBuffer(buffer.data(), 8, QPCipher::kMaxPacketSize);
    receiver.EncryptBuffer(buffer.data(), 8, QPCipher::kMaxPacketSize);
    for (auto _ : state) {
        QPCipher::setPackInfo(buffer.data(), size, 200, 1);
        const unsigned short wire = sender.EncryptBuffer(buffer.data(), size, QPCipher::kMaxPacketSize);
        std::memcpy(packet.data(), buffer.data(), wire);
        benchmark::DoNotOptimize(receiver.CrevasseBuffer(packet.data(), wire));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_Cipher)->Arg(64)->Arg(16000);

// The same packet copy as above without any cipher work.
void BM_Memcpy(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<unsigned char> from(QPCipher::kMaxPacketSize, 1);
    std::vector<unsigned char> to(QPCipher::kMaxPacketSize + 3, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(16000);

// Pops every 32-bit value of a stream holding `count` of them.
void BM_StreamPop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        datastream stream;
        for (int i = 0; i < count; ++i) {
            stream.push(i);
        }
        state.ResumeTiming();
        int value = 0;
        for (int i = 0; i < count; ++i) {
            stream.pop(value);
        }
        benchmark::DoNotOptimize(value);
    }
}
// A room record list holds about 40 values; 4092 fill the largest payload a
// packet can carry; 10,000 is past any message.
BENCHMARK(BM_StreamPop)->Arg(40)->Arg(4092)->Arg(10000)->Unit(benchmark::kMicrosecond);

void figures(const bench::Results& r) {
    bench::figure("cipher_mbps_64", r.counter("BM_Cipher/64", "bytes_per_second") / 1e6, "MB/s");
    bench::figure("cipher_mbps_16000", r.counter("BM_Cipher/16000", "bytes_per_second") / 1e6, "MB/s");
    const double memcpyNs = r.nsPerIteration("BM_Memcpy/16000");
    bench::figure("cipher_vs_memcpy_16000", memcpyNs > 0 ? r.nsPerIteration("BM_Cipher/16000") / memcpyNs : 0,
                  "ratio");
    bench::figure("stream_pop_10000_us", r.nsPerIteration("BM_StreamPop/10000") / 1e3, "us");
    bench::figure("stream_pop_packet_us", r.nsPerIteration("BM_StreamPop/4092") / 1e3, "us");
    bench::figure("stream_pop_record_us", r.nsPerIteration("BM_StreamPop/40") / 1e3, "us");
}
BENCH_FIGURES(figures);

}  // namespace
