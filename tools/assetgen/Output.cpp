/*
 * Maps relative asset paths to files below a root, filters them by prefix and records those
 * written.
 */
#include "tools/assetgen/Output.h"

#include <filesystem>
#include <system_error>

Output::Output(std::string root, std::vector<std::string> onlyPrefixes)
    : m_kRoot(std::move(root)), m_kOnly(std::move(onlyPrefixes)) {}

bool Output::wants(const std::string& path) const {
    if (m_kOnly.empty())
        return true;
    // Prefixes are compared as plain text, not as folders: "ui/b" selects both "ui/bar.png" and
    // "ui/button.png".
    for (const std::string& prefix : m_kOnly) {
        if (path.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

std::string Output::prepare(const std::string& path, std::string& error) {
    std::filesystem::path full = std::filesystem::path(m_kRoot) / path;
    std::error_code ec;
    // A folder that already exists is no error, so many files can share one.
    std::filesystem::create_directories(full.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + full.parent_path().string() + ": " + ec.message();
        return "";
    }
    return full.string();
}

bool Output::png(const std::string& path, const Canvas& canvas, std::string& error) {
    std::string full = prepare(path, error);
    if (full.empty() || !canvas.savePng(full, error))
        return false;
    // Recorded only after the save succeeded, so a failed picture is not counted.
    m_kWritten.push_back(path);
    return true;
}
