// Reading script value files and looking values up: a file of 20,000 entries
// of all five kinds read into the store, against a bare expat parse of the
// same file in the same run, and integer lookups by key.
#include "ui/ScriptData.h"
#include "ui/ScriptDataManager.h"
#include "ui/ScriptXMLparse.h"

#include "engine/services/FileUtils.h"
#include "support/Figures.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes one generated value file and reads it in two ways, through ScriptXMLparse into the shared
// store and with a bare expat parser, to get the cost of storing the values as a ratio. The lookup
// benchmark then asks that store for integers by key. Because the store belongs to the whole
// process, each benchmark that loads it clears it first and loads the file itself, so they can run
// alone or in either order.
constexpr int kEntries = 20000;
constexpr int kLookups = 1000000;

// Writes the value file once per run; removed at exit.
class ValueFile {
public:
    ValueFile() {
        // mkdtemp writes the final name into the string's own buffer, so pattern holds the real
        // folder afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-values-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_dir = pattern;
        m_path = m_dir + "/values.xml";
        std::ofstream out(m_path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScriptValues>\n";
        static const char* kKinds[] = {"ScriptValueInt", "ScriptValueStr", "ScriptValueFloat",
                                       "ScriptValuePoint", "ScriptValueSize"};
        for (int i = 0; i < kEntries; ++i) {
            // The kinds take turns, which gives 4,000 entries of each and puts the integers at the
            // keys divisible by five: Key0, Key5, Key10. BM_IntLookups steps by five for this
            // reason.
            int kind = i % 5;
            out << "  <" << kKinds[kind] << " Key=\"Key" << i << "\" Value=\"";
            switch (kind) {
                case 0:
                    out << i;
                    break;
                case 1:
                    out << "\xE6\x88\xBF\xE9\x97\xB4\xE5\x8F\xB7 #" << i;
                    break;
                case 2:
                    out << i << ".25";
                    break;
                // Points and sizes both take two numbers: entry 3 is written as 3 4.
                default:
                    out << i << " " << (i + 1);
                    break;
            }
            out << "\"/>\n";
        }
        out << "</ScriptValues>\n";
    }
    ~ValueFile() { std::filesystem::remove_all(m_dir); }

    const std::string& path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

const ValueFile& valueFile() {
    static ValueFile file;
    return file;
}

void XMLCALL countStart(void* user, const XML_Char*, const XML_Char**) {
    // user must point to an int, as set with XML_SetUserData.
    ++*static_cast<int*>(user);
}

// The baseline: read the file the same way and run expat over it with a
// start handler that only counts.
void BM_BareExpat(benchmark::State& state) {
    const std::string& path = valueFile().path();
    for (auto _ : state) {
        std::optional<std::string> text = eng::FileUtils::instance().readText(path);
        XML_Parser parser = XML_ParserCreate("UTF-8");
        int elements = 0;
        XML_SetUserData(parser, &elements);
        XML_SetStartElementHandler(parser, countStart);
        XML_Parse(parser, text->data(), int(text->size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(elements);
    }
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

void BM_ScriptXMLparse(benchmark::State& state) {
    const std::string& path = valueFile().path();
    for (auto _ : state) {
        // Emptying the store is kept out of the measured time, while the constructor below does
        // the reading and is timed.
        state.PauseTiming();
        ScriptDataManager::getInterface()->clear();
        state.ResumeTiming();
        ScriptXMLparse parse(path);
        benchmark::DoNotOptimize(parse.parsed());
    }
    // The store was cleared before each read, so it holds one file's worth: 20000 / 5 = 4000
    // integers.
    if (ScriptDataManager::S_LIST<int>().size() != kEntries / 5) {
        state.SkipWithError("the value file was not read whole");
    }
}
BENCHMARK(BM_ScriptXMLparse)->Unit(benchmark::kMillisecond);

void BM_IntLookups(benchmark::State& state) {
    ScriptDataManager::getInterface()->clear();
    ScriptXMLparse parse(valueFile().path());
    std::vector<std::string> keys;
    for (int i = 0; i < kEntries; i += 5) {
        keys.push_back("Key" + std::to_string(i));
    }
    for (auto _ : state) {
        // Each of the 4,000 keys comes up 250 times. Their values add up to 39,990,000 per round
        // and 9,997,500,000 in all, too much for 32 bits.
        long long sum = 0;
        for (int i = 0; i < kLookups; ++i) {
            sum += ScriptData<int>(keys[size_t(i) % keys.size()]).Value();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_IntLookups)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    double expat = results.nsPerIteration("BM_BareExpat");
    double values = results.nsPerIteration("BM_ScriptXMLparse");
    if (expat > 0 && values > 0) {
        bench::figure("values_vs_expat", values / expat, "ratio");
    }
    double lookups = results.nsPerIteration("BM_IntLookups");
    if (lookups > 0) {
        // Divided by the million lookups of one iteration: 50 ms become 50 ns each.
        bench::figure("value_lookup_ns", lookups / kLookups, "ns");
    }
});

}  // namespace
