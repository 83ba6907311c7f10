#pragma once

#include <string>
#include <vector>

// Runs a built program (the client, build/bin/mahjong, or a script of the
// repository) as a user would, in a folder of the test's own, its standard
// error kept in a file there, and times it.
struct ClientRun {
    int status = -1;    // the exit status; -1 when it did not start or was killed
    std::string err;    // everything it wrote to standard error (its log)
    double wallMs = 0;  // from start to exit
};

// `args` after the program name; `cwd` is where it runs and where stderr.txt goes.
ClientRun runProgram(const std::string& program, const std::string& cwd, std::vector<std::string> args);
// The client with `args`.
ClientRun runClient(const std::string& cwd, std::vector<std::string> args);
