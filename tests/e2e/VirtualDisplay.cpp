/*
 * Runs a private Xvfb process and learns its display number through a pipe, then uses that number
 * as the address for Xlib calls. start() has to succeed before name() or requestClose() is of use,
 * and the destructor ends and reaps the process.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

VirtualDisplay::~VirtualDisplay() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool VirtualDisplay::start(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb's display number";
        return false;
    }
    // Xvfb writes the display number it took to this descriptor.
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    // These pointers borrow the strings in args, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only the child may hold the write end now: if Xvfb exits early, the read below sees end of
    // file and the loop stops instead of waiting out the timeout.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        why = "Xvfb is not installed (scripts/install-deps.sh installs the package xvfb)";
        return false;
    }
    // Stored before the wait, so the destructor stops the server even when no number arrives.
    m_pid = pid;
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    // A real server needs real time to come up; ten seconds is plenty.
    while (poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start (no display number within 10 seconds)";
        return false;
    }
    m_name = ":" + number;
    return true;
}

bool VirtualDisplay::requestClose(unsigned long window) const {
    Display* x = XOpenDisplay(m_name.c_str());
    if (x == nullptr) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
    // Closing the connection also flushes the queued event to the server, so no separate XFlush is
    // needed.
    XCloseDisplay(x);
    return sent;
}
