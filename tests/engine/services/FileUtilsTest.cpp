/*
 * Checks how FileUtils finds, reads, writes and removes files, using three temporary folders: one
 * for assets, one as an extra search path, one to hold the writable folder. The fixture resets the
 * shared instance before and after a test and then sets its folders, while the tests of default
 * folders reset it again and work through environment variables. Writes are judged by reading
 * back, by counting directory entries to find leftovers, and by permission bits. A table of names
 * checks that writing, removing and path building all refuse the same ones.
 */
#include "engine/services/FileUtils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

using eng::FileUtils;

// Creates the parent folders first, as ofstream does not. Binary mode and std::string keep zero
// bytes intact.
void put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

int modeOf(const std::string& path) {
    // Zeroed first, so a path that cannot be examined gives mode 0, which matches none of the
    // expected modes.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.reset();
        files.setAssetsDir(assets.path());
        // Names a folder that does not exist yet, so that tests can watch it being created.
        files.setWritableDir(data / "store");
    }
    void TearDown() override { files.reset(); }

    FileUtils& files = FileUtils::instance();
    TempDir assets;
    TempDir extra;
    TempDir data;
};

TEST_F(FileUtilsTest, TheAssetsFolderIsSearchedBeforeAddedPaths) {
    // The same name lies in both folders with different text, so the path returned shows which
    // folder won.
    put(assets / "Script/skin.xml", "assets");
    put(extra / "Script/skin.xml", "extra");
    put(extra / "only-extra.txt", "extra");
    files.addSearchPath(extra.path());

    EXPECT_EQ(files.fullPath("Script/skin.xml"), assets / "Script/skin.xml");
    EXPECT_EQ(files.fullPath("only-extra.txt"), extra / "only-extra.txt");
    EXPECT_EQ(files.fullPath("missing.txt"), "");
    EXPECT_EQ(files.fullPath("Script"), "") << "a folder is not a file";
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{assets.path(), extra.path()}));
}

TEST_F(FileUtilsTest, TheAssetsFolderComesFromTheEnvironmentUnlessSet) {
    const char* old = std::getenv("MAHJONG_ASSETS");
    // Copied because a later setenv may invalidate the pointer from getenv. At the end the old
    // pointer is compared with null but not read.
    std::string saved = old ? old : "";
    ::setenv("MAHJONG_ASSETS", extra.path().c_str(), 1);
    // The variable is changed first and the instance reset after it, so that the folder is worked
    // out again. The same order is kept for the two later changes.
    files.reset();
    EXPECT_EQ(files.assetsDir(), extra.path());
    files.setAssetsDir(assets.path());
    EXPECT_EQ(files.assetsDir(), assets.path()) << "--assets wins";

    ::setenv("MAHJONG_ASSETS", (extra / "missing").c_str(), 1);
    files.reset();
    // The expected text carries a slash at its end because folders are returned with one.
    EXPECT_NE(files.assetsDir(), extra / "missing/") << "a folder that does not exist is passed over";

    ::unsetenv("MAHJONG_ASSETS");
    files.reset();
    // With neither a setting nor a variable, the fallback path ends in "assets/", which is 7
    // characters long.
    EXPECT_EQ(files.assetsDir().substr(files.assetsDir().size() - 7), "assets/");
    old ? ::setenv("MAHJONG_ASSETS", saved.c_str(), 1) : ::unsetenv("MAHJONG_ASSETS");
}

