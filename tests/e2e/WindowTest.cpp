// The client in a real window on a real X server (Xvfb): SDL's events, the
// mouse as touch 0 and the mapping from window to design coordinates, with
// clicks sent by xdotool before and after a resize to another aspect ratio,
// and a window-manager close request that ends the run with status 0 and
// nothing on standard error but the client's own log lines. Real time
// passes here: the deadlines only keep a broken run from hanging.
#include "VirtualDisplay.h"
#include "support/ClientProcess.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kDeadline{30};

// Polls `done` until it holds or the deadline passes.
template <class Condition>
bool within(Condition done) {
    for (auto end = Clock::now() + kDeadline; Clock::now() < end;) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The client started and left running; killed if the test ends first.
class RunningClient {
public:
    RunningClient(const TempDir& dir, std::vector<std::string> args) : m_errFile(dir / "client.err") {
        std::string program = std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 2, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningClient() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    std::string err() const { return readText(m_errFile); }
    // The exit status once it ended within the deadline; -1 otherwise.
    int exitStatus() {
        int status = 0;
        if (m_pid <= 0 || !within([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; })) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string m_errFile;
    pid_t m_pid = -1;
};

ClientRun xdotool(const TempDir& dir, std::vector<std::string> args) {
    return runProgram("xdotool", dir.path(), std::move(args));
}

TEST(RealWindow, TakesClicksBeforeAndAfterAResizeAndClosesCleanly) {
    VirtualDisplay display;
    std::string why;
    if (!display.start(why)) {
        GTEST_SKIP() << "no real window test here: " << why;
    }
    TempDir dir;
    setenv("DISPLAY", display.name().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");  // SDL's own choice: the X server, not the dummy driver
    ASSERT_EQ(xdotool(dir, {"version"}).status, 0)
        << "xdotool is missing (scripts/install-deps.sh installs it)";
    RunningClient client(dir,
                         {"--preview", MAHJONG_SOURCE_DIR "/tests/data/automation/panel.json", "--script",
                          MAHJONG_SOURCE_DIR "/tests/e2e/scripts/window.script", "--data-dir", dir / "data"});
    ASSERT_TRUE(within([&] { return client.err().find("Script: ready for clicks") != std::string::npos; }))
        << client.err();

    ClientRun found = xdotool(dir, {"search", "--name", "^mahjong$"});
    ASSERT_EQ(found.status, 0) << "no window named mahjong: " << found.err;
    std::string window = found.out.substr(0, found.out.find('\n'));
    const std::string click = "Preview: button btn_1 clicked";

    // btn_1 covers the design point (190, 510): window pixel (190, 210) at 1280 x 720.
    ASSERT_EQ(xdotool(dir, {"mousemove", "--window", window, "190", "210", "click", "1"}).status, 0);
    EXPECT_TRUE(within([&] { return count(client.err(), click) == 1; })) << client.err();

    // At 960 x 720 (4:3 instead of 16:9) the same design point is at (142, 210).
    ASSERT_EQ(xdotool(dir, {"windowsize", window, "960", "720"}).status, 0);
    ASSERT_TRUE(within([&] {
        return xdotool(dir, {"getwindowgeometry", window}).out.find("Geometry: 960x720") != std::string::npos;
    }));
    ASSERT_EQ(xdotool(dir, {"mousemove", "--window", window, "142", "210", "click", "1"}).status, 0);
    EXPECT_TRUE(within([&] { return count(client.err(), click) == 2; })) << client.err();

    ASSERT_TRUE(display.requestClose(std::stoul(window)));
    EXPECT_EQ(client.exitStatus(), 0) << client.err();
    std::string err = client.err();
    EXPECT_NE(err.find("Script: the window was closed"), std::string::npos) << err;
    // Nothing but the client's own log lines: "Who: what", no sanitizer report, no library's warnings.
    std::istringstream lines(err);
    const std::regex logLine("[A-Za-z][A-Za-z0-9_]*( [a-z]+)?: .*");
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_match(line, logLine)) << "not a log line of ours: " << line;
    }
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
}

}  // namespace
