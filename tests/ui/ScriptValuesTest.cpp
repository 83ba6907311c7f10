/*
 * Checks the store of script constants: XML files are parsed into one table per value type, and
 * typed lookups read them back by key. Parsing happens while a ScriptXMLparse is constructed, so
 * the order in which the parsers are declared is the order in which files are loaded, and the
 * first definition of a key wins. The store is shared by the whole process, which is why the
 * fixture clears it around every test. Further tests cover placeholder replacement in strings, the
 * elements that preload pictures and atlas frames, and files that are missing or broken.
 */
#include "ui/ScriptData.h"
#include "ui/ScriptDataManager.h"
#include "ui/ScriptXMLparse.h"
#include "ui/UtilityScript.h"

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Value files written into a fresh folder; the store starts and ends empty.
class ScriptValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values left by another test in this process would win over the ones loaded here, because
        // a later definition does not replace an earlier one.
        ScriptDataManager::getInterface()->clear();
        std::string pattern = (fs::temp_directory_path() / "script-values-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so the pattern has to be
        // a writable buffer and is copied to m_dir only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        ScriptDataManager::getInterface()->clear();
        fs::remove_all(m_dir);
    }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = (m_dir / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to a parser. Binary mode keeps the line ends and UTF-8 bytes as
        // given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Wraps the elements in the declaration and root element of a well-formed file, so a test
    // lists only the entries it is about.
    static std::string values(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScriptValues>\n" + body + "</ScriptValues>\n";
    }

    fs::path m_dir;
};

