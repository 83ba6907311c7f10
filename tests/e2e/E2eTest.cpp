// End to end: the real client runs a script (docs/automation.md) against a
// real dev server on ephemeral loopback ports with a data directory of its
// own, through a deployment file written for those ports; the screenshots
// it writes are checked for content.
#include "ScreenshotCheck.h"
#include "support/ClientProcess.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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
        writeDeployment();
    }

    // The deployment file for the server's ports (they change when it restarts).
    void writeDeployment() {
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

    // A screenshot of the run, also kept as build/e2e-screens/<test>-<name> to look at.
    std::unique_ptr<eng::Image> shot(const std::string& name) const {
        const std::string kept = std::string(MAHJONG_BINARY_DIR) + "/e2e-screens";
        std::filesystem::create_directories(kept);
        std::error_code ignored;
        std::filesystem::copy_file(
            run / name,
            kept + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name,
            std::filesystem::copy_options::overwrite_existing, ignored);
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

// The share of pixels in `area` (points, origin bottom-left) that `test` accepts.
template <class Test>
float shareWhere(const eng::Image& shot, eng::Rect area, Test test) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
        for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
            ++all;
            hits += test(shot.pixel(x, shot.height() - 1 - y)) ? 1 : 0;
        }
    }
    return all == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(all);
}

bool greenish(eng::Color4B c) {
    return c.g > c.r + 40 && c.g > c.b;
}

bool paleYellow(eng::Color4B c) {
    return c.r > 220 && c.g > 190 && c.b < 200;
}

// The home screen's colour while it is an empty root.
constexpr eng::Color4B kHomeColour{34, 84, 61, 255};

TEST_F(EndToEnd, FirstSignInRegistersAndReachesTheHomeScreen) {
    ClientRun played = play("signin.script", {"--player", "alice"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("desktop sign-in: asking"), std::string::npos) << played.err;
    EXPECT_NE(played.err.find("CGPLoginMission::sendRegisterPacket"), std::string::npos) << played.err;
    EXPECT_NE(played.err.find("Script: signed in"), std::string::npos);

    std::unique_ptr<eng::Image> logon = shot("01-logon.png");
    ASSERT_NE(logon, nullptr);
    // The WeChat button where the layout puts it (640, 200; 320 x 96), and
    // no other green control anywhere above or beside it.
    EXPECT_GT(shareWhere(*logon, {520, 175, 240, 50}, greenish), 0.3f);
    EXPECT_LT(shareWhere(*logon, {0, 260, 1280, 460}, greenish), 0.01f);
    EXPECT_LT(shareWhere(*logon, {0, 150, 440, 110}, greenish), 0.01f);
    EXPECT_LT(shareWhere(*logon, {840, 150, 440, 110}, greenish), 0.01f);
    // The logo's title letters.
    EXPECT_GT(shareWhere(*logon, {440, 430, 400, 90}, paleYellow), 0.1f);

    std::unique_ptr<eng::Image> home = shot("02-home.png");
    ASSERT_NE(home, nullptr);
    EXPECT_LT(screenshot::inkedShare(*home, {0, 0, 1280, 720}, kHomeColour), 0.05f);
    printFigure("signin_ms", played.wallMs);

    // Nothing secret reached the log: not the secret, a code or a token.
    const std::string written = readText(deployment());
    const size_t secret = written.find("app_secret = ");
    ASSERT_NE(secret, std::string::npos);
    const std::string secretValue = written.substr(secret + 13, written.find('\n', secret) - secret - 13);
    EXPECT_EQ(played.err.find(secretValue), std::string::npos);
    EXPECT_EQ(played.err.find("access_token\":"), std::string::npos);
    EXPECT_NE(played.err.find("access_token=***"), std::string::npos);
    EXPECT_NE(played.err.find("code=***"), std::string::npos);
}

TEST_F(EndToEnd, SecondStartReusesTheStoredToken) {
    ASSERT_EQ(play("signin.script", {"--player", "bob"}).status, 0);
    ClientRun again = play("signin.script", {"--player", "bob"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("desktop sign-in: asking"), std::string::npos) << again.err;
    EXPECT_EQ(again.err.find("CGPLoginMission::sendRegisterPacket"), std::string::npos) << again.err;
}

TEST_F(EndToEnd, TokenTheServerNoLongerKnowsAuthorisesAgain) {
    ASSERT_EQ(play("signin.script", {"--player", "dora"}).status, 0);
    // The stand-in keeps tokens in memory only: after a restart the stored one is unknown.
    ASSERT_TRUE(server.restart()) << server.log();
    writeDeployment();
    ClientRun again = play("signin.script", {"--player", "dora"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("errcode 40001"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("desktop sign-in: asking"), std::string::npos) << again.err;
}

TEST_F(EndToEnd, LogonScreenShowsTheNotice) {
    ClientRun played = play("logon_notice.script");
    ASSERT_EQ(played.status, 0) << played.err;
    std::unique_ptr<eng::Image> notice = shot("01-notice.png");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(screenshot::isBlank(*notice));
}

TEST_F(EndToEnd, RefusedSignInShowsTheServersMessage) {
    ASSERT_EQ(play("signin.script", {"--player", "carol"}).status, 0);
    // The WeChat player's unionid changes under the account, so its password
    // no longer matches: logon answers 1, the registration then 4 with a message.
    ASSERT_EQ(server.terminate(), 0);
    ClientRun changed =
        runProgram("/usr/bin/sqlite3", run.path(),
                   {server.dataDir() + "/devserver.sqlite",
                    "UPDATE wechat_players SET unionid = 'another-unionid' WHERE name = 'carol';"});
    ASSERT_EQ(changed.status, 0) << changed.err;
    ASSERT_TRUE(server.start()) << server.log();
    writeDeployment();
    ClientRun refused = play("signin_refused.script", {"--player", "carol"});
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_NE(refused.err.find("CGPLoginMission::sendRegisterPacket"), std::string::npos) << refused.err;
    EXPECT_NE(shot("01-refused.png"), nullptr);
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
