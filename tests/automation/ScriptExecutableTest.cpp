// `mahjong --headless --script FILE` as a user runs it: scripts refused
// before the first frame, the exit status of a passing and a failing one.
#include "engine/render/Image.h"
#include "support/ClientProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kPanel = MAHJONG_SOURCE_DIR "/tests/data/automation/panel.json";

// The script goes in by its bare name. Each test writes it into the directory that it also gives
// to runClient, and looks for the script's pictures there. The data directory lies below it too,
// which keeps runs apart.
std::vector<std::string> scriptArgs(const TempDir& dir, const std::string& script) {
    return {"--headless", "--preview", kPanel, "--data-dir", dir / "data", "--script", script};
}

TEST(ScriptExecutable, PassingScriptExitsZeroWithItsScreenshot) {
    TempDir dir;
    // The stream is a temporary, closed at the end of the statement, so the whole script is on
    // disk before the client starts.
    std::ofstream(dir / "ok.script")
        << "wait visible root/JoinRoomPlane/btn_1\ntap btn_1\nscreenshot out/1.png\n";
    ClientRun run = runClient(dir.path(), scriptArgs(dir, "ok.script"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(eng::Image::fromFile(dir / "out/1.png"), nullptr);
    // The tap went through the button's own touch handling: the preview logs its click.
    EXPECT_NE(run.err.find("Preview: button btn_1 clicked"), std::string::npos) << run.err;
}

TEST(ScriptExecutable, MalformedScriptIsRefusedBeforeTheFirstFrame) {
    TempDir dir;
    // The first line is valid and would write a picture if it ran. Its absence below shows that
    // the whole file is checked before any command is carried out, and both bad lines are reported
    // at once.
    std::ofstream(dir / "bad.script") << "screenshot first.png\nclick btn_1\nwait visible x 0\n";
    ClientRun run = runClient(dir.path(), scriptArgs(dir, "bad.script"));
    // Status 2 means that the run was refused before it began; a script that ran and failed gives
    // 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad.script:2: unknown command 'click'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("bad.script:3: a time limit must be more than 0"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));
    EXPECT_EQ(run.err.find("Script: running"), std::string::npos) << run.err;
}

TEST(ScriptExecutable, UnreadableScriptIsNamed) {
    TempDir dir;
    ClientRun run = runClient(dir.path(), scriptArgs(dir, "none.script"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("none.script: cannot read the script"), std::string::npos) << run.err;
}

TEST(ScriptExecutable, FailingLineExitsOneWithTheReport) {
    TempDir dir;
    std::ofstream(dir / "fail.script") << "step 2\nexpect text status \"busy\"\n";
    ClientRun run = runClient(dir.path(), scriptArgs(dir, "fail.script"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("fail.script:2: expect text status \"busy\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("found: status shows \"idle\""), std::string::npos) << run.err;
    // The picture is named after the script without its extension and the line that failed.
    EXPECT_TRUE(std::filesystem::exists(dir / "fail.line2.failed.png"));
}

TEST(ScriptExecutable, ScriptAndFramesAreRefusedTogether) {
    TempDir dir;
    std::ofstream(dir / "ok.script") << "step 1\n";
    std::vector<std::string> args = scriptArgs(dir, "ok.script");
    // Both options decide when the run ends, so the client refuses the pair with status 2 and does
    // not choose between them.
    args.insert(args.end(), {"--frames", "10"});
    ClientRun run = runClient(dir.path(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--script ends the run itself"), std::string::npos) << run.err;
}

}  // namespace
