/*
 * Hands small XML texts to the atlas reader and compares the atlas that comes back, or checks that
 * nothing comes back. The second argument of parse is a path that need not exist: its folder is
 * put before the image name, and it is what log lines quote. Only the readFile test touches the
 * disk, so it points the shared FileUtils instance at a temporary folder and resets it around its
 * work. Refusals are driven by a table that pairs a broken text with a piece of the log line it
 * must cause.
 */
#include "engine/services/AtlasReader.h"

#include "engine/services/FileUtils.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using eng::AtlasReader;

// The image is named relative to the XML file, so "tiles.png" read from "NewUI/tiles.xml" becomes
// "NewUI/tiles.png".
TEST(AtlasReaderTest, ReadsEveryFrameWithItsDefaults) {
    std::optional<eng::Atlas> atlas = AtlasReader::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<Atlas image="tiles.png">
    <Frame name="tile_0x11.png" x="0" y="0" w="64" h="96"/>
    <Frame name="tile_0x12.png" x="64" y="0" w="64" h="96" rotated="true"/>
    <Frame name="glow.png" x="0" y="192.5" w="40" h="30" rotated="false"
           offsetX="2" offsetY="-1" originalW="48" originalH="36"/>
</Atlas>)",
                                                         "NewUI/tiles.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->imageFile, "NewUI/tiles.png");
    ASSERT_EQ(atlas->frames.size(), 3u);

    // With no offset or original size given, the offset is zero and the original size falls back
    // to w and h, here 64 by 96.
    const eng::AtlasFrame& plain = atlas->frames[0];
    EXPECT_EQ(plain.name, "tile_0x11.png");
    EXPECT_EQ(plain.rect, eng::Rect(0, 0, 64, 96));
    EXPECT_FALSE(plain.rotated);
    EXPECT_EQ(plain.offset, eng::Vec2(0, 0));
    EXPECT_EQ(plain.originalSize, eng::Size(64, 96));

    // Rotation is just a flag: w and h stay as written, 64 by 96, and are not swapped.
    EXPECT_TRUE(atlas->frames[1].rotated);
    EXPECT_EQ(atlas->frames[1].rect, eng::Rect(64, 0, 64, 96));

    const eng::AtlasFrame& trimmed = atlas->frames[2];
    // 192.5 has an exact binary form, so the float can be compared without a tolerance.
    EXPECT_EQ(trimmed.rect, eng::Rect(0, 192.5f, 40, 30));
    EXPECT_EQ(trimmed.offset, eng::Vec2(2, -1));
    EXPECT_EQ(trimmed.originalSize, eng::Size(48, 36));
}

TEST(AtlasReaderTest, WithoutAnImageTheCallerNamesIt) {
    std::optional<eng::Atlas> atlas =
        AtlasReader::parse("<Atlas><Frame name=\"a\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></Atlas>", "plain.xml");
    ASSERT_TRUE(atlas);
    // A missing image attribute is no reason to refuse the file: the name stays empty and the
    // frames are still read.
    EXPECT_EQ(atlas->imageFile, "");
    EXPECT_EQ(atlas->frames.size(), 1u);
}

TEST(AtlasReaderTest, IgnoresWhatLaterVersionsMayAdd) {
    std::optional<eng::Atlas> atlas = AtlasReader::parse(
        "<Atlas image=\"a.png\" version=\"2\"><Meta packer=\"x\"/>"
        "<Frame name=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" pivot=\"0.5\"><Extra/></Frame>text</Atlas>",
        "a.xml");
    // Unknown attributes, elements inside or beside a frame, and loose text are passed over, so
    // the count stays at one.
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->frames.size(), 1u);
    EXPECT_EQ(atlas->imageFile, "a.png");
}

TEST(AtlasReaderTest, ReadsFilesThroughFileUtils) {
    TempDir assets;
    // The instance is shared by the whole test program, so leftovers are cleared before the folder
    // is set.
    eng::FileUtils::instance().reset();
    eng::FileUtils::instance().setAssetsDir(assets.path());
    std::filesystem::create_directories(assets / "NewUI");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before readFile opens it. The folder has to exist first, because ofstream does not create
    // one.
    std::ofstream(assets / "NewUI/heads.xml")
        << "<Atlas image=\"heads.png\"><Frame name=\"h\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></Atlas>";

    std::optional<eng::Atlas> atlas = AtlasReader::readFile("NewUI/heads.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->imageFile, "NewUI/heads.png");
    EXPECT_FALSE(AtlasReader::readFile("NewUI/none.xml"));
    eng::FileUtils::instance().reset();
}

struct BadAtlasCase {
    const char* name;
    const char* text;
    const char* logText;  // part of the one line that explains the refusal
};

class AtlasBadFileTest : public ::testing::TestWithParam<BadAtlasCase> {};

// A refusal has two halves, an empty result and a log line. The last line logged is printed on
// failure, guarded because back() needs a container that is not empty.
TEST_P(AtlasBadFileTest, IsRefusedWithALineNamingTheFault) {
    LogLines log;
    EXPECT_FALSE(AtlasReader::parse(GetParam().text, "bad.xml"));
    EXPECT_TRUE(log.contains(GetParam().logText)) << (log.all().empty() ? "" : log.all().back());
}

INSTANTIATE_TEST_SUITE_P(
    Files, AtlasBadFileTest,
    ::testing::Values(
        BadAtlasCase{"Malformed", "<Atlas>\n<Frame name=\"a\" x=\"0\"\n</Atlas>", "bad.xml:3"},
        BadAtlasCase{"Empty", "", "bad.xml:1"},
        BadAtlasCase{"OtherRoot", "<plist><dict/></plist>", "expected <Atlas>"},
        BadAtlasCase{"NoName", "<Atlas>\n<Frame x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></Atlas>",
                     "bad.xml:2: a <Frame> without a name"},
        BadAtlasCase{"NoWidth", "<Atlas><Frame name=\"a\" x=\"0\" y=\"0\" h=\"1\"/></Atlas>", "has no w"},
        BadAtlasCase{"NotANumber", "<Atlas><Frame name=\"a\" x=\"0\" y=\"1px\" w=\"1\" h=\"1\"/></Atlas>",
                     "y=\"1px\" is not a number"},
        BadAtlasCase{"NotFinite", "<Atlas><Frame name=\"a\" x=\"nan\" y=\"0\" w=\"1\" h=\"1\"/></Atlas>",
                     "x=\"nan\" is not a number"},
        BadAtlasCase{"Infinite",
                     "<Atlas><Frame name=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" originalW=\"inf\"/></Atlas>",
                     "originalW=\"inf\" is not a number"},
        BadAtlasCase{"BadFlag",
                     "<Atlas><Frame name=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\" rotated=\"yes\"/></Atlas>",
                     "rotated=\"yes\""},
        BadAtlasCase{"Negative", "<Atlas><Frame name=\"a\" x=\"-1\" y=\"0\" w=\"1\" h=\"1\"/></Atlas>",
                     "negative position"},
        BadAtlasCase{"EmptySize", "<Atlas><Frame name=\"a\" x=\"0\" y=\"0\" w=\"0\" h=\"1\"/></Atlas>",
                     "empty size"},
        BadAtlasCase{"Twice",
                     "<Atlas>\n<Frame name=\"a\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>\n<Frame name=\"a\" "
                     "x=\"1\" y=\"0\" w=\"1\" h=\"1\"/></Atlas>",
                     "bad.xml:3: frame \"a\" is described twice"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
