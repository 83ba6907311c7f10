// The executable's command line: help, refused options and refused deployment files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The status stays -1 for a program that did not exit by itself, for example one ended by a
// signal, so it cannot be taken for an exit code.
struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

ProgramRun run(const std::string& arguments) {
    // popen reads only standard output, so the shell sends standard error into the same pipe.
    std::string command = std::string(MAHJONG_BINARY_DIR "/bin/mahjong-devserver ") + arguments + " 2>&1";
    ProgramRun result;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    // Reads until the program closes its output; only then does pclose collect the status.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.output += buffer;
    }
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(CommandLineTest, HelpDescribesTheOptions) {
    ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--data-dir", "--config", "--ephemeral", "--logon-port", "--http-port"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineTest, UnknownOptionAndBadValueAreRefused) {
    EXPECT_EQ(run("--frobnicate 1").status, 2);
    ProgramRun bad = run("--idle-timeout soon");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--idle-timeout"), std::string::npos) << bad.output;
}

TEST(CommandLineTest, BadCipherTableStopsTheServerWithTheFieldNamed) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("devserver-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream in(MAHJONG_SOURCE_DIR "/config/deployment.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "receive_table = " is 16 characters long, so this is the position of the first digit of the
    // table.
    size_t at = text.find("receive_table = ") + 16;
    // A '0' becomes '1' and any other digit becomes '0', so the digit always changes and stays
    // valid hexadecimal. The table is then wrong in content, not in form.
    text[at] = text[at] == '0' ? '1' : '0';
    std::ofstream(dir / "deployment.ini") << text;

    ProgramRun refused = run("--ephemeral --data-dir " + (dir / "data").string() + " --config " +
                             (dir / "deployment.ini").string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("cipher.receive_table"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "devserver.sqlite"))
        << "refused before touching the state";
    std::filesystem::remove_all(dir);
}

}  // namespace
