#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The desktop host's "showWebView": hands a web address to the desktop's
// URL opener (xdg-open), started without a shell through posix_spawnp with
// the argument vector {program, address}, so no character of the address
// can become a command. Only http and https addresses with a host are
// opened, and only when they hold no blank, control character or quote;
// anything else is refused and logged. Finished openers are reaped on the
// next open and when the opener goes.
namespace eng {

class UrlOpener {
public:
    explicit UrlOpener(std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Starts the opener for `url`; false (logged) when refused or when the
    // program cannot be started.
    bool open(const std::string& url);

    // Whether `url` is an address the opener may be given.
    static bool isAllowed(const std::string& url);

    // Waits for every opener started and not yet reaped; how many there were (tests).
    int waitForAll();

private:
    void reapFinished();

    std::string m_program;
    std::vector<pid_t> m_children;
};

}  // namespace eng
