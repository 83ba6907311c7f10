/*
 * Checks which addresses are passed to the external opener program and how they reach it. A small
 * recorder program stands in for the opener and writes its argument vector to a file named by an
 * environment variable. Since the opener runs as a separate process, each test calls waitForAll()
 * before it reads that file. Refused addresses must start nothing and leave a log line.
 */
#include "engine/platform/UrlOpener.h"

#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using eng::UrlOpener;

// The build defines the folder as a string literal, which the compiler joins with the rest into
// one path.
constexpr char kRecorder[] = MAHJONG_BINARY_DIR "/bin/argv_recorder";

// The opener replaced by a program that records its argument vector.
class UrlOpenerTest : public ::testing::Test {
protected:
    // Set before open(), because the child process takes its environment from this one when it
    // starts.
    void SetUp() override { setenv("ARGV_RECORDER_FILE", m_kRecord.c_str(), 1); }
    void TearDown() override { unsetenv("ARGV_RECORDER_FILE"); }

    // Every argument vector the recorder was started with.
    std::vector<std::vector<std::string>> starts() const {
        std::ifstream in(m_kRecord, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::vector<std::vector<std::string>> all;
        std::string argument;
        while (std::getline(bytes, argument, '\0')) {
            // The file is a run of arguments that each end in a NUL byte. The recorder's own path
            // is argument zero and so opens a new vector: path, url, path, url reads back as two
            // starts of two arguments.
            if (argument == kRecorder) {
                all.emplace_back();
            }
            all.back().push_back(argument);
        }
        return all;
    }

    TempDir m_kDir;
    // Built from m_kDir, so it must be declared after it.
    std::string m_kRecord = m_kDir / "argv";
    UrlOpener m_kOpener{kRecorder};
};

TEST_F(UrlOpenerTest, OpensAnAddressAsTheOneArgumentOfTheOpener) {
    // The characters ?, & and # mean something to a shell; the address must arrive whole, as a
    // single argument.
    const std::string url = "https://example.test/help?page=1&lang=zh#top";
    ASSERT_TRUE(m_kOpener.open(url));
    EXPECT_EQ(m_kOpener.waitForAll(), 1);
    EXPECT_EQ(starts(), (std::vector<std::vector<std::string>>{{kRecorder, url}}));
}

struct AddressCase {
    const char* name;
    const char* url;
    bool opened;
    // Defaults to the address itself, so a row names it only where the log shows something else,
    // as with a line break turned into "?".
    const char* logged = url;  // how a refusal shows the address
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the row parameter to the plain fixture, so both kinds of test share the recorder and its
// record file.
class UrlOpenerAddressTest : public UrlOpenerTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(UrlOpenerAddressTest, OnlyPlainWebAddressesReachTheOpener) {
    LogLines log;
    const AddressCase& c = GetParam();
    EXPECT_EQ(UrlOpener::isAllowed(c.url), c.opened);
    EXPECT_EQ(m_kOpener.open(c.url), c.opened);
    // Needed for refusals too: an opener started by mistake would have finished writing, and the
    // check for no starts would see it.
    m_kOpener.waitForAll();
    if (c.opened) {
        EXPECT_EQ(starts(), (std::vector<std::vector<std::string>>{{kRecorder, c.url}}));
    } else {
        EXPECT_TRUE(starts().empty()) << "the opener was started";
        EXPECT_TRUE(log.contains(std::string("showWebView: refused \"") + c.logged + "\""));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlOpenerAddressTest,
    ::testing::Values(AddressCase{"Http", "http://127.0.0.1:18080/download.html", true},
                      AddressCase{"HttpsInCapitals", "HTTPS://example.test/", true},
                      AddressCase{"NonAsciiPath", "http://example.test/帮助", true},
                      AddressCase{"JavaScript", "javascript:alert(1)", false},
                      AddressCase{"File", "file:///etc/passwd", false},
                      AddressCase{"OtherScheme", "ftp://example.test/", false},
                      AddressCase{"NoHost", "http:///etc/passwd", false},
                      AddressCase{"SchemeOnly", "https://", false},
                      AddressCase{"Space", "http://example.test/a b", false},
                      AddressCase{"DoubleQuote", "http://example.test/\"x", false},
                      AddressCase{"SingleQuote", "http://example.test/'; rm -rf ~ '", false},
                      AddressCase{"Backquote", "http://example.test/`id`", false},
                      AddressCase{"NewLineStaysOnTheLogLine", "http://example.test/\nx", false,
                                  "http://example.test/?x"},
                      AddressCase{"OptionLike", "--help", false}, AddressCase{"Empty", "", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartIsLogged) {
    LogLines log;
    // Uses its own opener, with a path inside the test's folder that is certain not to exist;
    // open() itself reports the failure.
    UrlOpener missing(m_kDir / "no-such-opener");
    EXPECT_FALSE(missing.open("http://example.test/"));
    EXPECT_TRUE(log.contains("showWebView: cannot start " + (m_kDir / "no-such-opener") +
                             ": No such file or directory"));
}

}  // namespace
