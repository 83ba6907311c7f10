// The timer service's per-frame walk: repeating timers with mixed intervals
// (every frame, twice a second, every second, every few seconds) stepped
// over 600 frames of 1/60 s, at the few dozen timers the client really
// keeps and at 10,000. Each due timer calls a member function that counts.
#include "ui/TimeManager.h"

#include "support/Figures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60;
constexpr std::array<float, 6> kIntervals{0.0f, 1.0f / 30, 0.5f, 1.0f, 2.5f, 10.0f};

struct Counter : TimeNode {
    long long calls = 0;
    void tick() { ++calls; }
};

void BM_TimerFrames(benchmark::State& state) {
    const int timers = static_cast<int>(state.range(0));
    // One target per timer, as screens and managers each own theirs. The
    // targets outlive a service of this run's own, whose end takes their
    // timers along without the log line each removal writes.
    std::vector<std::unique_ptr<Counter>> targets;
    TimeManager manager;
    for (int i = 0; i < timers; ++i) {
        targets.push_back(std::make_unique<Counter>());
        manager.addCerterTimeCB(&Counter::tick, targets.back().get(),
                                kIntervals[static_cast<size_t>(i) % kIntervals.size()], true);
    }
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            manager.update(kFrame);
        }
    }
    long long calls = 0;
    for (const auto& target : targets) {
        calls += target->calls;
    }
    state.counters["calls_per_frame"] =
        static_cast<double>(calls) / (static_cast<double>(state.iterations()) * kFrames);
    if (manager.timerCount() != static_cast<size_t>(timers)) {
        state.SkipWithError("timers went missing");
    }
}
BENCHMARK(BM_TimerFrames)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    for (const char* name : {"50", "10000"}) {
        const double ns = results.nsPerIteration(std::string("BM_TimerFrames/") + name);
        if (ns > 0) {
            bench::figure((std::string("timers_") + name + "_frame_us").c_str(), ns / kFrames / 1000, "us");
        }
    }
});

}  // namespace