// The float sits two levels down in elements the parser has no meaning for; it is found all the
// same, so the search does not stop at the root's direct children.
TEST_F(ScriptValuesTest, ReadsEveryKindAtAnyDepth) {
    ScriptXMLparse parse(write("all.xml", values(R"(
  <ScriptValueInt Key="Port" Value="18600"/>
  <Group><Inner>
    <ScriptValueFloat Key="Delay" Value="0.5"/>
  </Inner></Group>
  <ScriptValueStr Key="Title" Value="&#x623F;&#x95F4;&amp;号"/>
  <ScriptValuePoint Key="Centre" Value="640 360"/>
  <ScriptValueSize Key="Design" Value="1280 720"/>
  <ScriptValueStr Value="no key"/>
  <Unknown Key="Other" Value="1"/>
)")));
    EXPECT_TRUE(parse.parsed());
    EXPECT_EQ(ScriptData<int>("Port").Value(), 18600);
    EXPECT_FLOAT_EQ(ScriptData<float>("Delay").Value(), 0.5f);
    // The two numeric entities become three UTF-8 bytes each, the ampersand entity becomes one
    // character, and the last character, written directly in the file, passes through unchanged.
    EXPECT_EQ(ScriptData<std::string>("Title").Value(), "\xE6\x88\xBF\xE9\x97\xB4&\xE5\x8F\xB7")
        << "entities decoded, UTF-8 kept";
    EXPECT_EQ(ScriptData<eng::Vec2>("Centre").Value(), eng::Vec2(640, 360));
    EXPECT_EQ(ScriptData<eng::Size>("Design").Value(), eng::Size(1280, 720));
    EXPECT_EQ(ScriptData<std::string>("").Value(), "no key") << "an empty key is a key";
    // Asks the tables themselves, because a lookup through ScriptData gives 0 or an empty string
    // for a missing key and could not show that nothing was stored.
    EXPECT_EQ(ScriptDataManager::S_LIST<int>().count("Other"), 0u);
    EXPECT_EQ(ScriptDataManager::S_LIST<std::string>().count("Other"), 0u);
}

TEST_F(ScriptValuesTest, FirstDefinitionWinsWithinAFileAndAcrossFiles) {
    LogLines log;
    std::string region = write("region.xml", values(R"(
  <ScriptValueInt Key="Port" Value="18600"/>
  <ScriptValueInt Key="Port" Value="9000"/>
  <ScriptValueStr Key="Welcome" Value="region"/>
)"));
    std::string common = write("common.xml", values(R"(
  <ScriptValueStr Key="Welcome" Value="common"/>
  <ScriptValueStr Key="OnlyCommon" Value="common"/>
)"));
    // The region file is read before the common one, so its Welcome stays and the common file only
    // fills in keys the region lacks. Swapping these two lines would swap the priority.
    ScriptXMLparse first(region);
    ScriptXMLparse second(common);
    EXPECT_EQ(ScriptData<int>("Port").Value(), 18600);
    // The second Port, 9000, is dropped with this log line; the duplicate is not an error that
    // stops the parse.
    EXPECT_TRUE(log.hasLine("have already Value Port"));
    EXPECT_EQ(utility::getScriptString("Welcome"), "region");
    EXPECT_TRUE(log.hasLine("have already Value Welcome"));
    EXPECT_EQ(utility::getScriptString("OnlyCommon"), "common");
}

TEST_F(ScriptValuesTest, TheSameKeyInTwoTablesKeepsBothValues) {
    // Opened before the parser, as the duplicate message would be written during its construction.
    LogLines log;
    ScriptXMLparse parse(write("two.xml", values(R"(
  <ScriptValueInt Key="Port" Value="18600"/>
  <ScriptValueStr Key="Port" Value="logon port"/>
)")));
    EXPECT_EQ(ScriptData<int>("Port").Value(), 18600);
    EXPECT_EQ(ScriptData<std::string>("Port").Value(), "logon port");
    EXPECT_FALSE(log.contains("have already")) << "the tables are independent";
}

// A number has to make up the whole text apart from a trailing blank: "7px" gives 0 rather than 7,
// while "12 " gives 12. A point or size needs two numbers with exactly one space between them, so
// a comma, a double space or a lone number gives zero for both parts, not just for the second. A
// missing Value attribute also reads as zero.
TEST_F(ScriptValuesTest, BadValueTextGivesZero) {
    ScriptXMLparse parse(write("bad.xml", values(R"(
  <ScriptValueInt Key="Width" Value="7px"/>
  <ScriptValueInt Key="Spaced" Value="12 "/>
  <ScriptValuePoint Key="Comma" Value="10,20"/>
  <ScriptValuePoint Key="TwoSpaces" Value="10  20"/>
  <ScriptValuePoint Key="One" Value="10 20"/>
  <ScriptValueSize Key="Short" Value="10"/>
  <ScriptValueFloat Key="NoValue"/>
)")));
    EXPECT_EQ(ScriptData<int>("Width").Value(), 0);
    // The entry matters beyond its value: with the key taken, a later file cannot supply a good
    // Width under the first-definition rule.
    EXPECT_EQ(ScriptDataManager::S_LIST<int>().count("Width"), 1u) << "stored as 0, not skipped";
    EXPECT_EQ(ScriptData<int>("Spaced").Value(), 12);
    EXPECT_EQ(ScriptData<eng::Vec2>("Comma").Value(), eng::Vec2());
    EXPECT_EQ(ScriptData<eng::Vec2>("TwoSpaces").Value(), eng::Vec2());
    EXPECT_EQ(ScriptData<eng::Vec2>("One").Value(), eng::Vec2(10, 20));
    EXPECT_EQ(ScriptData<eng::Size>("Short").Value(), eng::Size());
    EXPECT_FLOAT_EQ(ScriptData<float>("NoValue").Value(), 0.0f);
}

// A lookup has no way to report failure to its caller: it returns the zero value of its type,
// which looks the same as a stored zero. The log line is the only difference.
TEST_F(ScriptValuesTest, MissingKeyIsLoggedAndYieldsZero) {
    LogLines log;
    EXPECT_EQ(ScriptData<int>("Nowhere").Value(), 0);
    EXPECT_FLOAT_EQ(ScriptData<float>("Nowhere").Value(), 0.0f);
    EXPECT_EQ(ScriptData<std::string>("Nowhere").Value(), "");
    EXPECT_EQ(ScriptData<eng::Vec2>("Nowhere").Value(), eng::Vec2());
    EXPECT_TRUE(log.hasLine("Nowhere Can't Find ScriptConstValue"));
}

TEST_F(ScriptValuesTest, ClearForgetsEveryTableUntilTheFilesAreReadAgain) {
    std::string path = write("v.xml", values(R"(
  <ScriptValueInt Key="A" Value="1"/>
  <ScriptValueFloat Key="B" Value="2"/>
  <ScriptValueStr Key="C" Value="three"/>
  <ScriptValuePoint Key="D" Value="4 4"/>
  <ScriptValueSize Key="E" Value="5 5"/>
)"));
    ScriptXMLparse first(path);
    ScriptDataManager::getInterface()->clear();
    // These lookups of missing keys must leave no entries behind. If they did, the reload below
    // would find the keys taken and keep the zeros.
    EXPECT_EQ(ScriptData<int>("A").Value(), 0);
    EXPECT_FLOAT_EQ(ScriptData<float>("B").Value(), 0);
    EXPECT_EQ(ScriptData<std::string>("C").Value(), "");
    EXPECT_EQ(ScriptData<eng::Vec2>("D").Value(), eng::Vec2());
    EXPECT_EQ(ScriptData<eng::Size>("E").Value(), eng::Size());

    // Started only now, so that it covers the reload and not the first read or the failed lookups.
    LogLines log;
    ScriptXMLparse again(path);
    EXPECT_EQ(ScriptData<int>("A").Value(), 1);
    EXPECT_EQ(ScriptData<eng::Size>("E").Value(), eng::Size(5, 5));
    EXPECT_FALSE(log.contains("have already")) << "a reload after clear() is not a duplicate";
}

// Each argument that is not empty fills the next free #. An empty one is passed over without using
// up a placeholder, so a later argument moves forward into its place.
TEST_F(ScriptValuesTest, ReplacePlaceholdersInOrderSkippingEmptyArguments) {
    ScriptXMLparse parse(write("r.xml", values(R"(
  <ScriptValueStr Key="Two" Value="# and #"/>
  <ScriptValueStr Key="One" Value="room #"/>
)")));
    EXPECT_EQ(utility::getScriptReplaceValue("Two", "A", "B"), "A and B");
    // B is the first argument with any text and takes the first #; nothing is left for the second,
    // which stays in the result.
    EXPECT_EQ(utility::getScriptReplaceValueStr("Two", "", "B", ""), "B and #");
    EXPECT_EQ(utility::getScriptReplaceValueStr("Two", "A", "", "C"), "A and C");
    EXPECT_EQ(utility::getScriptReplaceValue("One", "123456"), "room 123456");
    EXPECT_EQ(utility::getScriptReplaceValueStr("One", "1", "2", "3"), "room 1") << "extra arguments drop";
    // The search for the next # continues behind the text just inserted. Starting again from the
    // front would put B into the first place and give "B and #".
    EXPECT_EQ(utility::getScriptReplaceValue("Two", "#", "B"), "# and B")
        << "a # inside an argument is not filled by the next argument";
}

// The three elements are ordered on purpose: a good picture, a missing one, then an integer. The
// integer can only be stored if the parser carries on after the failed load.
TEST_F(ScriptValuesTest, LoadPicPutsThePictureInTheTextureCacheAndGoesOnPastAMissingOne) {
    std::string picture = (m_dir / "tile.png").string();
    ASSERT_TRUE(eng::Image::create(4, 2, {255, 0, 0, 255})->savePng(picture));
    LogLines log;
    ScriptXMLparse parse(write("pics.xml", values("  <LoadPic Texture=\"" + picture +
                                                  "\"/>\n"
                                                  "  <LoadPic Texture=\"" +
                                                  (m_dir / "gone.png").string() +
                                                  "\"/>\n"
                                                  "  <ScriptValueInt Key=\"After\" Value=\"1\"/>\n")));
    // The cache key is the path exactly as written in the Texture attribute.
    eng::Texture* texture = eng::TextureCache::instance().textureForKey(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelWidth(), 4);
    EXPECT_TRUE(log.contains("gone.png")) << "a missing picture is reported";
    EXPECT_EQ(ScriptData<int>("After").Value(), 1);
    // The fixture's TearDown clears only the script values. The texture cache is shared too, so
    // the test empties it itself.
    eng::TextureCache::instance().removeAllTextures();
}

// The list file names the frames and the picture holds their pixels: two 4 x 4 halves side by side
// in an 8 x 4 image. The second LoadFrames names a valid picture but a missing list, so the
// failure reported is that of the list alone.
TEST_F(ScriptValuesTest, LoadFramesPutsTheAtlasFramesInTheSpriteFrameCache) {
    std::string picture = (m_dir / "atlas.png").string();
    ASSERT_TRUE(eng::Image::create(8, 4, {0, 0, 255, 255})->savePng(picture));
    std::ofstream((m_dir / "atlas.xml").string())
        << R"(<Atlas><Frame name="left.png" x="0" y="0" w="4" h="4"/>)"
        << R"(<Frame name="right.png" x="4" y="0" w="4" h="4"/></Atlas>)";
    LogLines log;
    ScriptXMLparse parse(write(
        "frames.xml",
        values("  <LoadFrames ListFile=\"" + (m_dir / "atlas.xml").string() + "\" ImgFile=\"" + picture +
               "\"/>\n"
               "  <LoadFrames ListFile=\"" +
               (m_dir / "gone.xml").string() + "\" ImgFile=\"" + picture +
               "\"/>\n"
               "  <ScriptValueInt Key=\"After\" Value=\"1\"/>\n")));
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    EXPECT_TRUE(frames.hasSpriteFrame("left.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("right.png"));
    EXPECT_TRUE(log.contains("gone.xml")) << "a missing atlas is reported";
    EXPECT_EQ(ScriptData<int>("After").Value(), 1);
    // Both caches were filled, the frames and the picture behind them, and both are shared with
    // the tests that follow.
    frames.removeAllSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
}

// A file that is missing, is not XML, or breaks off keeps what was read
// before it, and the files after it are still read.
struct BadFileCase {
    const char* name;
    const char* text;  // null: the file does not exist
    // Whether the entry InBad, with value 2, comes complete before the fault and so has to survive
    // it.
    bool keepsItsFirstValue;
};

class BadValueFileTest : public ScriptValuesTest, public ::testing::WithParamInterface<BadFileCase> {};

// Reads a good file, the bad one and another good file into the same store. The values on either
// side show that a fault neither undoes earlier files nor blocks later ones.
TEST_P(BadValueFileTest, KeepsEarlierValuesAndReadsTheNextFile) {
    const BadFileCase& c = GetParam();
    LogLines log;
    ScriptXMLparse before(write("before.xml", values(R"(<ScriptValueInt Key="Before" Value="1"/>)")));
    // For a null text only the path is formed and no file is written, so the parser meets a name
    // that does not exist.
    std::string bad = c.text ? write("bad.xml", c.text) : (m_dir / "missing.xml").string();
    ScriptXMLparse broken(bad);
    ScriptXMLparse after(write("after.xml", values(R"(<ScriptValueInt Key="After" Value="3"/>)")));

    // False means only that the file was not read cleanly to its end; some of its values may still
    // be in the store.
    EXPECT_FALSE(broken.parsed());
    EXPECT_TRUE(after.parsed());
    EXPECT_EQ(ScriptData<int>("Before").Value(), 1);
    EXPECT_EQ(ScriptData<int>("After").Value(), 3);
    // Without the entry the lookup falls back to 0, so 2 and 0 tell the two outcomes apart.
    EXPECT_EQ(ScriptData<int>("InBad").Value(), c.keepsItsFirstValue ? 2 : 0);
    EXPECT_TRUE(log.contains("bad.xml") || log.contains("missing.xml")) << "the fault names the file";
}

// In the last two rows InBad is complete before the text breaks off or closes with the wrong tag.
// Values are therefore stored as their elements are read, not once the whole document has proved
// well formed. The first three rows never get as far as an element, so InBad reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, BadValueFileTest,
    ::testing::Values(BadFileCase{"Missing", nullptr, false},
                      BadFileCase{"NotXml", "Port = 18600\n<<<", false}, BadFileCase{"Empty", "", false},
                      BadFileCase{"CutOff",
                                  "<ScriptValues>\n  <ScriptValueInt Key=\"InBad\" Value=\"2\"/>\n"
                                  "  <ScriptValueInt Key=\"Late\" Val",
                                  true},
                      BadFileCase{"Mismatched",
                                  "<ScriptValues>\n  <ScriptValueInt Key=\"InBad\" Value=\"2\"/>\n</Other>\n",
                                  true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
