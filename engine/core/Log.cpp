#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::vector<std::string> secrets;
    LogObserver observer = nullptr;

    ~LogState() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

LogState& state() {
    static LogState s;
    return s;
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
    char buffer[kMaxLogLine];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    std::string line(buffer);
    maskSecrets(line);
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
