/*
 * Tests the log file end to end: the fixture points the writable directory at a temporary one,
 * each test starts a log there, writes through the engine log and reads the file back from disk.
 * The log file, the secrets and the file utilities are shared by the whole process, so they are
 * put back after each test.
 */
#include "engine/services/LogFile.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::instance().reset();
        eng::FileUtils::instance().setWritableDir(data.path());
    }
    void TearDown() override {
        eng::setLogFile("");
        eng::clearSecrets();
        eng::FileUtils::instance().reset();
    }
    TempDir data;
};

TEST_F(LogFileTest, LinesGoToAnOwnerOnlyFileWithSecretsMasked) {
    ASSERT_TRUE(eng::startLogFile("client.log"));
    // The secret is marked before the line that holds it is logged, and is then masked inside the
    // longer text.
    eng::markSecret("tok-8f3a9c");
    eng::log("started %d", 1);
    eng::log("access_token=%s&openid=o1", "tok-8f3a9c");

    std::string text = contents(data / "client.log");
    EXPECT_NE(text.find("started 1\n"), std::string::npos);
    EXPECT_NE(text.find("access_token=***&openid=o1\n"), std::string::npos);
    EXPECT_EQ(text.find("tok-8f3a9c"), std::string::npos);
    struct stat st {};
    ::stat((data / "client.log").c_str(), &st);
    // The mask 0777 drops the file type bits and leaves only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(LogFileTest, ARunAppendsAndAnOversizedFileMakesWayForANewOne) {
    ASSERT_TRUE(eng::startLogFile("client.log"));
    eng::log("first run");
    ASSERT_TRUE(eng::startLogFile("client.log"));
    eng::log("second run");
    EXPECT_NE(contents(data / "client.log").find("first run\nsecond run\n"), std::string::npos);

    // One byte over the limit is enough: the next start moves the file to the .old name and begins
    // an empty one.
    std::string big(eng::kMaxLogFileBytes + 1, 'x');
    std::ofstream(data / "client.log", std::ios::binary) << big;
    ASSERT_TRUE(eng::startLogFile("client.log"));
    eng::log("third run");
    EXPECT_EQ(contents(data / "client.log"), "third run\n");
    EXPECT_EQ(contents(data / "client.log.old").size(), big.size());
}

TEST_F(LogFileTest, ANameOutsideTheWritableDirIsRefused) {
    EXPECT_FALSE(eng::startLogFile("../client.log"));
}

}  // namespace
