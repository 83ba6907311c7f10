/*
 * Checks that pictures survive saving and decoding, from files and from memory, and that bad input
 * gives null and a log line naming its source. The helpers make a PNG from a pattern and a JPEG
 * from a flat colour, and the bad cases are built by damaging a good PNG. The format is judged by
 * content and not by file name. PNG results are compared exactly, JPEG colours within a tolerance,
 * because JPEG is lossy.
 */
#include "engine/render/Image.h"

#include "support/LogLines.h"
#include "support/TempDir.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream iterators copy the bytes unchanged, since the stream is opened as binary.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using eng::Color4B;
using eng::Image;

// A 4x3 picture whose every pixel differs, so a decoder that swaps channels,
// flips rows or drops alpha is caught.
std::unique_ptr<Image> patternImage() {
    auto image = Image::create(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The values stay within a byte: the last pixel, (3, 2), is red 180, green 200, blue
            // 200 and alpha 135. Red and alpha vary with x and green with y, so a mirrored or
            // flipped picture cannot match.
            image->setPixel(x, y,
                            {static_cast<uint8_t>(60 * x), static_cast<uint8_t>(100 * y), 200,
                             static_cast<uint8_t>(255 - 40 * x)});
        }
    }
    return image;
}

void expectSamePixels(const Image& a, const Image& b) {
    // Sizes come first and are fatal: pixel() answers outside the picture too, so a loop over
    // unequal sizes would report many misleading differences.
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            EXPECT_EQ(a.pixel(x, y), b.pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

// A flat 16x16 JPEG written by SDL_image's own encoder.
std::string writeJpeg(const TempDir& dir, const std::string& name) {
    auto image = Image::create(16, 16, {200, 40, 40, 255});
    std::string path = dir / name;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(IMG_SaveJPG(image->surface(), path.c_str(), 90), 0) << IMG_GetError();
    return path;
}

TEST(ImageTest, PngRoundTripsThroughFileAndMemoryKeepingEveryChannel) {
    TempDir dir;
    auto original = patternImage();
    ASSERT_TRUE(original->savePng(dir / "p.png"));
    auto fromFile = Image::fromFile(dir / "p.png");
    ASSERT_NE(fromFile, nullptr);
    expectSamePixels(*original, *fromFile);

    std::vector<unsigned char> bytes = readBytes(dir / "p.png");
    auto fromMemory = Image::fromMemory(bytes.data(), bytes.size(), "p.png");
    ASSERT_NE(fromMemory, nullptr);
    expectSamePixels(*original, *fromMemory);
}

TEST(ImageTest, JpegDecodesFromFileAndMemory) {
    TempDir dir;
    std::string path = writeJpeg(dir, "j.jpg");
    auto fromFile = Image::fromFile(path);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->width(), 16);
    EXPECT_EQ(fromFile->height(), 16);
    Color4B centre = fromFile->pixel(8, 8);
    // Compression may shift a flat colour slightly, so 192 to 208 passes for 200.
    EXPECT_NEAR(centre.r, 200, 8);
    EXPECT_NEAR(centre.g, 40, 8);
    // JPEG stores no alpha, so a decoded picture must come out opaque.
    EXPECT_EQ(centre.a, 255);

    std::vector<unsigned char> bytes = readBytes(path);
    auto fromMemory = Image::fromMemory(bytes.data(), bytes.size(), "head image");
    ASSERT_NE(fromMemory, nullptr);
    // An exact comparison holds even for JPEG here, as both pictures are decoded from the same
    // bytes.
    expectSamePixels(*fromFile, *fromMemory);
}

TEST(ImageTest, JpegServedAsPngDecodesByItsContent) {
    TempDir dir;
    // JPEG bytes under a .png name: a decoder chosen by the extension would fail here.
    std::string path = writeJpeg(dir, "head.png");
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 16);
    EXPECT_NEAR(image->pixel(3, 3).r, 200, 8);
}

// One way to spoil a PNG and the reason expected in the log. The maker is a plain function
// pointer, so the lambdas in the rows must not capture anything.
struct BadInput {
    const char* name;
    // Makes the bad bytes from a good PNG of the pattern.
    std::vector<unsigned char> (*make)(const std::vector<unsigned char>& png);
    const char* logged;
};

class ImageBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(ImageBadInputTest, DecodesToNullAndLogsTheName) {
    TempDir dir;
    ASSERT_TRUE(patternImage()->savePng(dir / "good.png"));
    std::vector<unsigned char> bad = GetParam().make(readBytes(dir / "good.png"));
    writeBytes((dir / "bad.png"), bad);

    LogLines log;
    EXPECT_EQ(Image::fromFile(dir / "bad.png"), nullptr);
    // The log must hold both the file's path and the reason, so that a broken picture can be
    // traced.
    EXPECT_TRUE(log.contains(dir / "bad.png") && log.contains(GetParam().logged));
    // Bytes in memory have no path, so the caller's label stands in for it in the log.
    EXPECT_EQ(Image::fromMemory(bad.data(), bad.size(), "downloaded"), nullptr);
    EXPECT_TRUE(log.contains("downloaded"));
}

INSTANTIATE_TEST_SUITE_P(
    Image, ImageBadInputTest,
    ::testing::Values(BadInput{"TruncatedInThePixelData",
                               [](const std::vector<unsigned char>& png) {
                                   // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes
                                   // removes that and the 8 bytes before it.
                                   return std::vector<unsigned char>(png.begin(), png.end() - 20);
                               },
                               "cannot decode"},
                      BadInput{"SignatureOnly",
                               [](const std::vector<unsigned char>& png) {
                                   // The 8 bytes of the PNG signature alone: enough to be
                                   // recognised as a PNG, so the failure comes from decoding and
                                   // not from the format check.
                                   return std::vector<unsigned char>(png.begin(), png.begin() + 8);
                               },
                               "cannot decode"},
                      BadInput{"CorruptedPixelData",
                               [](const std::vector<unsigned char>& png) {
                                   std::vector<unsigned char> bytes = png;
                                   // Byte 40 lies past the signature (8) and the IHDR chunk (25),
                                   // and the last 12 bytes are IEND, so the header and the end
                                   // stay intact. XOR with a nonzero value changes every byte it
                                   // touches.
                                   for (size_t i = 40; i < bytes.size() - 12; ++i) {
                                       bytes[i] ^= 0x5a;
                                   }
                                   return bytes;
                               },
                               "cannot decode"},
                      BadInput{"TextFile",
                               [](const std::vector<unsigned char>&) {
                                   // An error page saved as a picture has neither signature, so it
                                   // is refused before decoding, with a message of its own.
                                   std::string text = "<html>404 Not Found</html>";
                                   return std::vector<unsigned char>(text.begin(), text.end());
                               },
                               "neither a PNG nor a JPEG"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ImageTest, MissingFileAndEmptyBytesAreLogged) {
    LogLines log;
    EXPECT_EQ(Image::fromFile("/nonexistent/picture.png"), nullptr);
    EXPECT_TRUE(log.contains("/nonexistent/picture.png"));
    // A null pointer with length 0 is accepted as input and reported as empty.
    EXPECT_EQ(Image::fromMemory(nullptr, 0, "empty reply"), nullptr);
    EXPECT_TRUE(log.contains("empty reply is empty"));
}

TEST(ImageTest, SaveIntoAMissingFolderFails) {
    LogLines log;
    // The folder is not created on demand; the save returns false and logs the path.
    EXPECT_FALSE(patternImage()->savePng("/nonexistent/folder/shot.png"));
    EXPECT_TRUE(log.contains("/nonexistent/folder/shot.png"));
}

TEST(ImageTest, PixelsOutsideThePictureAreTransparent) {
    auto image = Image::create(2, 2, {9, 9, 9, 255});
    EXPECT_EQ(image->pixel(-1, 0), (Color4B{0, 0, 0, 0}));
    // With a height of 2 the rows are 0 and 1, so y = 2 is the first one outside.
    EXPECT_EQ(image->pixel(0, 2), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image->pixel(1, 1), (Color4B{9, 9, 9, 255}));
    // A picture without area is refused with null, so callers must check the result when a size is
    // computed.
    EXPECT_EQ(Image::create(0, 5), nullptr);
}

}  // namespace
