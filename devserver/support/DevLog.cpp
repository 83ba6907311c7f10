#include "devserver/support/DevLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace devserver {
namespace {

struct LogState {
    std::mutex mutex;
    std::unordered_set<std::string> secrets;
    bool quiet = false;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.quiet) {
        return;
    }
    std::string line(buffer);
    for (const std::string& secret : s.secrets) {
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 3)) {
            line.replace(at, secret.size(), "***");
        }
    }
    std::fprintf(stderr, "devserver: %s\n", line.c_str());
}

void markSecret(std::string_view value) {
    if (value.size() < 4) {
        return;
    }
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.emplace(value);
}

void setLogQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

}  // namespace devserver
