#pragma once

#include <string>
#include <vector>

#include "devserver/settings/DeploymentFile.h"

// Runs build/bin/mahjong-devserver as a child process on ephemeral loopback
// ports with a data directory of the test's own, and reads the address line
// it prints. The data directory outlives restarts of the process; the log
// (stderr) goes to a file beside it, so tests can read what was logged.
class DevServerProcess {
public:
    // A fresh, empty data directory under the test's temporary folder.
    explicit DevServerProcess(std::vector<std::string> extraArguments = {});
    ~DevServerProcess();

    // Starts the process and waits for its address line; false on failure.
    bool start();
    // `signal` (SIGTERM or SIGINT) and wait; the exit status (0 on a clean shutdown).
    int terminate(int signal = 15);
    // SIGKILL and wait.
    void kill();
    bool restart() { return terminate() == 0 && start(); }

    // The descriptor limit (soft and hard) the next start() gives the process.
    void limitDescriptors(long count) { m_nDescriptorLimit = count; }
    // Whether the process still runs (it has not exited).
    bool running() const;
    // User and system CPU time the process used so far, in seconds.
    double cpuSeconds() const;

    int logonPort() const { return m_nLogonPort; }
    int httpPort() const { return m_nHttpPort; }
    // The port of game server `id` from the address line; 0 when it is not listed.
    int gamePort(int id) const;
    const std::string& dataDir() const { return m_kDataDir; }
    // Everything the process wrote to stderr so far (its log), across restarts.
    std::string log() const;
    // Waits up to `timeoutMs` for the log to hold `text`: the server logs a
    // request after it has answered it, so the client may be ahead.
    bool waitForLog(const std::string& text, int timeoutMs = 5000) const;
    static const devserver::DeploymentFile& deployment();

private:
    std::vector<std::string> m_kArguments;
    std::string m_kDataDir;
    int m_nPid = -1;
    long m_nDescriptorLimit = 0;  // 0: inherited
    int m_nLogonPort = 0;
    int m_nHttpPort = 0;
    std::string m_kAddressLine;
};
