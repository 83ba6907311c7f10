/*
 * Checks which file names are accepted for a download, and that a refusal is logged with the
 * caller's label. Each table row goes through both the plain check and the logging one, which must
 * agree.
 */
#include "web/DownloadName.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    std::string file;
    bool safe;
};

class DownloadNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DownloadNameTest, AcceptsOnlyPlainFileNames) {
    const NameCase& c = GetParam();
    LogLines log;
    EXPECT_EQ(web::isSafeDownloadName(c.file), c.safe);
    EXPECT_EQ(web::acceptDownloadName(c.file, "logo list"), c.safe);
    EXPECT_EQ(log.contains("logo list: refused file name"), !c.safe);
}

// A single inner dot is accepted but two in a row are not, even inside a name. The Nul row passes
// its length, because otherwise the string would end at "a" and be a plain name.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadNameTest,
    ::testing::Values(NameCase{"Plain", "logo1.png", true},
                      NameCase{"DigitsAndIdex", "1001Idex-148.png", true},
                      NameCase{"InnerDot", "a.b.png", true},
                      NameCase{"Chinese", "\xe6\xa0\x87\xe5\xbf\x97.png", true}, NameCase{"Empty", "", false},
                      NameCase{"Slash", "a/b.png", false}, NameCase{"Absolute", "/etc/passwd", false},
                      NameCase{"Backslash", "a\\b.png", false}, NameCase{"Parent", "..", false},
                      NameCase{"ParentInside", "a..b", false}, NameCase{"LeadingDot", ".config", false},
                      NameCase{"Nul", std::string("a\0b", 3), false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DownloadNameLog, ShowsControlBytesEscaped) {
    LogLines log;
    // The zero byte must reach the log as the four visible characters \x00.
    EXPECT_FALSE(web::acceptDownloadName(std::string("x\0y", 3), "download"));
    EXPECT_TRUE(log.contains("download: refused file name \"x\\x00y\"")) << log.all().back();
}

}  // namespace
