/*
 * Checks how command line arguments become option fields, and that bad ones are refused with a
 * readable reason. Arguments are passed without the program name. Accepted lines are tested field
 * by field, while refused lines sit in a table that runs one parameterised test per row.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the options in a single call, so one that swallowed its neighbour's value would show up in
// another field. The player name is not ASCII and must come through byte for byte.
TEST(CommandLineTest, EveryOptionLandsInItsField) {
    std::string error;
    auto options = CommandLine::parse(
        {"--headless", "--frames", "60", "--screenshot", "/tmp/s.png", "--assets", "/opt/assets",
         "--data-dir", "/tmp/data", "--config", "dev.ini", "--test-scene", "--player", "小明"},
        error);
    // Stops the test here on a refusal, since the lines below dereference the result; the parser's
    // reason is printed with the failure.
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_TRUE(options->testScene);
    EXPECT_FALSE(options->help);
    EXPECT_EQ(options->frames, 60);
    EXPECT_EQ(options->screenshot, "/tmp/s.png");
    EXPECT_EQ(options->assetsDir, "/opt/assets");
    EXPECT_EQ(options->dataDir, "/tmp/data");
    EXPECT_EQ(options->configFile, "dev.ini");
    EXPECT_EQ(options->player, "小明");
}

// A script alone must not switch on headless mode, and without --script-limit the default limit
// applies. With a preview the two options are accepted together and the limit may be a fraction.
TEST(CommandLineTest, ScriptRunsInAWindowOrHeadlessAndAPreviewWithItToo) {
    std::string error;
    std::optional<CommandLine> window = CommandLine::parse({"--script", "a.script"}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->script, "a.script");
    EXPECT_FALSE(window->headless);
    EXPECT_FLOAT_EQ(window->scriptLimit, CommandLine::kDefaultScriptLimit);
    std::optional<CommandLine> preview =
        CommandLine::parse({"--preview", "p.json", "--script", "a.script", "--script-limit", "2.5"}, error);
    ASSERT_TRUE(preview) << error;
    EXPECT_FALSE(preview->headless);
    EXPECT_FLOAT_EQ(preview->scriptLimit, 2.5f);
}

TEST(CommandLineTest, NoOptionsIsAWindowUntilClosed) {
    std::string error;
    auto options = CommandLine::parse({}, error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    // Zero stands for no frame limit. It cannot be given by hand: the table below expects
    // "--frames 0" to be refused.
    EXPECT_EQ(options->frames, 0);
    EXPECT_TRUE(CommandLine::parse({"--help"}, error)->help);
}

TEST(CommandLineTest, HelpTellsWhatThePlayerNameIsFor) {
    const std::string usage = CommandLine::usage();
    // Compares the spacing too, so realigning the columns of the usage text means changing this
    // string.
    EXPECT_NE(usage.find("--player NAME      the WeChat player the desktop signs in as"), std::string::npos)
        << usage;
}

// One refused command line. The error is a fragment that the message must contain, not the whole
// message, so the wording around it may change.
struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

class CommandLineErrorTest : public ::testing::TestWithParam<BadLine> {};

// Expects both an empty result and a reason in error, so a refusal that leaves the message blank
// fails as well.
TEST_P(CommandLineErrorTest, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(CommandLine::parse(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The rows cover unknown options, absent or empty values, numbers out of range and options that
// exclude each other. "10x" shows that a number must use up its whole text, and an empty value
// counts as a missing one. The last argument names each test after its row, so row names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CommandLineErrorTest,
    ::testing::Values(BadLine{"UnknownOption", {"--fullscreen"}, "unknown option '--fullscreen'"},
                      BadLine{"MissingValue", {"--assets"}, "--assets needs a value"},
                      BadLine{"EmptyValue", {"--config", ""}, "--config needs a value"},
                      BadLine{"PlayerWithoutName", {"--player"}, "--player needs a value"},
                      BadLine{"FramesNotANumber", {"--frames", "ten"}, "not 'ten'"},
                      BadLine{"FramesWithTrailingText", {"--frames", "10x"}, "not '10x'"},
                      BadLine{"FramesZero", {"--frames", "0"}, "at least 1"},
                      BadLine{"FramesNegative", {"--frames", "-5"}, "at least 1"},
                      BadLine{"WindowScreenshotWithoutFrames", {"--screenshot", "s.png"}, "needs --frames"},
                      BadLine{
                          "ScriptLimitZero", {"--script", "a", "--script-limit", "0"}, "above 0, not '0'"},
                      BadLine{"ScriptLimitNotANumber", {"--script-limit", "soon"}, "not 'soon'"},
                      BadLine{"ScriptWithFrames",
                              {"--script", "a", "--headless", "--frames", "3"},
                              "--script ends the run itself"},
                      BadLine{"ScriptWithScreenshot",
                              {"--script", "a", "--headless", "--screenshot", "s.png"},
                              "--script ends the run itself"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
