/*
 * Covers WAV handling in three stages: the header `WavWriter` produces, the chunks `WavReader`
 * accepts, and what `ArmFun::WavToArm` does with inputs it refuses or only warns about. The input
 * files are assembled with `WavBytes`, which can claim lengths and formats that do not match the
 * content. The tables drive one test body each, and the conversion tests check the log as well as
 * the result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "WavBytes.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "voice/ArmFun.h"
#include "voice/WavReader.h"
#include "voice/WavWriter.h"

namespace {

// Reads byte by byte, so the result does not depend on the host's byte order. There is no bounds
// check; the caller asserts the buffer's size first.
uint32_t le32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16At(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

TEST(VoiceWavWriter, WritesTheCanonicalHeaderAndTheLengthOnClose) {
    TempDir dir;
    {
        // The inner block ends the writer's life before the file is read back, because the lengths
        // in the header are known only after the last write.
        WavWriter w;
        ASSERT_TRUE(w.open(dir / "a.wav", 16000, 16, 2));
        const uint8_t samples[6] = {1, 2, 3, 4, 5, 6};
        ASSERT_TRUE(w.write(samples, sizeof samples));
        ASSERT_TRUE(w.write(samples, 2));
    }
    std::vector<uint8_t> b = readFile(dir / "a.wav");
    ASSERT_EQ(b.size(), WavWriter::kHeaderSize + 8);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF length leaves out its own 8 bytes: a 44-byte header plus 8 data bytes, less 8, is
    // 44.
    EXPECT_EQ(le32At(b, 4), 36u + 8u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32At(b, 16), 16u);
    EXPECT_EQ(le16At(b, 20), 1) << "format";
    EXPECT_EQ(le16At(b, 22), 2) << "channels";
    EXPECT_EQ(le32At(b, 24), 16000u) << "rate";
    // 16000 frames a second, each of 2 channels with 2 bytes, give 64000.
    EXPECT_EQ(le32At(b, 28), 64000u) << "byte rate";
    EXPECT_EQ(le16At(b, 32), 4) << "block align";
    EXPECT_EQ(le16At(b, 34), 16) << "bits";
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32At(b, 40), 8u);
    EXPECT_EQ(b[44], 1);
    // The first write fills offsets 44 to 49 and the second 50 and 51, so this byte shows that the
    // second write was appended.
    EXPECT_EQ(b[51], 2);
}

// `hasFormat` and `dataBytes` count only in rows that open with Ok, since the test returns early
// for the rest.
struct ReaderCase {
    const char* name;
    WavBytes file;
    WavReader::OpenResult opened;
    bool hasFormat;
    size_t dataBytes;  // what reads hand out in all
};

// The length of 100 does not match the files built on it. Rows that still open show that the
// reader does not hold the file to it.
WavBytes riffWave() {
    return WavBytes().text("RIFF").u32(100).text("WAVE");
}

class VoiceWavReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(VoiceWavReaderTest, OpensAndReadsAsTheChunksSay) {
    const ReaderCase& c = GetParam();
    TempDir dir;
    c.file.save(dir / "x.wav");
    WavReader reader;
    ASSERT_EQ(reader.open(dir / "x.wav"), c.opened);
    if (c.opened != WavReader::OpenResult::Ok) {
        return;
    }
    WavHeader h;
    EXPECT_EQ(wav_get_header(reader, &h), c.hasFormat);
    size_t total = 0;
    // Seven bytes is no multiple of the sample size, so 10 data bytes arrive as more than one
    // read. Only the total is compared.
    uint8_t buf[7];
    while (size_t n = reader.read(buf, sizeof buf)) {
        total += n;
    }
    EXPECT_EQ(total, c.dataBytes);
}

// The LIST chunk has an odd length of 5, so a pad byte follows it, and a reader that skipped only
// 5 bytes would miss the next chunk's start. The chunk claiming 1000 bytes holds five samples, so
// reads stop at 10. The Missing row saves an empty file, which exists and is therefore Bad rather
// than CannotOpen.
INSTANTIATE_TEST_SUITE_P(
    Files, VoiceWavReaderTest,
    ::testing::Values(
        ReaderCase{"Plain", WavBytes::pcm(1, 8000, {1, 2, 3}), WavReader::OpenResult::Ok, true, 6},
        ReaderCase{"NoRiff", WavBytes().text("RIFX").u32(100).text("WAVE").fmt(1, 1, 8000, 16),
                   WavReader::OpenResult::Bad, false, 0},
        ReaderCase{"RiffLengthUnder4", WavBytes().text("RIFF").u32(3).text("WAVE").fmt(1, 1, 8000, 16),
                   WavReader::OpenResult::Bad, false, 0},
        ReaderCase{"NoWave", WavBytes().text("RIFF").u32(100).text("AVI ").fmt(1, 1, 8000, 16),
                   WavReader::OpenResult::Bad, false, 0},
        ReaderCase{"NoFmt", riffWave().data(4, {7, 8}), WavReader::OpenResult::Ok, false, 4},
        ReaderCase{"FmtUnder16", riffWave().text("fmt ").u32(14).u16(1).u16(1).u32(8000).u32(16000).u16(2),
                   WavReader::OpenResult::Bad, false, 0},
        ReaderCase{"UnknownChunkSkipped",
                   riffWave().fmt(1, 1, 8000, 16).text("LIST").u32(5).raw({1, 2, 3, 4, 5, 0}).data(4, {9, 9}),
                   WavReader::OpenResult::Ok, true, 4},
        ReaderCase{"DataLongerThanTheFile", riffWave().fmt(1, 1, 8000, 16).data(1000, {1, 2, 3, 4, 5}),
                   WavReader::OpenResult::Ok, true, 10},
        ReaderCase{"Missing", WavBytes(), WavReader::OpenResult::Bad, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The directory does not exist either, so nothing can be opened. This result is kept apart from
// Bad, which means the content was wrong.
TEST(VoiceWavReader, AFileThatCannotBeOpenedSaysSo) {
    WavReader reader;
    EXPECT_EQ(reader.open("/nonexistent/dir/x.wav"), WavReader::OpenResult::CannotOpen);
}

struct RefusalCase {
    const char* name;
    WavBytes file;
    const char* logged;
};

class VoiceWavToArmRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(VoiceWavToArmRefusalTest, LogsAndWritesNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    c.file.save(dir / "in.wav");
    LogLines log;
    EXPECT_FALSE(ArmFun::WavToArm(dir / "in.wav", dir / "out.arm"));
    EXPECT_TRUE(log.contains(c.logged)) << "log: " << (log.all().empty() ? "" : log.all().back());
    // `readFile` gives an empty result for a missing file and for an empty one, so this checks
    // that no bytes were written, not that no file was created.
    EXPECT_TRUE(readFile(dir / "out.arm").empty());
}

// Each row breaks one property of the input. The absurd values still fit their fields: 2000000000
// fits 32 bits and 65535 is the largest 16-bit channel count, so the converter sees them as given.
INSTANTIATE_TEST_SUITE_P(
    Files, VoiceWavToArmRefusalTest,
    ::testing::Values(
        RefusalCase{"FloatFormat", riffWave().fmt(3, 1, 8000, 32).data(8, {0, 0, 0, 0}),
                    "Unsupported WAV format"},
        RefusalCase{"EightBits", riffWave().fmt(1, 1, 8000, 8).data(2, {0}), "Unsupported WAV sample depth"},
        RefusalCase{"NoChannels", riffWave().fmt(1, 0, 8000, 16).data(2, {0}), "Bad wav file"},
        RefusalCase{"NoFmt", riffWave().data(2, {0}), "Bad wav file"},
        RefusalCase{"NoRiff", WavBytes().text("JUNK"), "Bad wav file"},
        RefusalCase{"AbsurdRate", riffWave().fmt(1, 1, 2000000000, 16).data(2, {0}), "Bad wav file"},
        RefusalCase{"AbsurdChannels", riffWave().fmt(1, 65535, 8000, 16).data(2, {0}), "Bad wav file"}),
    [](const auto& row) { return std::string(row.param.name); });

// A missing file has its own message, different from the one for a file with bad content.
TEST(VoiceWavToArm, AMissingFileIsReportedAsUnopenable) {
    TempDir dir;
    LogLines log;
    EXPECT_FALSE(ArmFun::WavToArm(dir / "none.wav", dir / "out.arm"));
    EXPECT_TRUE(log.contains("Unable to open wav file"));
}

struct WarningCase {
    const char* name;
    int channels;
    int rate;
    const char* warning;
};

class VoiceWavToArmWarningTest : public ::testing::TestWithParam<WarningCase> {};

// The output size depends on the duration, not on the number of input samples. Both rows hold
// 16000 samples, as two channels of 8000 or as one channel at 16000 Hz, and both must give 50
// frames, 806 bytes in all.
TEST_P(VoiceWavToArmWarningTest, WarnsAndEncodesOneSecondIntoFiftyFrames) {
    const WarningCase& c = GetParam();
    TempDir dir;
    WavBytes::pcm(c.channels, c.rate, sine(440, c.rate, 1.0, c.channels)).save(dir / "in.wav");
    LogLines log;
    EXPECT_TRUE(ArmFun::WavToArm(dir / "in.wav", dir / "out.arm"));
    EXPECT_TRUE(log.contains(c.warning));
    EXPECT_EQ(readFile(dir / "out.arm").size(), 6u + 50u * 16u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VoiceWavToArmWarningTest,
    ::testing::Values(WarningCase{"Stereo", 2, 8000, "Warning, only compressing one audio channel"},
                      WarningCase{"SixteenKilohertz", 1, 16000,
                                  "Warning, AMR-NB uses 8000 Hz sample rate (WAV file has 16000 Hz)"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
