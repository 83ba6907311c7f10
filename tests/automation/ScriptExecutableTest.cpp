// `mahjong --headless --script FILE` as a user runs it: scripts refused
// before the first frame, the exit status of a passing and a failing one.
#include "engine/render/Image.h"
#include "engine/services/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kPanel = MAHJONG_SOURCE_DIR "/tests/data/automation/panel.json";

struct Result {
    int status = -1;
    std::string err;
};

// Runs the client with `args` in `dir`, its standard error kept.
Result runMahjong(const TempDir& dir, std::vector<std::string> args) {
    std::string program = std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::string errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Result run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

std::vector<std::string> scriptArgs(const TempDir& dir, const std::string& script) {
    return {"--headless", "--preview", kPanel, "--data-dir", dir / "data", "--script", script};
}

TEST(ScriptExecutable, PassingScriptExitsZeroWithItsScreenshot) {
    TempDir dir;
    std::ofstream(dir / "ok.script")
        << "wait visible root/JoinRoomPlane/btn_1\ntap btn_1\nscreenshot out/1.png\n";
    Result run = runMahjong(dir, scriptArgs(dir, "ok.script"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(eng::Image::fromFile(dir / "out/1.png"), nullptr);
}

TEST(ScriptExecutable, MalformedScriptIsRefusedBeforeTheFirstFrame) {
    TempDir dir;
    std::ofstream(dir / "bad.script") << "screenshot first.png\nclick btn_1\nwait visible x 0\n";
    Result run = runMahjong(dir, scriptArgs(dir, "bad.script"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad.script:2: unknown command 'click'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bad.script:3: a time limit must be more than 0"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));
    EXPECT_EQ(run.err.find("Script: running"), std::string::npos) << run.err;
}

TEST(ScriptExecutable, UnreadableScriptIsNamed) {
    TempDir dir;
    Result run = runMahjong(dir, scriptArgs(dir, "none.script"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("none.script: cannot read the script"), std::string::npos) << run.err;
}

TEST(ScriptExecutable, FailingLineExitsOneWithTheReport) {
    TempDir dir;
    std::ofstream(dir / "fail.script") << "step 2\nexpect text status \"busy\"\n";
    Result run = runMahjong(dir, scriptArgs(dir, "fail.script"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("fail.script:2: expect text status \"busy\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("found: status shows \"idle\""), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "fail.line2.failed.png"));
}

TEST(ScriptExecutable, ScriptAndFramesAreRefusedTogether) {
    TempDir dir;
    std::ofstream(dir / "ok.script") << "step 1\n";
    std::vector<std::string> args = scriptArgs(dir, "ok.script");
    args.insert(args.end(), {"--frames", "10"});
    Result run = runMahjong(dir, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--script ends the run itself"), std::string::npos) << run.err;
}

}  // namespace
