#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::FILE* file = nullptr;  // flushed after every line
    std::vector<std::string> secrets;
    LogObserver observer = nullptr;
};

LogState& state() {
    // Never destroyed: objects made before the log's first use are destroyed
    // after it at exit, and may still log (a settings store flushing).
    static LogState* s = new LogState();
    return *s;
}

void maskSecrets(std::string& line) {
    for (const std::string& secret : state().secrets) {
        for (size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 3)) {
            line.replace(at, secret.size(), "***");
        }
    }
}

}  // namespace

void log(const char* format, ...) {
    // The whole line is masked before it is cut: a secret straddling the
    // limit would otherwise leave its first bytes in the log.
    char buffer[kMaxLogLine];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (length >= static_cast<int>(sizeof buffer)) {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        line.resize(static_cast<size_t>(length));
    } else if (length > 0) {
        line.assign(buffer, static_cast<size_t>(length));
    }
    va_end(again);
    maskSecrets(line);
    if (line.size() >= sizeof buffer) {
        line.resize(sizeof buffer - 1);
    }
    LogState& s = state();
    if (s.observer != nullptr) {
        s.observer(line.c_str());
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file != nullptr) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
}

bool setLogFile(const std::string& path) {
    LogState& s = state();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) {
        return true;
    }
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void markSecret(std::string_view value) {
    if (value.size() < 4) {
        return;
    }
    std::vector<std::string>& secrets = state().secrets;
    for (const std::string& known : secrets) {
        if (known == value) {
            return;
        }
    }
    secrets.emplace_back(value);
}

void clearSecrets() {
    state().secrets.clear();
}

void setLogObserver(LogObserver observer) {
    state().observer = observer;
}

}  // namespace eng
