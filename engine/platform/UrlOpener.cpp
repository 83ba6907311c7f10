/*
 * Checks a web address and passes it to an external program, remembering the process id of each
 * child it starts. open() first reaps children that have ended, then validates the address, then
 * spawns. A child stays in m_children until waitpid has settled it, without blocking in
 * reapFinished() or blocking in waitForAll().
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace eng {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// The address as a log line may show it: control characters would start
// lines of their own.
std::string printable(const std::string& url) {
    std::string shown = url;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

}  // namespace

UrlOpener::UrlOpener(std::string program) : m_program(std::move(program)) {}

// Does not wait: an opener still running at this point keeps running.
UrlOpener::~UrlOpener() {
    reapFinished();
}

bool UrlOpener::isAllowed(const std::string& url) {
    size_t hostStart = 0;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // count as blanks.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '`';
    });
}

bool UrlOpener::open(const std::string& url) {
    reapFinished();
    if (!isAllowed(url)) {
        log("showWebView: refused \"%s\": only http and https addresses without blanks or quotes are opened",
            printable(url).c_str());
        return false;
    }
    // argv takes pointers to writable characters, hence the local copies.
    std::string program = m_program;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so strerror gets that and not errno.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log("showWebView: cannot start %s: %s", m_program.c_str(), std::strerror(error));
        return false;
    }
    m_children.push_back(child);
    log("showWebView: %s opens %s", m_program.c_str(), url.c_str());
    return true;
}

int UrlOpener::waitForAll() {
    const int count = int(m_children.size());
    for (pid_t child : m_children) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_children.clear();
    return count;
}

void UrlOpener::reapFinished() {
    std::erase_if(m_children, [](pid_t child) {
        int status = 0;
        // With WNOHANG, 0 means still running; a pid (just reaped) or -1 (nothing to wait for)
        // both drop the entry.
        return waitpid(child, &status, WNOHANG) != 0;
    });
}

}  // namespace eng
