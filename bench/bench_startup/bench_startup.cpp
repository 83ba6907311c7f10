// From process start to the logon screen's first drawn frame, headless, with
// every script, skin and layout of the start read (the configuration server
// is unreachable, so no reply is awaited), and the same files parsed bare
// with expat and RapidJSON in this process for comparison.
#include "support/Figures.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <rapidjson/document.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Measures a child process from outside: the client is forked with its stderr in a pipe, and the
// clock stops at the log line that the script written by Run makes it print. That time is handed
// to the benchmark by hand, since the work happens in another process. The bare parse loads its
// texts before its loop and so measures parsing without disk reads. The script text, the string
// searched for in the log and the benchmark name looked up for the figures have to agree with one
// another.
const std::string kAssets = MAHJONG_SOURCE_DIR "/assets/";
const std::vector<std::string> kXmlFiles = {"Script/OZWidgetSkin.xml",
                                            "Script/orlenta/OZScriptValue.xml",
                                            "Script/orlenta/OZScriptValueStr.xml",
                                            "Script/AllScriptValueStr.xml",
                                            "Script/NoticeMsg.xml",
                                            "Script/PopScence.xml",
                                            "Script/PopSkin.xml"};
const std::vector<std::string> kJsonFiles = {"NewUI/ui_login.json"};

// A file that cannot be opened gives an empty string, because the iterator is then at its end from
// the start.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder with a deployment file whose servers cannot be reached
// and the script that reports the first drawn frame.
struct Run {
    Run() {
        char pattern[] = "/tmp/bench-startup-XXXXXX";
        dir = mkdtemp(pattern);
        std::string deployment = readFile(MAHJONG_SOURCE_DIR "/config/deployment.ini");
        const std::string from = "address = 127.0.0.1:18080";
        // The source tree's deployment file has to contain this exact text: find returns npos
        // otherwise, and replace then throws std::out_of_range.
        deployment.replace(deployment.find(from), from.size(), "address = 127.0.0.1:1");
        std::ofstream(dir + "/deployment.ini") << deployment;
        // The log command produces the line that stops the clock. The quit after it ends the
        // client, which closes the pipe and lets the reading loop finish.
        std::ofstream(dir + "/first-frame.script") << "log logon screen drawn\nquit\n";
    }
    std::string dir;
};

// The calls come after the fork, in the child, so every start gets a new folder and with it a data
// folder path that no earlier start has used.
const Run& run() {
    static const Run r;
    return r;
}

// Starts the client and returns the milliseconds until its log says the first frame was drawn.
double startToFirstFrame() {
    int out[2];
    if (pipe(out) != 0) {
        return 0;
    }
    // Taken before the fork, so creating the process and loading the program count as startup.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string config = run().dir + "/deployment.ini";
        const std::string script = run().dir + "/first-frame.script";
        const std::string data = run().dir + "/data";
        execl(MAHJONG_BINARY_DIR "/bin/mahjong", "mahjong", "--headless", "--assets", kAssets.c_str(),
              "--config", config.c_str(), "--data-dir", data.c_str(), "--script", script.c_str(), nullptr);
        // Reached only if execl failed. _exit leaves without running the parent's exit handlers in
        // the copy, and the parent then reads an end of file with ms still 0.
        _exit(127);
    }
    // While the parent held its own write end open, fgets would never see the end of the file.
    close(out[1]);
    FILE* log = fdopen(out[0], "r");
    char line[4096];
    double ms = 0;
    // Reading goes on after the match, so the client does not block on a full pipe and can shut
    // down normally; the ms == 0 test keeps the first match.
    while (std::fgets(line, sizeof line, log) != nullptr) {
        if (ms == 0 && std::string(line).find("Script: logon screen drawn") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    std::fclose(log);
    int status = 0;
    waitpid(pid, &status, 0);
    return ms;
}

void BM_StartupToLogon(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = startToFirstFrame();
        if (ms == 0) {
            state.SkipWithError("the client did not report its first frame");
            return;
        }
        // SetIterationTime expects seconds: 850 ms go in as 0.85.
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_StartupToLogon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareParse(benchmark::State& state) {
    std::vector<std::string> xml;
    std::vector<std::string> json;
    for (const std::string& file : kXmlFiles) {
        xml.push_back(readFile(kAssets + file));
    }
    for (const std::string& file : kJsonFiles) {
        json.push_back(readFile(kAssets + file));
    }
    for (auto _ : state) {
        size_t elements = 0;
        for (const std::string& text : xml) {
            // An expat parser takes one document, so each text gets its own, and creating and
            // freeing it is part of the time.
            XML_Parser parser = XML_ParserCreate("UTF-8");
            XML_SetUserData(parser, &elements);
            XML_SetStartElementHandler(
                parser, [](void* data, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(data); });
            XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
            XML_ParserFree(parser);
        }
        for (const std::string& text : json) {
            rapidjson::Document document;
            document.Parse(text.c_str(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
        }
        benchmark::DoNotOptimize(elements);
    }
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    // UseManualTime and Iterations(10) append these suffixes to the name, so changing the
    // iteration count means changing this string too.
    const double startup = results.nsPerIteration("BM_StartupToLogon/iterations:10/manual_time");
    const double parse = results.nsPerIteration("BM_BareParse");
    if (startup > 0) {
        bench::figure("startup_to_logon_ms", startup / 1e6, "ms");
    }
    if (startup > 0 && parse > 0) {
        bench::figure("startup_vs_parse", startup / parse, "ratio");
    }
});

}  // namespace