TEST_F(FileUtilsTest, AFullPathIsTakenAsItIs) {
    put(extra / "voice.wav", "RIFF");
    EXPECT_EQ(files.fullPath(extra / "voice.wav"), extra / "voice.wav");
    EXPECT_TRUE(files.exists(extra / "voice.wav"));
    EXPECT_FALSE(files.exists(extra / "none.wav"));
    EXPECT_EQ(files.readText(extra / "voice.wav"), "RIFF");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsBytesAndText) {
    // The explicit length keeps the zero byte: built from the literal alone, the string would end
    // after "a".
    std::string binary("a\0b\xff", 4);
    put(assets / "raw/bin", binary);
    std::optional<std::vector<unsigned char>> bytes = files.readBytes("raw/bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<unsigned char>{'a', 0, 'b', 0xff}));
    EXPECT_EQ(files.readText("raw/bin"), binary);

    put(assets / "empty", "");
    EXPECT_EQ(files.readText("empty"), "");
    EXPECT_FALSE(files.readBytes("raw/none"));
}

TEST_F(FileUtilsTest, WritableDirIsCreatedOwnerOnlyOnFirstUse) {
    // Setting the folder in SetUp did not create it; asking for it on the next line does.
    EXPECT_FALSE(std::filesystem::exists(data / "store"));
    EXPECT_EQ(files.writableDir(), data / "store/");
    EXPECT_EQ(modeOf(data / "store"), 0700);
}

TEST_F(FileUtilsTest, WritableDirDefaultsToXdgDataHomeThenHome) {
    // Drops the folder chosen in SetUp, which would otherwise hide the defaults tested here.
    files.reset();
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (data / "xdg").c_str(), 1);
    files.setAppName("mjtest");
    EXPECT_EQ(files.writableDir(), data / "xdg/mjtest/");
    EXPECT_EQ(modeOf(data / "xdg"), 0700) << "missing parents are owner-only too";

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (data / "home").c_str(), 1);
    // The name is the same as before, yet the path must change: the folder found through
    // XDG_DATA_HOME must not be kept.
    files.setAppName("mjtest");
    EXPECT_EQ(files.writableDir(), data / "home/.local/share/mjtest/");
    EXPECT_TRUE(std::filesystem::is_directory(data / "home/.local/share/mjtest"));

    // The environment belongs to the whole process, so a variable that was absent is removed
    // again, not left as an empty string.
    oldXdg ? ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(FileUtilsTest, WritesReplacesAndRemovesFilesInTheWritableDir) {
    ASSERT_TRUE(files.writeFile("1234", "first"));
    ASSERT_TRUE(files.writeFile("1234", "second"));
    ASSERT_TRUE(files.writeFile("heads/7Idex99.png", "png"));

    EXPECT_EQ(files.writablePath("1234"), data / "store/1234");
    EXPECT_EQ(files.readText(files.writablePath("1234")), "second");
    EXPECT_EQ(files.readText(data / "store/heads/7Idex99.png"), "png");
    // The iterator does not descend, so the two entries are the file "1234" and the folder
    // "heads". An empty iterator marks the end.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "store"), {}), 2)
        << "no temporary file is left behind";

    EXPECT_TRUE(files.removeFile("1234"));
    EXPECT_FALSE(files.exists(data / "store/1234"));
    EXPECT_FALSE(files.removeFile("1234")) << "nothing left to remove";
}

TEST_F(FileUtilsTest, CachedWritesReplaceTheFileTheSameWay) {
    // Nine bytes, including the zero in the middle, so a write that treated the data as a C string
    // would be cut short.
    const std::string picture("\x89PNG\0data", 9);
    ASSERT_TRUE(files.writeFile("7Idex99.png", "old", 3, FileUtils::Durability::Cached));
    ASSERT_TRUE(
        files.writeFile("7Idex99.png", picture.data(), picture.size(), FileUtils::Durability::Cached));
    EXPECT_EQ(files.readText(data / "store/7Idex99.png"), picture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "store"), {}), 1)
        << "no temporary file is left behind";
    EXPECT_FALSE(files.writeFile("../7Idex99.png", "x", 1, FileUtils::Durability::Cached))
        << "names are checked";
}

TEST_F(FileUtilsTest, AWriteThatFailsLeavesTheOldFile) {
    ASSERT_TRUE(files.writeFile("keep", "old"));
    // A file cannot replace a folder of the same name, which makes the write fail without touching
    // permissions.
    std::filesystem::create_directories(data / "store/blocked");
    EXPECT_FALSE(files.writeFile("blocked", "new")) << "a folder stands where the file would go";
    EXPECT_EQ(files.readText(data / "store/keep"), "old");
}

struct NameCase {
    const char* name;
    const char* fileName;
    bool safe;
};

class FileNameTest : public FileUtilsTest, public ::testing::WithParamInterface<NameCase> {};

// All entry points must agree about a name: the check itself, writing, building a path (empty when
// refused) and removing.
TEST_P(FileNameTest, NamesThatLeaveTheWritableDirAreRefused) {
    const NameCase& c = GetParam();
    EXPECT_EQ(FileUtils::isSafeName(c.fileName), c.safe);
    EXPECT_EQ(files.writeFile(c.fileName, "x"), c.safe);
    EXPECT_EQ(files.writablePath(c.fileName).empty(), !c.safe);
    // From "store", the name "../escaped" would land here, and so would "heads/../../escaped".
    EXPECT_FALSE(std::filesystem::exists(data / "escaped")) << "nothing was written outside";
    if (c.safe) {
        // Removing succeeds only if the write above really made the file under this name.
        EXPECT_TRUE(files.removeFile(c.fileName));
    } else {
        EXPECT_FALSE(files.removeFile(c.fileName));
    }
}

// What counts is a whole path part equal to "..", not two dots anywhere, so "a..b" passes.
// "heads/.." is refused even though it would resolve to a place inside the folder.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    ::testing::Values(NameCase{"Plain", "talk.arm", true}, NameCase{"InAFolder", "heads/1.png", true},
                      NameCase{"DotsInsideAName", "a..b", true}, NameCase{"Empty", "", false},
                      NameCase{"Absolute", "/tmp/escaped", false}, NameCase{"Parent", "../escaped", false},
                      NameCase{"ParentLater", "heads/../../escaped", false},
                      NameCase{"OnlyParent", "..", false}, NameCase{"TrailingParent", "heads/..", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
