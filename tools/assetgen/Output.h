#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

// Where generated files go: a root folder, an optional list of path
// prefixes that limits a run to part of the set, and the list of what was
// written. Paths are relative to the root and use "/".
class Output {
public:
    Output(std::string root, std::vector<std::string> onlyPrefixes);

    // False when the path lies outside the selected part (nothing to draw).
    bool wants(const std::string& path) const;
    // Writes a picture; false with error set on failure.
    bool png(const std::string& path, const Canvas& canvas, std::string& error);
    // The absolute file name for path, its folders created; empty with error set on failure.
    std::string prepare(const std::string& path, std::string& error);
    // Records a file written by someone else (an encoder) under path.
    void wrote(const std::string& path) { m_kWritten.push_back(path); }

    const std::string& root() const { return m_kRoot; }
    const std::vector<std::string>& written() const { return m_kWritten; }

private:
    std::string m_kRoot;
    std::vector<std::string> m_kOnly;
    std::vector<std::string> m_kWritten;
};
