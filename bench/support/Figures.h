#pragma once

#include <functional>
#include <map>
#include <string>

// Headline figures of a benchmark program. After Google Benchmark's own
// report, every registered figure function runs once over the measured
// results and prints lines "figure <name> <value> <unit>", so that figures can
// be compared from run to run by a script.
namespace bench {

// What the run measured, by the benchmark's full name ("BM_Cipher/64").
class Results {
public:
    // Real time of one iteration in nanoseconds; 0 when the benchmark did not run.
    double nsPerIteration(const std::string& benchmark) const;
    // A user counter of one benchmark (bytes_per_second, items_per_second, ...); 0 when absent.
    double counter(const std::string& benchmark, const std::string& name) const;

    void record(const std::string& benchmark, double ns, std::map<std::string, double> counters);

private:
    struct Entry {
        double ns = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Entry> m_entries;
};

using FigureFunction = std::function<void(const Results&)>;

// Registers a function that prints figures; used through BENCH_FIGURES.
int registerFigures(FigureFunction function);

// Prints one "figure <name> <value> <unit>" line.
void figure(const char* name, double value, const char* unit);

// Runs the benchmarks named on the command line, then every figure function.
int runAll(int argc, char** argv);

}  // namespace bench

#define BENCH_FIGURES_CAT2(a, b) a##b
#define BENCH_FIGURES_CAT(a, b) BENCH_FIGURES_CAT2(a, b)
#define BENCH_FIGURES(function) \
    static const int BENCH_FIGURES_CAT(benchFigures_, __LINE__) = ::bench::registerFigures(function)
