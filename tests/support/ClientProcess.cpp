/*
 * Runs a program to its end and collects its exit status, output and duration. Both streams go to
 * files instead of pipes, so the parent can simply wait: a child that writes a lot never blocks on
 * a full pipe.
 */
#include "support/ClientProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>

extern char** environ;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ClientRun runClient(const std::string& cwd, std::vector<std::string> args) {
    return runProgram(std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong", cwd, std::move(args));
}

ClientRun runProgram(const std::string& program, const std::string& cwd, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must not change from here until the
    // spawn.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::string outFile = cwd + "/stdout.txt";
    std::string errFile = cwd + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added, so the output files are opened after the change
    // of folder. Hence cwd should be absolute; a relative one would be applied twice.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ClientRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    run.out = readText(outFile);
    run.err = readText(errFile);
    return run;
}
