/*
 * Lets a test look at what the engine logged: while an object lives, a static observer copies each
 * line into a static list that the constructor has emptied.
 */
#pragma once

#include "engine/core/Log.h"

#include <string>
#include <vector>

// Collects what the engine log writes while it lives.
class LogLines {
public:
    LogLines() {
        lines().clear();
        eng::setLogObserver(keep);
    }
    // The list and the observer are shared, so only one object should live at a time.
    ~LogLines() { eng::setLogObserver(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Whether some line contains `text`.
    bool contains(const std::string& text) const {
        for (const std::string& line : lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    const std::vector<std::string>& all() const { return lines(); }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> kept;
        return kept;
    }
    static void keep(const char* line) { lines().emplace_back(line); }
};
