/*
 * Runs the development server as a child process, learns its ports from the first line it prints,
 * and lets a test stop or inspect it. start() forks and fills in the process id and ports;
 * terminate() and kill() wait for the child and set the id back to -1, which means there is
 * nothing to signal. The log is a file opened for appending, and log() reads it afresh on each
 * call, even while the server runs.
 */
#include "support/DevServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

DevServerProcess::DevServerProcess(std::vector<std::string> extraArguments)
    : m_kArguments(std::move(extraArguments)) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, and the counter separates
    // objects within one. Anything left under the same name by an earlier process is removed.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("devserver-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    m_kDataDir = dir.string();
}

DevServerProcess::~DevServerProcess() {
    // The server has to be gone before its folder is removed, or it could still write there. The
    // error codes keep the removals from throwing out of the destructor.
    if (m_nPid > 0) {
        kill();
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_kDataDir, ignored);
    std::filesystem::remove(m_kDataDir + ".log", ignored);
}

const devserver::DeploymentFile& DevServerProcess::deployment() {
    static const devserver::DeploymentFile file = [] {
        devserver::DeploymentFile loaded;
        std::string error;
        if (!devserver::loadDeploymentFile(MAHJONG_SOURCE_DIR "/config/deployment.ini", loaded, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return file;
}

bool DevServerProcess::start() {
    std::vector<std::string> arguments = {
        MAHJONG_BINARY_DIR "/bin/mahjong-devserver", "--ephemeral", "--data-dir", m_kDataDir, "--config",
        MAHJONG_SOURCE_DIR "/config/deployment.ini"};
    arguments.insert(arguments.end(), m_kArguments.begin(), m_kArguments.end());
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    m_nPid = fork();
    if (m_nPid == 0) {
        dup2(out[1], STDOUT_FILENO);
        int log = open((m_kDataDir + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        // Descriptors made by dup2 stay open across execv, so the server inherits the log as
        // stderr, while the original descriptor closes itself through O_CLOEXEC.
        dup2(log, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // Set in the child, so the test program keeps its own limit.
        if (m_nDescriptorLimit > 0) {
            rlimit limit{static_cast<rlim_t>(m_nDescriptorLimit), static_cast<rlim_t>(m_nDescriptorLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test program.
        _exit(127);
    }
    ::close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[1024] = {};
    // The parent has closed its write end, so a child that dies without printing gives end of file
    // here and start() returns false, instead of waiting forever.
    bool read = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    m_kAddressLine = line;
    return read && std::sscanf(line, "{\"host\":\"127.0.0.1\",\"logon_port\":%d,\"http_port\":%d}",
                               &m_nLogonPort, &m_nHttpPort) == 2;
}

int DevServerProcess::gamePort(int id) const {
    // The comma after the id keeps id 1 from matching the entry of id 10. The key ends just before
    // the port's digits, where atoi starts.
    std::string key = "{\"id\":" + std::to_string(id) + ",\"port\":";
    size_t at = m_kAddressLine.find(key);
    return at == std::string::npos ? 0 : std::atoi(m_kAddressLine.c_str() + at + key.size());
}

int DevServerProcess::terminate(int signal) {
    if (m_nPid <= 0) {
        return -1;
    }
    ::kill(m_nPid, signal);
    int status = 0;
    waitpid(m_nPid, &status, 0);
    m_nPid = -1;
    // A death by signal is reported as a shell does: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void DevServerProcess::kill() {
    if (m_nPid > 0) {
        ::kill(m_nPid, SIGKILL);
        waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
    }
}

bool DevServerProcess::running() const {
    return m_nPid > 0 && waitpid(m_nPid, nullptr, WNOHANG) == 0;
}

double DevServerProcess::cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(m_nPid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks), from field 3 on.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Both values are in clock ticks: at 100 ticks a second, a utime of 25 and a stime of 5 give
    // 0.3 seconds.
    for (int number = 3; fields >> field && number <= 15; ++number) {
        if (number == 14 || number == 15) {  // utime, stime
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool DevServerProcess::waitForLog(const std::string& text, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The log is searched before the deadline is checked, so a timeout of 0 still looks once. Text
    // from before a restart matches too, as the log is appended to.
    while (log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string DevServerProcess::log() const {
    std::ifstream in(m_kDataDir + ".log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
