/*
 * Signal handlers record stop and continue requests in two global flags, which poll() reads and
 * clears from the loop. The constructor saves the earlier signal actions and the destructor puts
 * them back. The flags and saved actions are shared by the whole process, so a second live
 * instance would overwrite the first one's.
 */
#include "engine/platform/LifecycleSignals.h"

#include <csignal>

#include <signal.h>

namespace eng {
namespace {

// One flag per signal, not a counter: repeated signals before a poll merge into one event.
volatile sig_atomic_t g_stopRequested = 0;
volatile sig_atomic_t g_continued = 0;
struct sigaction g_previousStop;
struct sigaction g_previousContinue;

void onStop(int) {
    g_stopRequested = 1;
}

void onContinue(int) {
    g_continued = 1;
}

void install(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted where the system supports it, instead
    // of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

}  // namespace

LifecycleSignals::LifecycleSignals() {
    g_stopRequested = 0;
    g_continued = 0;
    install(SIGTSTP, onStop, &g_previousStop);
    install(SIGCONT, onContinue, &g_previousContinue);
}

LifecycleSignals::~LifecycleSignals() {
    sigaction(SIGTSTP, &g_previousStop, nullptr);
    sigaction(SIGCONT, &g_previousContinue, nullptr);
}

LifecycleSignals::Event LifecycleSignals::poll() {
    if (g_stopRequested != 0) {
        g_stopRequested = 0;
        return Event::Background;
    }
    if (g_continued != 0) {
        g_continued = 0;
        return Event::Foreground;
    }
    return Event::None;
}

void LifecycleSignals::suspend() {
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTSTP, &defaultAction, nullptr);
    raise(SIGTSTP);
    // Continued, or never stopped: the kernel drops SIGTSTP in an orphaned
    // process group. Either way the program is back in the foreground.
    g_continued = 1;
    // No previous action is saved here, so g_previousStop still holds what the destructor has to
    // restore.
    install(SIGTSTP, onStop, nullptr);
}

}  // namespace eng
