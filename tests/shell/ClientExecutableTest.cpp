// The built client executable, run headless as a user would run it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the command and returns what it wrote to stdout and stderr, and its status.
std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    status = pclose(pipe);
    return output;
}

TEST(ClientExecutableTest, StartsHeadlessThroughTheMainLayerAndLogsTheValuesItRead) {
    std::string pattern = (fs::temp_directory_path() / "client-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    int status = 0;
    std::string output =
        run(std::string(MAHJONG_BINARY_DIR) + "/bin/mahjong --headless --frames 3 --assets " +
                MAHJONG_SOURCE_DIR + "/assets --data-dir " + pattern,
            status);
    fs::remove_all(pattern);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("OZGame: Script/orlenta/OZScriptValue.xml: "), std::string::npos) << output;
    EXPECT_NE(output.find("OZGame: UseWidth 1280, UseHeight 720, Port 18600"), std::string::npos) << output;
}

}  // namespace
