#pragma once

#include <string>
#include <vector>

// Runs a built program (the client, build/bin/mahjong, or a script of the
// repository, a tool) as a user would, in a folder of the test's own, its
// standard output and error kept in files there, and times it.
struct ClientRun {
    int status = -1;    // the exit status; -1 when it did not start or was killed
    std::string out;    // everything it wrote to standard output
    std::string err;    // everything it wrote to standard error (its log)
    double wallMs = 0;  // from start to exit
};

// `program` is a path or a name looked up on PATH; `args` follow it; `cwd` is
// where it runs and where stdout.txt and stderr.txt go.
ClientRun runProgram(const std::string& program, const std::string& cwd, std::vector<std::string> args);
// The client with `args`.
ClientRun runClient(const std::string& cwd, std::vector<std::string> args);

// A file's whole content; empty when it cannot be read.
std::string readText(const std::string& path);
