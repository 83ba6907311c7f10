// mahjong-devserver: runs the dev server until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>

#include "devserver/app/DevServer.h"
#include "devserver/support/DevLog.h"

// Exits with 2 for a bad command line, 1 when the server cannot start, and 0 after the help text
// or a normal stop.
int main(int argc, char** argv) {
    devserver::Options options;
    std::string error;
    if (!devserver::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "mahjong-devserver: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(devserver::usageText(), stdout);
        return 0;
    }

    // Every thread inherits the blocked signals; only sigwait() below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must precede server.start(): a thread with these signals unblocked could take one with its
    // default action, ending the process without server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a closed connection then fails with EPIPE instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    devserver::DevServer server(std::move(options));
    if (!server.start(error)) {
        std::fprintf(stderr, "mahjong-devserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.addressLine().c_str());
    // Output to a pipe is buffered, and this thread now sleeps until a signal.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    devserver::log("signal %d: shutting down", received);
    server.stop();
    devserver::log("stopped");
    return 0;
}
