// The driver against a scene built from a layout file: each command does
// what a player's input would, and each failure says what was expected,
// what was found and what was shown.
#include "PanelApplication.h"
#include "automation/AutomationDriver.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The observer lambda captures nothing, so the lines it hears land here, outside the fixture.
// SetUp empties the vector before each test, or logged() could find a line left by an earlier one.
std::vector<std::string> g_log;

class AutomationDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        eng::setLogObserver([](const char* line) { g_log.emplace_back(line); });
    }
    // The observer goes before the fixture's members are destroyed, so what they log on the way
    // out is not collected.
    void TearDown() override { eng::setLogObserver(nullptr); }

    // Runs `text` as the script "panel.script" on the panel scene; the exit status.
    int run(const std::string& text, float limitSeconds = 120) {
        std::string error;
        // A script that does not parse is reported with the parser's own message. The -1 returned
        // then matches none of the statuses the tests ask for, so the caller's check fails as
        // well.
        std::optional<AutomationScript> script = AutomationScript::parse("panel.script", text, error);
        EXPECT_TRUE(script) << error;
        if (!script) {
            return -1;
        }
        // The second option is the directory for what the script writes: a relative path such as
        // "shots/panel.png" ends up under the test's own temporary directory, and so do the
        // failure pictures.
        AutomationDriver driver(std::move(*script), {limitSeconds, dir.path()});
        eng::RunLimits limits;
        limits.driver = &driver;
        int status = eng::HeadlessHost::run(app, limits);
        // The driver lives only as long as this call, so its report and picture path are copied
        // into the fixture for the test to examine afterwards.
        failure = driver.failure();
        failureShot = driver.failureScreenshot();
        return status;
    }

    // Looks for the part within single log lines; a text spread over two of them is not found.
    bool logged(const std::string& part) const {
        for (const std::string& line : g_log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TempDir dir;
    // GoogleTest builds a new fixture for each test, so the frame count, touch phases and keys
    // start empty. A second run() in one test would add to the lists of the first.
    PanelApplication app;
    // Both are filled by run(). After a passing script the report is empty; after a failure
    // without a drawn frame only the picture path is.
    std::string failure, failureShot;
};

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
struct Passing {
    const char* name;
    const char* script;
};

class PassingScript : public AutomationDriverTest, public ::testing::WithParamInterface<Passing> {};

// Each script checks its own effect with expect or wait: a wrong effect fails it.
TEST_P(PassingScript, RunsToItsEnd) {
    EXPECT_EQ(run(GetParam().script), 0) << failure;
    EXPECT_TRUE(failure.empty());
}

// Some rows depend on details of the scene. Two widgets are called btn_1, and the one under
// OtherPlane is hidden: the bare name picks the shown one, while a path still reads the hidden
// one's text. btn_hide acts after 0.5 s, so the plane is still visible right after the tap and
// gone within the 2 s wait. Half a second counts as 30 frames, which takes the clock from 30 to
// 60. In the last row, "expect visible nowhere" would fail if the script went on after quit.
INSTANTIATE_TEST_SUITE_P(
    Commands, PassingScript,
    ::testing::Values(
        Passing{"TapRunsTheButtonsClick",
                "expect text status \"idle\"\ntap btn_1\nexpect text status \"btn_1 pressed\""},
        Passing{"PathFindsTheWidgetBelowItsAncestors",
                "tap root/JoinRoomPlane/btn_1\nexpect text status \"btn_1 pressed\"\n"
                "expect text OtherPlane/btn_1 \"other\"\nexpect hidden OtherPlane/btn_1"},
        Passing{"NameFindsTheShownWidgetFirst", "expect text btn_1 \"1\"\nexpect visible btn_1"},
        Passing{"TapOnAPointHitsWhatIsThere", "tap 190,510\nexpect text status \"btn_1 pressed\""},
        Passing{
            "WaitSeesALaterChange",
            "tap btn_hide\nexpect visible JoinRoomPlane\nwait hidden JoinRoomPlane 2\nexpect hidden btn_1"},
        Passing{"WaitSeesASubstring", "tap btn_1\nwait text status \"pressed\" 1"},
        Passing{"PressThenReleaseClicksOnRelease",
                "press btn_1\nstep 5\nexpect text status \"idle\"\nrelease\nexpect text status \"btn_1 "
                "pressed\""},
        Passing{"ReleaseElsewhereIsNoClick", "press btn_1\nrelease 1200,20\nexpect text status \"idle\""},
        Passing{"TypeGoesToTheFocusedEditBox",
                "tap name_edit\ntype \"abc\"\nkey backspace\nexpect text name_edit \"ab\"\nkey enter"},
        Passing{"StepRunsFramesOrSeconds",
                "step 30\nexpect text clock \"30\"\nstep 0.5s\nexpect text clock \"60\""},
        Passing{"ListCountsItsShownItems",
                "expect children rooms 3\nexpect text rooms/row/room_no \"100001\""},
        Passing{"BackgroundAndForeground",
                "background\nexpect text lifecycle \"background\"\nstep 3\nforeground\n"
                "expect text lifecycle \"foreground\""},
        Passing{"QuitStopsTheScript", "quit\nexpect visible nowhere"}),
    [](const ::testing::TestParamInfo<Passing>& row) { return row.param.name; });

TEST_F(AutomationDriverTest, QuitEndsWithItsStatus) {
    // The number after quit becomes the status of the whole run, and a status other than 0 given
    // this way leaves no failure report. The 100 frames after it are not reached.
    EXPECT_EQ(run("step 2\nquit 7\nstep 100"), 7);
    EXPECT_TRUE(failure.empty());
}

TEST_F(AutomationDriverTest, DragReachesTheTouchHandlersInOrder) {
    // The 4 is the number of moves: one "began", four "moved" and one "ended" make six phases.
    ASSERT_EQ(run("drag pad 900,660 4"), 0) << failure;
    EXPECT_EQ(app.padPhases,
              (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
}

TEST_F(AutomationDriverTest, KeyReachesTheKeyboardListeners) {
    ASSERT_EQ(run("key back"), 0) << failure;
    EXPECT_EQ(app.keys, std::vector<std::string>{"back"});
}

TEST_F(AutomationDriverTest, AnEndAwaitedByWaitClosedIsNoFailure) {
    // The menu key makes the application end the director's main loop. "wait closed" accepts that
    // end and the run finishes with 0; the last line names a widget that does not exist, so
    // running it would turn the result into a failure.
    EXPECT_EQ(run("key menu\nwait closed 1\nexpect visible nowhere"), 0) << failure;
    EXPECT_TRUE(logged("Script: the window was closed"));
}

TEST_F(AutomationDriverTest, AnEndNobodyWaitedForFailsTheScript) {
    EXPECT_EQ(run("key menu\nstep 5"), 1);
    EXPECT_NE(failure.find("panel.script:2: step 5\n  expected: the script to run to its end\n"),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("found: the client ended its main loop"), std::string::npos) << failure;
}

TEST_F(AutomationDriverTest, LogWritesTheText) {
    // The quotes group words for the parser and are not part of the logged text.
    ASSERT_EQ(run("log signed in as \"guest\""), 0) << failure;
    EXPECT_TRUE(logged("Script: signed in as guest"));
}

TEST_F(AutomationDriverTest, ScreenshotWritesTheFrame) {
    // Nothing here creates the "shots" directory, so writing the screenshot has to.
    ASSERT_EQ(run("screenshot shots/panel.png"), 0) << failure;
    std::unique_ptr<eng::Image> shot = eng::Image::fromFile(dir / "shots/panel.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(testpic::at(*shot, {860, 620}), (eng::Color4B{200, 200, 200, 255}));  // the pad
    EXPECT_EQ(testpic::at(*shot, {5, 700}), (eng::Color4B{30, 60, 40, 255}));       // the root's colour
}

// One script and the report it must give. The line counts from 1, and the expected and found texts
// must fill the rest of their report lines, because the test puts the label before them and a line
// break after.
struct Failing {
    const char* name;
    const char* script;
    int line;
    const char* expected;
    const char* found;
};

class FailingScript : public AutomationDriverTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(FailingScript, SaysWhatWasExpectedAndFound) {
    const Failing& row = GetParam();
    // Only the whole-run row reaches the short limit; the others finish long before the long one.
    bool wholeRun = std::string(row.name) == "WholeRunLimit";
    // The WholeRunLimit row waits up to 10 s for a widget that never appears, so the 2 s limit of
    // the run strikes first.
    EXPECT_EQ(run(row.script, wholeRun ? 2 : 120), 1);
    std::string head = "panel.script:" + std::to_string(row.line) + ": ";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the report begins with the script's name and line.
    EXPECT_EQ(failure.rfind(head, 0), 0u) << failure;
    EXPECT_NE(failure.find(std::string("  expected: ") + row.expected + "\n"), std::string::npos) << failure;
    EXPECT_NE(failure.find(std::string("  found: ") + row.found + "\n"), std::string::npos) << failure;
    // The widgets shown, one a line, with their paths and texts; the hidden plane is left out.
    EXPECT_NE(failure.find("    root/JoinRoomPlane/btn_1 (Button) \"1\"\n"), std::string::npos) << failure;
    // The rows of the list share one path, so the text is what tells them apart; this is a row
    // other than the first.
    EXPECT_NE(failure.find("    root/rooms/row/room_no (Text) \"100002\"\n"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("    root/OtherPlane"), std::string::npos) << failure;
    // A picture of the moment it failed, beside the script's other output.
    EXPECT_EQ(failureShot, dir / "panel.line" + std::to_string(row.line) + ".failed.png");
    EXPECT_NE(failure.find("  screenshot: " + failureShot), std::string::npos) << failure;
    // Loading the picture proves that it decodes, which the existence of the file would not.
    EXPECT_NE(eng::Image::fromFile(failureShot), nullptr);
    EXPECT_TRUE(logged("Script failed: " + head));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailingScript,
    ::testing::Values(Failing{"MissingWidget", "step 1\ntap btn_9", 2, "btn_9 shown, to touch",
                              "no widget named \"btn_9\" in the scene"},
                      Failing{"HiddenWidget", "tap OtherPlane/btn_1", 1, "OtherPlane/btn_1 shown, to touch",
                              "OtherPlane/btn_1 is hidden"},
                      Failing{"TimeLimitReached", "wait hidden btn_1 0.5", 1, "btn_1 hidden within 0.5 s",
                              "btn_1 is shown"},
                      Failing{"WaitForAMissingWidget", "wait visible login 0.25", 1,
                              "login shown within 0.25 s", "no widget named \"login\" in the scene"},
                      Failing{"WrongText", "expect text status \"busy\"", 1, "status showing \"busy\"",
                              "status shows \"idle\""},
                      Failing{"TextOfAWidgetWithout", "expect text rooms \"x\"", 1, "rooms showing \"x\"",
                              "rooms shows no text"},
                      Failing{"WrongChildCount", "expect children rooms 2", 1,
                              "rooms with 2 visible children", "rooms has 3 visible children"},
                      Failing{"TypeWithoutAnEditBox", "type \"abc\"", 1,
                              "an edit box taking text (tap one first)", "no edit box is being edited"},
                      Failing{"NoWindowToClose", "wait closed 0.25", 1, "the window closed within 0.25 s",
                              "it is still open"},
                      Failing{"ReleaseWithoutPress", "release", 1, "a touch held by press",
                              "no touch is held"},
                      Failing{"WholeRunLimit", "log start\nwait visible login 10", 2,
                              "the whole script to finish within 2 s", "still running after 2 s"}),
    [](const ::testing::TestParamInfo<Failing>& row) { return row.param.name; });

TEST_F(AutomationDriverTest, AFailureInTheBackgroundHasNoScreenshot) {
    // No frame is drawn in the background, so there is nothing to save. The script still fails
    // with 1, and the report says why it has no picture.
    EXPECT_EQ(run("background\nexpect visible login"), 1);
    EXPECT_NE(failure.find("  screenshot: none (no frame was drawn)"), std::string::npos) << failure;
    EXPECT_TRUE(failureShot.empty());
}

}  // namespace
