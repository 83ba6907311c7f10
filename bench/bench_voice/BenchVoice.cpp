// Encoding a recorded clip: ArmFun::WavToArm over a 60-second 8 kHz mono WAV
// file, against the bare codec loop over the same samples in memory.
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Figures.h"
#include "voice/ArmFun.h"
#include "voice/WavWriter.h"

namespace {

// Synthesises one clip, writes it to a WAV file once and times the file conversion against
// encoding the same samples straight from memory. The gap between the two is the cost of file
// handling around the codec. Frames of 160 samples are 20 ms at this rate, so the clip has 480,000
// samples in 3,000 frames.
constexpr int kRate = 8000;
constexpr int kSeconds = 60;
constexpr int kFrame = 160;

const std::vector<short>& samples() {
    static const std::vector<short> s = [] {
        std::vector<short> out(size_t(kRate) * kSeconds);
        for (size_t i = 0; i < out.size(); ++i) {
            // Two tones with peaks of 9,000 and 3,000 reach at most 12,000 together, well within a
            // short.
            out[i] = short(9000 * std::sin(2 * M_PI * 440 * double(i) / kRate) +
                           3000 * std::sin(2 * M_PI * 1250 * double(i) / kRate));
        }
        return out;
    }();
    return s;
}

struct Files {
    std::string dir, wav, arm;
    Files() {
        char name[] = "/tmp/bench-voice-XXXXXX";
        dir = ::mkdtemp(name);
        wav = dir + "/clip.wav";
        arm = dir + "/clip.arm";
        WavWriter w;
        // The length is in bytes, two for each 16-bit sample.
        if (!w.open(wav, kRate, 16, 1) || !w.write(samples().data(), samples().size() * 2)) {
            std::fprintf(stderr, "bench_voice: cannot write %s\n", wav.c_str());
            std::exit(1);
        }
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

void BM_WavToArm(benchmark::State& state) {
    // Static, so the clip is written on the first call, before the loop, and the folder is removed
    // at exit.
    static const Files files;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArmFun::WavToArm(files.wav, files.arm));
    }
}
BENCHMARK(BM_WavToArm)->Unit(benchmark::kMillisecond);

void BM_BareEncoder(benchmark::State& state) {
    const std::vector<short>& s = samples();
    unsigned char out[64];
    for (auto _ : state) {
        void* encoder = Encoder_Interface_init(0);
        // Only whole frames are encoded; a shorter rest would be left out.
        for (size_t at = 0; at + kFrame <= s.size(); at += kFrame) {
            benchmark::DoNotOptimize(Encoder_Interface_Encode(encoder, MR59, s.data() + at, out, 0));
        }
        Encoder_Interface_exit(encoder);
    }
}
BENCHMARK(BM_BareEncoder)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    double file = results.nsPerIteration("BM_WavToArm");
    double bare = results.nsPerIteration("BM_BareEncoder");
    if (file > 0) {
        // Clip length over encoding time, so higher is faster: 0.5 s for the 60 s clip gives 120.
        bench::figure("amr_encode_vs_realtime", kSeconds / (file / 1e9), "ratio");
    }
    if (file > 0 && bare > 0) {
        bench::figure("amr_encode_vs_codec", file / bare, "ratio");
    }
});

}  // namespace
