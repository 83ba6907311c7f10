// End to end: the real client runs a script (docs/automation.md) against a
// real dev server on ephemeral loopback ports with a data directory of its
// own, through a deployment file written for those ports; the screenshots
// it writes are checked for content.
#include "devserver/DevServerProcess.h"
#include "e2e/ClientProcess.h"
#include "e2e/ScreenshotCheck.h"
#include "engine/services/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const std::string kSource = MAHJONG_SOURCE_DIR;

// A timing the run measured, as benchmarks print theirs.
void printFigure(const char* name, double ms) {
    std::printf("figure %s %.0f ms\n", name, ms);
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        repositoryDeployment = readText(kSource + "/config/deployment.ini");
        ASSERT_TRUE(server.start()) << server.log();
        ClientRun written = runProgram(kSource + "/scripts/deployment-for-ports.sh", run.path(),
                                       {kSource + "/config/deployment.ini", std::to_string(server.httpPort()),
                                        std::to_string(server.logonPort()), deployment()});
        ASSERT_EQ(written.status, 0) << written.err;
    }

    void TearDown() override {
        // The dev server lived through the run, and the repository's file was only read.
        EXPECT_EQ(server.terminate(), 0) << server.log();
        EXPECT_EQ(readText(kSource + "/config/deployment.ini"), repositoryDeployment);
    }

    std::string deployment() const { return run / "deployment.ini"; }

    // The client, headless, on the run's deployment and data directory, playing `script`.
    ClientRun play(const std::string& script, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {
            "--headless", "--config",     deployment(),
            "--data-dir", run / "client", "--script-limit",
            "60",         "--script",     kSource + "/tests/e2e/scripts/" + script};
        args.insert(args.end(), more.begin(), more.end());
        ClientRun played = runClient(run.path(), args);
        EXPECT_EQ(played.err.find("Script failed"), std::string::npos) << played.err;
        return played;
    }

    std::unique_ptr<eng::Image> shot(const std::string& name) const {
        return eng::Image::fromFile(run / name);
    }

    DevServerProcess server;
    TempDir run;
    std::string repositoryDeployment;
};

TEST_F(EndToEnd, ClientStartsOnTheDeploymentOfTheRunsPorts) {
    std::string written = readText(deployment());
    EXPECT_NE(written.find("address = 127.0.0.1:" + std::to_string(server.httpPort())), std::string::npos);
    EXPECT_NE(written.find("port = " + std::to_string(server.logonPort())), std::string::npos);
    ClientRun played = play("client_start.script");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("Script: start scene drawn"), std::string::npos) << played.err;
    std::unique_ptr<eng::Image> start = shot("01-start.png");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->width(), 1280);
    EXPECT_EQ(start->height(), 720);
    printFigure("client_start_ms", played.wallMs);
}

TEST_F(EndToEnd, PreviewedLayoutShowsItsButton) {
    ClientRun played =
        play("panel_preview.script", {"--preview", kSource + "/tests/data/automation/panel.json"});
    ASSERT_EQ(played.status, 0) << played.err;
    std::unique_ptr<eng::Image> panel = shot("01-panel.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(screenshot::isBlank(*panel));
    // The middle of btn_1 on the plane's colour; the plane's empty corner stays that colour.
    EXPECT_GT(screenshot::inkedShare(*panel, {150, 485, 80, 30}, {60, 60, 90, 255}), 0.5f);
    EXPECT_LT(screenshot::inkedShare(*panel, {600, 120, 80, 30}, {60, 60, 90, 255}), 0.01f);
}

TEST(ScreenshotCheck, TellsABlankPictureAndAnEmptyArea) {
    std::unique_ptr<eng::Image> plain = eng::Image::create(64, 32, {10, 20, 30, 255});
    EXPECT_TRUE(screenshot::isBlank(*plain));
    EXPECT_FLOAT_EQ(screenshot::inkedShare(*plain, {0, 0, 64, 32}, {10, 20, 30, 255}), 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            plain->setPixel(x, 31 - y, {250, 250, 250, 255});  // the bottom-left 16 x 16 points
        }
    }
    EXPECT_FALSE(screenshot::isBlank(*plain));
    EXPECT_FLOAT_EQ(screenshot::inkedShare(*plain, {0, 0, 16, 16}, {10, 20, 30, 255}), 1);
    EXPECT_FLOAT_EQ(screenshot::inkedShare(*plain, {0, 0, 32, 16}, {10, 20, 30, 255}), 0.5f);
}

}  // namespace
