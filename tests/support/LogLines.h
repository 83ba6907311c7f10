#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

// Collects the lines the engine log writes while it lives, so a test can
// check what was reported. One collector at a time: it owns the engine's
// log observer and clears what an earlier collector kept.
class LogLines {
public:
    LogLines() {
        lines().clear();
        eng::setLogObserver(keep);
    }
    ~LogLines() { eng::setLogObserver(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Whether some line contains `part` anywhere in it.
    bool contains(const std::string& part) const {
        return std::any_of(lines().begin(), lines().end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // Whether some line is exactly `line`.
    bool hasLine(const std::string& line) const {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
    const std::vector<std::string>& all() const { return lines(); }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> kept;
        return kept;
    }
    static void keep(const char* line) { lines().emplace_back(line); }
};
