#pragma once

// Turns the shell's job-control signals into life-cycle events of the frame
// loop. SIGTSTP (Ctrl-Z) means "going to the background", SIGCONT "back in the
// foreground". The handlers only set flags (async-signal-safe); the loop polls
// them and acts. Since the handled SIGTSTP no longer stops the process, the
// loop calls suspend() once it has handled the background event, which stops
// the process for real until SIGCONT.
namespace eng {

class LifecycleSignals {
public:
    enum class Event { None, Background, Foreground };

    // Installs the handlers; the previous ones come back on destruction. One
    // watcher at a time.
    LifecycleSignals();
    ~LifecycleSignals();
    LifecycleSignals(const LifecycleSignals&) = delete;
    LifecycleSignals& operator=(const LifecycleSignals&) = delete;

    // The next pending event, background first; None when nothing is pending.
    Event poll();
    // Stops the process with the default SIGTSTP action; returns once it is continued.
    void suspend();
};

}  // namespace eng
