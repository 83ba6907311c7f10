// The logon server's sign-ins, in this process on loopback: the real TCP
// loop, handlers and state file, the log written (to /dev/null).
//
// BM_Simultaneous: 2,000 clients connect, all send their registration, then
// each reads its replies up to the logon finish. Figure logon_p99_ms: the
// 99th percentile of the time from a client's request to its last reply.
//
// BM_CostOverHistory: server CPU per sign-in (the loop thread's own CPU
// clock) for the first 1,000 sign-ins of a fresh state, and for 1,000 after
// 20,000 more. Figures logon_cpu_us_first, logon_cpu_us_after_20000 and
// their ratio: a cost that grows with history shows as a ratio above 1.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "devserver/logon/LogonService.h"
#include "devserver/net/TcpServer.h"
#include "devserver/settings/DeploymentFile.h"
#include "support/Figures.h"
#include "support/LogonRequests.h"
#include "support/WireTestClient.h"

using namespace devserver;
using Steady = std::chrono::steady_clock;

namespace {

// The logon server on a TCP loop of its own thread, with a fresh state file.
class LogonServer {
public:
    LogonServer() {
        std::string error;
        m_kFolder = std::filesystem::temp_directory_path() / ("bench-logon-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_kFolder);
        std::filesystem::create_directories(m_kFolder);
        if (!loadDeploymentFile(MAHJONG_DEPLOYMENT, m_kDeployment, error) ||
            !m_kDb.open((m_kFolder / "devserver.sqlite").string(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        m_pAccounts = std::make_unique<AccountBook>(m_kDb, AccountDefaults{});
        m_pNotices = std::make_unique<NoticeBoard>(m_kDb);
        m_pRecords = std::make_unique<RoomRecords>(m_kDb);
        m_pLogon = std::make_unique<LogonService>(
            LogonParts{*m_pAccounts, *m_pNotices, *m_pRecords, m_kGameServers, m_kSeats});
        m_pTcp = std::make_unique<TcpServer>(ConnectionTimes{});
        m_pTcp->setLimits(ConnectionLimits{5000, 5000, 64});
        m_nPort = m_pTcp->listen(
            "logon", "127.0.0.1", 0, m_kDeployment.cipher,
            [this] { return m_pLogon->newConnectionHandler(); }, error);
        m_kLoop = std::thread([this] { m_pTcp->run(); });
        pthread_getcpuclockid(m_kLoop.native_handle(), &m_kLoopClock);
    }
    ~LogonServer() {
        m_pTcp->stop();
        m_kLoop.join();
        m_pTcp.reset();
        std::filesystem::remove_all(m_kFolder);
    }

    int port() const { return m_nPort; }
    const CipherMaterial& cipher() const { return m_kDeployment.cipher; }
    // CPU time the loop thread used so far, in microseconds.
    double loopCpuUs() const {
        timespec t{};
        clock_gettime(m_kLoopClock, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }

private:
    std::filesystem::path m_kFolder;
    DeploymentFile m_kDeployment;
    StateDatabase m_kDb;
    GameServerDirectory m_kGameServers;
    SeatRegistry m_kSeats;
    std::unique_ptr<AccountBook> m_pAccounts;
    std::unique_ptr<NoticeBoard> m_pNotices;
    std::unique_ptr<RoomRecords> m_pRecords;
    std::unique_ptr<LogonService> m_pLogon;
    std::unique_ptr<TcpServer> m_pTcp;
    std::thread m_kLoop;
    clockid_t m_kLoopClock{};
    int m_nPort = 0;
};

// `count` clients sign in at once (a registration each, answered with the
// logon); returns each one's time from request to logon finish in ms, or
// nothing when a sign-in failed.
std::vector<double> signInAtOnce(const LogonServer& server, int count, int& next) {
    std::vector<std::unique_ptr<WireTestClient>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<WireTestClient>(server.cipher()));
        if (!clients.back()->connect(server.port())) {
            return {};
        }
    }
    std::vector<Steady::time_point> sent;
    for (auto& client : clients) {
        std::string account = "bench-" + std::to_string(next++);
        sent.push_back(Steady::now());
        if (!client->send(1, 3, logon_requests::registerAccounts(account, "pw-" + account, "bench", 0))) {
            return {};
        }
    }
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        std::vector<Packet> replies = clients[i]->receiveUntil(1, 102);
        if (replies.empty() || replies.front().sub != 100) {
            return {};
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - sent[i]).count());
    }
    return ms;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

// Loop CPU per sign-in over `count` sign-ins, in batches of 500 at once.
double cpuPerSignIn(const LogonServer& server, int count, int& next) {
    double before = server.loopCpuUs();
    for (int done = 0; done < count; done += 500) {
        if (signInAtOnce(server, 500, next).empty()) {
            return 0;
        }
    }
    return (server.loopCpuUs() - before) / count;
}

void BM_Simultaneous(benchmark::State& state) {
    LogonServer server;
    int next = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        ms = signInAtOnce(server, 2000, next);
    }
    state.counters["p99_ms"] = ms.empty() ? -1 : percentile(ms, 0.99);
    state.counters["p50_ms"] = ms.empty() ? -1 : percentile(ms, 0.50);
}
BENCHMARK(BM_Simultaneous)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CostOverHistory(benchmark::State& state) {
    LogonServer server;
    int next = 0;
    double first = 0;
    double later = 0;
    for (auto _ : state) {
        first = cpuPerSignIn(server, 1000, next);
        if (cpuPerSignIn(server, 20000, next) == 0) {
            first = 0;
        }
        later = cpuPerSignIn(server, 1000, next);
    }
    state.counters["first_us"] = first;
    state.counters["after_us"] = later;
}
BENCHMARK(BM_CostOverHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void figures(const bench::Results& r) {
    const char* simultaneous = "BM_Simultaneous/iterations:1/real_time";
    const char* history = "BM_CostOverHistory/iterations:1/real_time";
    bench::figure("logon_p99_ms", r.counter(simultaneous, "p99_ms"), "ms");
    bench::figure("logon_p50_ms", r.counter(simultaneous, "p50_ms"), "ms");
    double first = r.counter(history, "first_us");
    double after = r.counter(history, "after_us");
    bench::figure("logon_cpu_us_first", first, "us");
    bench::figure("logon_cpu_us_after_20000", after, "us");
    bench::figure("logon_cpu_growth", first > 0 ? after / first : 0, "ratio");
}
BENCH_FIGURES(figures);

// Descriptors for both ends of 2,000 connections, and the log kept out of
// the report but still written.
const int kSetUp = [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::freopen("/dev/null", "w", stderr);
    return 0;
}();

}  // namespace
