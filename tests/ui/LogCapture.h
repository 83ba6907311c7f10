/*
 * Routes the log observer into one static list, emptied on construction, and detaches it on
 * destruction; whole-line and substring searches read that list.
 */
#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

// Collects the engine log's lines while it lives, so a test can check what
// was reported.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        eng::setLogObserver([](const char* line) { lines().emplace_back(line); });
    }
    ~LogCapture() { eng::setLogObserver(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& all() const { return lines(); }
    bool contains(const std::string& line) const {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
    bool anyContains(const std::string& part) const {
        return std::any_of(lines().begin(), lines().end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

private:
    // Static because the observer lambda captures nothing. Captures therefore share the list and
    // must not overlap: a second one would empty it, and the first to end would stop both.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> s;
        return s;
    }
};
