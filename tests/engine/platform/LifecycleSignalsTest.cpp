#include "engine/platform/LifecycleSignals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Event = eng::LifecycleSignals::Event;

TEST(LifecycleSignalsTest, SignalsBecomeEventsPolledInOrder) {
    eng::LifecycleSignals signals;
    EXPECT_EQ(signals.poll(), Event::None);
    raise(SIGTSTP);  // handled: the process does not stop
    raise(SIGCONT);
    EXPECT_EQ(signals.poll(), Event::Background);
    EXPECT_EQ(signals.poll(), Event::Foreground);
    EXPECT_EQ(signals.poll(), Event::None);
}

TEST(LifecycleSignalsTest, SuspendStopsTheProcessUntilContinued) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);  // a group of its own with a parent outside it: SIGTSTP is not dropped
        eng::LifecycleSignals signals;
        raise(SIGTSTP);
        int code = signals.poll() == Event::Background ? 0 : 10;
        signals.suspend();  // stops here until the parent continues it
        code += signals.poll() == Event::Foreground ? 0 : 20;
        raise(SIGTSTP);  // handled again after the suspension
        code += signals.poll() == Event::Background ? 0 : 40;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child did not stop";
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
