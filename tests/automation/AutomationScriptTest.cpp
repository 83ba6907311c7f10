// Reading scripts: every command's form, and lines refused with their number.
#include "automation/AutomationScript.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Kind = ScriptCommand::Kind;
using Check = ScriptCommand::Check;

TEST(AutomationScript, ReadsEveryCommand) {
    std::string error;
    std::optional<AutomationScript> script =
        AutomationScript::parse("t.script",
                                "# a comment\n"
                                "wait visible root/JoinRoomPlane/btn_1\n"
                                "wait text status \"btn \\\"1\\\"\" 2.5\n"
                                "tap 10,20.5   # a point\n"
                                "press btn_1\n"
                                "release\n"
                                "drag pad bin 4\n"
                                "type \"a b\"\n"
                                "key back\n"
                                "step 30\n"
                                "step 1.5s\n"
                                "background\n"
                                "foreground\n"
                                "expect children rooms 3\n"
                                "screenshot shots/1.png\n"
                                "log signed in\n"
                                "\n"
                                "quit 3\n"
                                "wait closed 30\n",
                                error);
    ASSERT_TRUE(script) << error;
    const std::vector<ScriptCommand>& c = script->commands();
    // This has to be an ASSERT, since the checks below index up to c[16].
    ASSERT_EQ(c.size(), 17u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[0].target.widget, "root/JoinRoomPlane/btn_1");
    // The line gives no limit, so the default applies.
    EXPECT_FLOAT_EQ(c[0].seconds, ScriptCommand::kDefaultWaitSeconds);
    EXPECT_EQ(c[1].check, Check::Text);
    // A backslash before a quote keeps the quote in the text and does not close it.
    EXPECT_EQ(c[1].text, "btn \"1\"");
    EXPECT_FLOAT_EQ(c[1].seconds, 2.5f);
    EXPECT_TRUE(c[2].target.isPoint());
    EXPECT_FLOAT_EQ(c[2].target.point.y, 20.5f);
    // The source keeps the line as written, trailing comment included, although the comment plays
    // no part in the command.
    EXPECT_EQ(c[2].source, "tap 10,20.5   # a point");
    // The target of release is optional; without one this flag is false and the target is not
    // meant to be read.
    EXPECT_FALSE(c[4].hasTarget);
    EXPECT_EQ(c[5].to.widget, "bin");
    EXPECT_EQ(c[5].count, 4);
    EXPECT_EQ(c[6].text, "a b");
    EXPECT_EQ(c[7].key, eng::KeyCode::Back);
    EXPECT_EQ(c[8].count, 30);
    EXPECT_FLOAT_EQ(c[9].seconds, 1.5f);
    // A step is given either in frames or in seconds. A count of 0 marks the second form, which
    // works because "step 0" is refused.
    EXPECT_EQ(c[9].count, 0);
    EXPECT_EQ(c[12].check, Check::Children);
    EXPECT_EQ(c[12].count, 3);
    EXPECT_EQ(c[13].text, "shots/1.png");
    EXPECT_EQ(c[14].text, "signed in");
    // The count field also carries the exit status of quit.
    EXPECT_EQ(c[15].count, 3);
    EXPECT_EQ(c[15].line, 18);
    EXPECT_EQ(c[16].kind, Kind::WaitClosed);
    EXPECT_FLOAT_EQ(c[16].seconds, 30);
}

// A script that must be refused. The message starts with the number of the line at fault, which
// comes second in the rows whose first line is good.
struct Refusal {
    const char* name;
    const char* text;
    const char* message;  // what the error says, after "t.script:"
};

class RefusedLine : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedLine, IsNamedWithItsNumber) {
    std::string error;
    // A refused script yields an empty optional, and the reason arrives only through error.
    EXPECT_FALSE(AutomationScript::parse("t.script", GetParam().text, error));
    EXPECT_NE(error.find(std::string("t.script:") + GetParam().message), std::string::npos) << error;
}

// The rows cover the edges of each range: 0 and negative limits, 0 frames for step and drag, and
// 300 as a status above 255. "step 0s" gets the message for time limits and not the one for
// frames. A point is a proper target for tap, so WaitOnAPoint is refused for the command it is
// used with, not for its form.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RefusedLine,
    ::testing::Values(
        Refusal{"UnknownCommand", "tap a\nclick b\n", "2: unknown command 'click'"},
        Refusal{"ZeroTimeLimit", "wait visible login 0", "1: a time limit must be more than 0"},
        Refusal{"NegativeTimeLimit", "wait hidden login -2", "1: a time limit must be more than 0"},
        Refusal{"TimeLimitNoNumber", "wait visible login soon", "1: 'soon' is no number of seconds"},
        Refusal{"OpenText", "log ok\nwait text status \"idle", "2: a text in double quotes is not closed"},
        Refusal{"BadPoint", "tap 10,x", "1: '10,x' is neither a widget nor a point X,Y"},
        Refusal{"EmptyPathPart", "tap root//btn", "1: 'root//btn' is no widget name or path"},
        Refusal{"WaitOnAPoint", "wait visible 1,2", "1: '1,2' is a point; wait needs a widget"},
        Refusal{"MissingText", "expect text status", "1: use expect visible|hidden"},
        Refusal{"ChildrenCount", "expect children rooms many", "1: 'many' is no count of children"},
        Refusal{"ExtraWord", "background now", "1: use background (no arguments)"},
        Refusal{"UnknownKey", "key space", "1: unknown key 'space'"},
        Refusal{"ZeroFrames", "step 0", "1: '0' is no number of frames"},
        Refusal{"ZeroSeconds", "step 0s", "1: a time limit must be more than 0"},
        Refusal{"DragFrames", "drag a b 0", "1: '0' is no number of frames (1 or more)"},
        Refusal{"QuitStatus", "quit 300", "1: '300' is no exit status (0 to 255)"},
        Refusal{"TextFirst", "\"tap\" x", "1: a line starts with a command"}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return row.param.name; });

TEST(AutomationScript, NamesEveryBadLineAtOnce) {
    std::string error;
    EXPECT_FALSE(AutomationScript::parse("t.script", "hop\nstep 1\njump\n", error));
    EXPECT_EQ(error, "t.script:1: unknown command 'hop'\nt.script:3: unknown command 'jump'");
}

TEST(AutomationScript, RefusesAScriptWithoutCommands) {
    std::string error;
    // Comments and empty lines alone are an error of the whole script, so the message has no line
    // number.
    EXPECT_FALSE(AutomationScript::parse("t.script", "# nothing\n\n", error));
    EXPECT_EQ(error, "t.script: the script has no commands");
}

TEST(AutomationScript, LoadsAFileAndNamesOneThatCannotBeRead) {
    TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded. The lines end in "\r\n" to show that the carriage return is dropped: the
    // source below is "quit" and not "quit\r".
    std::ofstream(dir / "ok.script") << "step 2\r\nquit\r\n";
    std::string error;
    std::optional<AutomationScript> script = AutomationScript::load(dir / "ok.script", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[1].source, "quit");
    EXPECT_FALSE(AutomationScript::load(dir / "missing.script", error));
    EXPECT_EQ(error, dir / "missing.script" + ": cannot read the script");
}

}  // namespace
