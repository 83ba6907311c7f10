/*
 * Runs the built client in preview mode as a separate process and checks its exit code and the
 * picture it writes. A good layout must appear at the right place in the screenshot, and a bad
 * layout or an incomplete command line must give its own exit code.
 */
#include "engine/render/Image.h"
#include "engine/services/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// `mahjong --preview LAYOUT --screenshot PATH` run as a layout editor runs it.
namespace {

// Returns the exit code once the client has ended, or -1 when it could not be started or was
// killed by a signal. The child inherits the current directory, so the tests pass paths built from
// their temporary folder.
int runMahjong(std::vector<std::string> args) {
    std::string program = std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // By reference, because argv keeps pointers into these strings.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PreviewTest, WritesAPictureOfTheLayout) {
    TempDir dir;
    std::ofstream(dir / "panel.json") << R"({"version": 1, "root": {"type": "Layout", "name": "panel",
        "position": [100, 100], "size": [200, 100], "backgroundColor": [255, 0, 0]}})";
    ASSERT_EQ(runMahjong({"--preview", dir / "panel.json", "--screenshot", dir / "shot.png", "--data-dir",
                          dir / "data"}),
              0);
    auto shot = eng::Image::fromFile(dir / "shot.png");
    // Stops here if no picture was written, since the pixel checks dereference it.
    ASSERT_NE(shot, nullptr);
    // World y is up, picture rows go down: the panel spans rows 720-200 to 720-100.
    EXPECT_EQ(shot->pixel(200, 570), (eng::Color4B{255, 0, 0, 255}));
    // The panel starts at x = 100, so x = 50 in the same row must show something other than its
    // red.
    EXPECT_NE(shot->pixel(50, 570), (eng::Color4B{255, 0, 0, 255})) << "left of the panel";
}

// Broken JSON with a screenshot path fails during the run with 1; without that path the command
// line itself is refused with 2.
TEST(PreviewTest, ABadLayoutFailsTheRun) {
    TempDir dir;
    std::ofstream(dir / "bad.json") << "{\"root\": ";
    EXPECT_EQ(runMahjong({"--preview", dir / "bad.json", "--screenshot", dir / "shot.png", "--data-dir",
                          dir / "data"}),
              1);
    EXPECT_EQ(runMahjong({"--preview", dir / "bad.json"}), 2) << "no picture asked for";
}

}  // namespace
