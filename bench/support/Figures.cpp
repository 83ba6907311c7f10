/*
 * Runs the selected Google Benchmark cases, keeps the usable timings by benchmark name, then lets
 * the registered functions turn them into printed figure lines. Registration through BENCH_FIGURES
 * happens during static initialisation, before main() reaches runAll(). The reporter fills a
 * Results object owned by runAll(), and the figure functions read it only after the runs are over.
 */
#include "support/Figures.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

// A function-local static is built on first use, so a registration from another source file's
// static initialiser finds the vector ready, whatever order the files initialise in.
std::vector<FigureFunction>& figureFunctions() {
    static std::vector<FigureFunction> functions;
    return functions;
}

// Passes everything to the console reporter and keeps what each run measured.
class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: the figure lines must stay plain for scripts that read them.
    explicit RecordingReporter(Results& results)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), m_results(results) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows (mean, stddev), failed runs and runs without iterations are not
            // recorded.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            std::map<std::string, double> counters;
            for (const auto& [name, value] : run.counters) {
                counters[name] = value.value;
            }
            // The adjusted time is in the run's own unit: 2.5 in microseconds becomes 2.5 * 1e9 /
            // 1e6 = 2500 ns.
            double ns = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_results.record(run.benchmark_name(), ns, std::move(counters));
        }
    }

private:
    Results& m_results;
};

}  // namespace

double Results::nsPerIteration(const std::string& benchmark) const {
    auto it = m_entries.find(benchmark);
    return it == m_entries.end() ? 0.0 : it->second.ns;
}

double Results::counter(const std::string& benchmark, const std::string& name) const {
    auto it = m_entries.find(benchmark);
    if (it == m_entries.end()) {
        return 0.0;
    }
    auto c = it->second.counters.find(name);
    return c == it->second.counters.end() ? 0.0 : c->second;
}

void Results::record(const std::string& benchmark, double ns, std::map<std::string, double> counters) {
    // A repeated name replaces the earlier entry, so with repetitions the last one counts.
    m_entries[benchmark] = Entry{ns, std::move(counters)};
}

int registerFigures(FigureFunction function) {
    figureFunctions().push_back(std::move(function));
    // The count is returned so that BENCH_FIGURES has a value to initialise its static with.
    return static_cast<int>(figureFunctions().size());
}

void figure(const char* name, double value, const char* unit) {
    std::printf("figure %s %.6g %s\n", name, value, unit);
    std::fflush(stdout);
}

int runAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Results results;
    RecordingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const FigureFunction& function : figureFunctions()) {
        function(results);
    }
    return 0;
}

}  // namespace bench
