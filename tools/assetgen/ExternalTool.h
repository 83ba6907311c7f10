#pragma once

#include <string>
#include <vector>

// A program from Debian's packages that the generator drives (the speech
// synthesiser, the MP3 encoder). It is found on PATH and started directly
// with an argument list, never through a shell, so definition texts cannot
// turn into commands.
class ExternalTool {
public:
    // The tool's full path, or empty with error naming the package to install.
    static std::string find(const std::string& name, const std::string& package, std::string& error);

    explicit ExternalTool(std::string path) : m_kPath(std::move(path)) {}

    // Runs the tool with args and waits, kept away from any sound server; false
    // with error (exit status and the first line the tool wrote to stderr)
    // when it does not succeed.
    bool run(const std::vector<std::string>& args, const std::string& scratchDir, std::string& error) const;

private:
    std::string m_kPath;
};

// A private temporary folder, removed with everything in it on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when the folder could not be created.
    const std::string& path() const { return m_kPath; }

private:
    std::string m_kPath;
};
