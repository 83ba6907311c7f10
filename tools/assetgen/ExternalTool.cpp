#include "tools/assetgen/ExternalTool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace {

// The inherited environment with the sound server pointed at a socket in the
// scratch folder that never exists. The synthesiser opens an audio device
// even when it writes a file, and the sound client, on its first run on a
// machine or when a server answers, draws from the C library's random
// generator, the same one the synthesiser's breath noise draws from: the
// samples then changed from run to run.
std::vector<std::string> toolEnvironment(const std::string& scratchDir) {
    constexpr std::string_view kSoundServer = "PULSE_SERVER=";
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).substr(0, kSoundServer.size()) != kSoundServer)
            env.emplace_back(*entry);
    }
    env.push_back(std::string(kSoundServer) + "unix:" + scratchDir + "/no-sound-server");
    return env;
}

}  // namespace

std::string ExternalTool::find(const std::string& name, const std::string& package, std::string& error) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    error = name + " not found on PATH; install the Debian package " + package;
    return "";
}

bool ExternalTool::run(const std::vector<std::string>& args, const std::string& scratchDir,
                       std::string& error) const {
    std::string errFile = scratchDir + "/stderr.txt";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(m_kPath.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> env = toolEnvironment(scratchDir);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, m_kPath.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + m_kPath;
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "lost track of " + m_kPath;
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::ifstream err(errFile);
    std::string firstLine;
    std::getline(err, firstLine);
    error = m_kPath + " failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
            ")" + (firstLine.empty() ? "" : ": " + firstLine);
    return false;
}

ScratchDir::ScratchDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/assetgen.XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr)
        m_kPath = buf.data();
}

ScratchDir::~ScratchDir() {
    if (m_kPath.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_kPath, ec);
}
