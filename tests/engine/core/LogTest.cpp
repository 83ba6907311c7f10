#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& lines() {
    static std::vector<std::string> kept;
    return kept;
}

void keep(const char* line) {
    lines().emplace_back(line);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines().clear();
        eng::setLogObserver(keep);
    }
    void TearDown() override {
        eng::setLogObserver(nullptr);
        eng::clearSecrets();
    }
};

TEST_F(LogTest, LongLinesAreCutAtTheLimit) {
    std::string text(3 * eng::kMaxLogLine, 'x');
    eng::log("%s", text.c_str());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], std::string(eng::kMaxLogLine - 1, 'x'));
}

// A secret that straddles the limit must not leave its first bytes in the line.
TEST_F(LogTest, ASecretCutByTheLimitLeavesNoPartOfItself) {
    const std::string secret = "tok-0123456789abcdef";
    eng::markSecret(secret);
    for (int before : {eng::kMaxLogLine - 10, eng::kMaxLogLine - 2, eng::kMaxLogLine - 30}) {
        lines().clear();
        std::string prefix(static_cast<size_t>(before), '.');
        eng::log("%s%s and more", prefix.c_str(), secret.c_str());
        ASSERT_EQ(lines().size(), 1u);
        std::string masked = (prefix + "*** and more").substr(0, eng::kMaxLogLine - 1);
        EXPECT_EQ(lines()[0], masked) << "secret at byte " << before;
    }
}

TEST_F(LogTest, EveryOccurrenceOfASecretIsMasked) {
    eng::markSecret("pass1234");
    eng::markSecret("xy");  // too short to mask
    eng::log("a=%s b=%s xy", "pass1234", "pass1234");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "a=*** b=*** xy");
}

// An object made before the log's first use is destroyed after it at exit;
// its destructor may still log (a settings store flushing its last values).
struct LogsWhenDestroyed {
    ~LogsWhenDestroyed() { eng::log("destroyed after the log's first use"); }
};

TEST(LogExitTest, ObjectsDestroyedAtExitMayStillLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the log not used yet
    EXPECT_EXIT(
        {
            static LogsWhenDestroyed early;
            eng::markSecret("secret-at-exit");
            eng::log("first use");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
