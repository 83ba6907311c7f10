/*
 * Starts the built client as a separate process and judges it by its exit code and by the files it
 * leaves. runMahjong blocks until the process has ended, so a test can read the screenshot or the
 * settings straight after it. Each run that draws gets a data folder inside a temporary directory,
 * which keeps the tests away from a developer's own settings. The codes expected here are 0 for
 * success, 1 for a run that fails and 2 for options that are refused.
 */
#include "engine/render/Image.h"
#include "engine/services/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// The built client executable, run as a user runs it.
namespace {

// Runs the client with `args`, in the folder `cwd` when one is given.
int runMahjong(std::vector<std::string> args, const std::string& cwd = "") {
    // The program's own path goes in front as argv[0]; args is a copy, so the caller's list is
    // untouched.
    std::string program = std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // The loop needs references: argv points into the strings of args, which must not change until
    // the spawn is done. Pointers into loop copies would dangle.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) {
        // Changes the folder in the child alone; the test process keeps its own current directory.
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. -1 cannot be mistaken for an
    // exit code, as those run from 0 to 255.
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A client killed by a signal has no exit code and also gives -1, so a crash fails the
    // comparison with any expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MahjongExecutableTest, HeadlessTestSceneWritesAPictureWithContent) {
    TempDir dir;
    ASSERT_EQ(runMahjong({"--headless", "--test-scene", "--frames", "60", "--screenshot", dir / "s.png",
                          "--data-dir", dir / "data"}),
              0);
    auto shot = eng::Image::fromFile(dir / "s.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 1280);
    EXPECT_EQ(shot->height(), 720);
    std::set<uint32_t> colours;
    // Sampling every eighth pixel both ways gives 160 x 90 = 14400 samples, enough to count
    // colours without reading the whole picture.
    for (int y = 0; y < shot->height(); y += 8) {
        for (int x = 0; x < shot->width(); x += 8) {
            eng::Color4B c = shot->pixel(x, y);
            // Packs red, green and blue into one number, so (255, 0, 0) becomes 0xFF0000. Alpha is
            // left out and cannot make equal colours differ.
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    }
    EXPECT_GT(colours.size(), 50u) << "layers and gradient sprites, not a blank frame";
}

TEST(MahjongExecutableTest, HelpAndBadOptionsExitWithoutRunning) {
    EXPECT_EQ(runMahjong({"--help"}), 0);
    // "none" is not a number, so the options are refused with code 2.
    EXPECT_EQ(runMahjong({"--frames", "none"}), 2);
}

TEST(MahjongExecutableTest, ThePlayerNameIsKeptForLaterRuns) {
    TempDir dir;
    ASSERT_EQ(runMahjong({"--headless", "--frames", "2", "--data-dir", dir / "data", "--player", "小明"}), 0);
    // Opened after the client has ended, so this reads what was really stored on disk and not a
    // value held in memory.
    eng::SettingsStore stored(dir / "data/settings.db");
    EXPECT_EQ(stored.getString("desktop_player"), "小明");
}

TEST(MahjongExecutableTest, TheClientNeedsReadableDeploymentSettings) {
    TempDir dir;
    EXPECT_EQ(runMahjong({"--headless", "--frames", "2", "--data-dir", dir / "data"}), 0)
        << "the development file beside the assets folder";
    // A configuration file named explicitly must exist: the run fails with 1 and does not fall
    // back to the development file used above.
    EXPECT_EQ(runMahjong({"--headless", "--frames", "2", "--data-dir", dir / "data", "--config",
                          dir / "missing.ini"}),
              1);
    EXPECT_EQ(runMahjong({"--headless", "--test-scene", "--frames", "2", "--data-dir", dir / "data",
                          "--config", dir / "missing.ini"}),
              0)
        << "the engine's test scene talks to no server";
}

// --preview LAYOUT --screenshot PATH, as a layout editor runs it.
TEST(PreviewTest, WritesAPictureOfTheLayout) {
    TempDir dir;
    std::ofstream(dir / "panel.json") << R"({"version": 1, "root": {"type": "Layout", "name": "panel",
        "position": [100, 100], "size": [200, 100], "backgroundColor": [255, 0, 0]}})";
    // The layout named by its full path, and by a path relative to the current directory.
    for (const std::string& layout : {dir / "panel.json", std::string("panel.json")}) {
        // The client runs inside the temporary folder, which is what lets the bare name
        // "panel.json" resolve. The screenshot path is built from the folder in both passes.
        ASSERT_EQ(
            runMahjong({"--preview", layout, "--screenshot", dir / "shot.png", "--data-dir", dir / "data"},
                       dir.path()),
            0)
            << layout;
        auto shot = eng::Image::fromFile(dir / "shot.png");
        ASSERT_NE(shot, nullptr);
        // World y is up, picture rows go down: the panel spans rows 720-200 to 720-100.
        EXPECT_EQ(shot->pixel(200, 570), (eng::Color4B{255, 0, 0, 255})) << layout;
        // The panel covers x 100 to 300 and rows 520 to 620, so (200, 570) is its centre, while x
        // = 50 lies outside it. This second probe catches a picture filled with red all over.
        EXPECT_NE(shot->pixel(50, 570), (eng::Color4B{255, 0, 0, 255})) << "left of the panel";
        // Without this, the second pass could succeed on the picture left by the first.
        std::filesystem::remove(dir / "shot.png");
    }
}

TEST(PreviewTest, ABadLayoutFailsTheRun) {
    TempDir dir;
    // The JSON stops in the middle, so it cannot be parsed.
    std::ofstream(dir / "bad.json") << "{\"root\": ";
    EXPECT_EQ(runMahjong({"--preview", dir / "bad.json", "--screenshot", dir / "shot.png", "--data-dir",
                          dir / "data"}),
              1);
    // The layout is broken here too, yet the code is 2 and not 1: the missing --screenshot is
    // refused as a bad option.
    EXPECT_EQ(runMahjong({"--preview", dir / "bad.json"}), 2) << "no picture asked for";
}

}  // namespace
