// Reading the definition files: words, settings, quotes, comments and the
// messages that point at a bad line.
#include "tools/assetgen/DefsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/assetgen/TileFace.h"

namespace {

namespace fs = std::filesystem;

class DefsFileTest : public ::testing::Test {
protected:
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and
    // closed before load() reads the file back.
    std::optional<DefsFile> load(const std::string& text) {
        std::ofstream(m_kPath) << text;
        return DefsFile::load(m_kPath.string(), m_kError);
    }
    void TearDown() override { fs::remove(m_kPath); }

    // The process id keeps test programs running side by side from sharing a file. Tests in one
    // process run one after another and can reuse the name.
    fs::path m_kPath = fs::temp_directory_path() / ("defs_test_" + std::to_string(::getpid()) + ".txt");
    std::string m_kError;
};

TEST_F(DefsFileTest, SplitsKindWordsAndSettings) {
    auto defs = load("# comment\n\nbutton a/b w=10 label=\"two words\" extra\n  # indented comment\n");
    ASSERT_TRUE(defs) << m_kError;
    ASSERT_EQ(defs->records.size(), 1u);
    const DefRecord& r = defs->records[0];
    EXPECT_EQ(r.kind, "button");
    EXPECT_EQ(r.words, (std::vector<std::string>{"a/b", "extra"}));
    EXPECT_EQ(r.text("label"), "two words");
    EXPECT_EQ(r.number("w", 0), 10);
    EXPECT_NE(r.where.find(":3"), std::string::npos) << "records know their line: " << r.where;
}

TEST_F(DefsFileTest, KeepsHashInsideAWord) {
    auto defs = load("colour ivory #fbf6e6\n");
    ASSERT_TRUE(defs) << m_kError;
    EXPECT_EQ(defs->records[0].word(1), "#fbf6e6");
}

TEST_F(DefsFileTest, RejectsAnUnclosedQuoteWithItsLine) {
    EXPECT_FALSE(load("a x=1\nb label=\"open\n"));
    EXPECT_NE(m_kError.find(":2: unclosed quote"), std::string::npos) << m_kError;
}

TEST_F(DefsFileTest, NotesMissingAndMalformedValues) {
    auto defs = load("panel p.png w=wide\n");
    ASSERT_TRUE(defs);
    const DefRecord& r = defs->records[0];
    // "wide" cannot be read as a number, so the fallback 7 comes back and a problem is noted on
    // the record.
    EXPECT_EQ(r.number("w", 7), 7);
    r.need("h");
    r.word(3);
    // One problem for each lookup: the malformed w, the absent h and word 3, as the only word here
    // is word 0.
    ASSERT_EQ(r.problems().size(), 3u);
    EXPECT_NE(r.problems()[0].find("w=wide is not a number"), std::string::npos);
    EXPECT_NE(r.problems()[1].find("missing h="), std::string::npos);
}

TEST(DefsFileLoad, NamesAMissingFile) {
    std::string error;
    EXPECT_FALSE(DefsFile::load("/nonexistent/defs.txt", error));
    EXPECT_NE(error.find("/nonexistent/defs.txt"), std::string::npos);
}

struct CodeCase {
    int code;
    const char* file;
};

class TileFileCodeTest : public ::testing::TestWithParam<CodeCase> {};

// The high hex digit is raised by one and the low one kept: 0x15 has 1 and 5, which gives "25".
TEST_P(TileFileCodeTest, IsColourPlusOneThenFace) {
    TileDef t;
    t.code = GetParam().code;
    EXPECT_EQ(t.fileCode(), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Codes, TileFileCodeTest,
                         ::testing::Values(CodeCase{0x01, "11"}, CodeCase{0x15, "25"}, CodeCase{0x29, "39"},
                                           CodeCase{0x37, "47"}, CodeCase{0x48, "58"}));

}  // namespace
