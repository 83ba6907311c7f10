/*
 * Writes hand records through HandRecord::Writer into a temporary directory and reads them back
 * with HandRecord::read, checking the byte layout, the limit on nicknames and the files that must
 * be refused. The writer appends the cai shen and game start at the end but puts the end records
 * in front, so a reader meets the result of a hand before its deal. The record id set on the
 * writer names the file, and it must be non-zero before anything is written.
 */
#include "mahjong/HandRecordFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "support/TempDir.h"

namespace {

using HandRecord::Contents;
using HandRecord::ReadResult;

constexpr uint32_t kRecordId = 1766700000;

class HandRecordFileTest : public ::testing::Test {
protected:
    // The writer and reader find their directory through this singleton, so it points at the
    // test's own temporary directory, and TearDown resets it before m_dir is destroyed.
    void SetUp() override { eng::FileUtils::instance().setWritableDir(m_dir.path()); }
    void TearDown() override { eng::FileUtils::instance().reset(); }

    // A file that can't be opened yields an empty vector, which RecordIdZeroWritesNothing relies
    // on.
    std::vector<uint8_t> bytesOf(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void save(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    TempDir m_dir;
};

// A minimal hand that read accepts; tests change a field or two of it to reach one rule. The four
// players get chairs 3, 2, 1, 0 so that a mix-up of view and chair shows.
struct Hand {
    CMD_S_SetCaiShen caiShen{};
    CMD_S_GameStart start{};
    CMD_S_GameEndInfo info{};
    CMD_S_GameEndInfoEx infoEx{};
    HandRecord::tagPlayerRecord players[4];

    Hand() {
        caiShen.cbCaiShenCard = 0x15;
        start.wBankerUser = 2;
        start.cbLeftCardCount = 83;
        for (int chair = 0; chair < 4; ++chair) {
            players[chair] = HandRecord::makePlayer(uint16_t(3 - chair), 100 + uint32_t(chair), "p");
            // Thirteen copies of one tile index make a full hand; two more at another index give
            // the 15 that StartingHandOfFifteen expects to be refused.
            info.cbCardIndex[chair][chair] = 13;
        }
        info.cbSendCardData[0] = 0x21;
        info.cbSendCardUser[0] = 2;
        infoEx.cbOutCardData[0] = 0x21;
        infoEx.cbOutCardUser[0] = 2;
    }

    void write(HandRecord::Writer& w) const {
        ASSERT_TRUE(w.appendCaiShen(caiShen));
        ASSERT_TRUE(w.appendGameStart(start));
        ASSERT_TRUE(w.putEndInfo(info, players));
        ASSERT_TRUE(w.putEndInfoEx(infoEx));
    }
};

// Walks the records, each a two-character tag and a body of fixed size, and lists the tags. An
// unknown tag leaves size at 0 and ends the walk, since there is no way to find the next record.
std::vector<std::string> tagsOf(const std::vector<uint8_t>& b) {
    static const std::pair<const char*, size_t> kSizes[] = {
        {"99", 38}, {"98", 376}, {"97", 600}, {"01", 71}, {"04", 7}};
    std::vector<std::string> tags;
    size_t pos = 0;
    while (pos + 2 <= b.size()) {
        std::string tag(b.begin() + long(pos), b.begin() + long(pos) + 2);
        size_t size = 0;
        for (const auto& [t, s] : kSizes) {
            size = tag == t ? s : size;
        }
        if (size == 0) {
            break;
        }
        tags.push_back(tag);
        pos += 2 + size;
    }
    return tags;
}

TEST_F(HandRecordFileTest, AFinishedHandHasTheEndRecordsInFrontOfTheAppendedOnes) {
    HandRecord::Writer writer;
    writer.setRecordId(kRecordId);
    Hand hand;
    hand.write(writer);

    std::vector<uint8_t> b = bytesOf(std::to_string(kRecordId));
    // 602 + 4 * 40 + 378 + 9 + 73 = 1222, where each record is its body plus two tag bytes.
    EXPECT_EQ(b.size(), 1222u);
    EXPECT_EQ(tagsOf(b), (std::vector<std::string>{"97", "99", "99", "99", "99", "98", "04", "01"}));
    // The players follow in view order 0-3 right behind the "97" record.
    for (int view = 0; view < 4; ++view) {
        HandRecord::tagPlayerRecord p;
        // The offset skips the 602-byte "97" record and then the player's own tag; view 1, for
        // example, is read from 602 + 40 + 2 = 644.
        std::memcpy(&p, b.data() + 602 + size_t(view) * 40 + 2, sizeof p);
        EXPECT_EQ(uint32_t{p.dwUserID}, 100u + uint32_t(view)) << "view " << view;
    }

    Contents c;
    ASSERT_EQ(HandRecord::read(std::to_string(kRecordId), c), ReadResult::Ok);
    ASSERT_EQ(c.players.size(), 4u);
    EXPECT_EQ(int{c.players[3].wChairID}, 0);
    ASSERT_TRUE(c.caiShen.has_value());
    EXPECT_EQ(c.caiShen->cbCaiShenCard, 0x15);
    EXPECT_EQ(int{c.gameStart.wBankerUser}, 2);
    EXPECT_EQ(c.gameStart.cbLeftCardCount, 83);
    EXPECT_EQ(c.endInfo.cbCardIndex[3][3], 13);
    EXPECT_EQ(c.endInfoEx.cbOutCardData[0], 0x21);
}

TEST_F(HandRecordFileTest, RecordIdZeroWritesNothing) {
    HandRecord::Writer writer;
    Hand hand;
    EXPECT_FALSE(writer.appendGameStart(hand.start));
    EXPECT_FALSE(writer.putEndInfoEx(hand.infoEx));
    EXPECT_EQ(HandRecord::fileName(0), "");
    EXPECT_TRUE(bytesOf("0").empty());
}

TEST_F(HandRecordFileTest, ReadingStopsAtTheGameStart) {
    HandRecord::Writer writer;
    writer.setRecordId(kRecordId);
    Hand hand;
    // Swapping the two appends places the cai shen after the game start, where read has already
    // stopped.
    ASSERT_TRUE(writer.appendGameStart(hand.start));
    ASSERT_TRUE(writer.appendCaiShen(hand.caiShen));
    ASSERT_TRUE(writer.putEndInfo(hand.info, hand.players));
    ASSERT_TRUE(writer.putEndInfoEx(hand.infoEx));
    Contents c;
    ASSERT_EQ(HandRecord::read(std::to_string(kRecordId), c), ReadResult::Ok);
    EXPECT_FALSE(c.caiShen.has_value()) << "a cai shen behind the game start is not read";
}

TEST_F(HandRecordFileTest, RepeatedEndRecordsKeepTheNewestAndAFifthPlayerIsSkipped) {
    HandRecord::Writer writer;
    writer.setRecordId(kRecordId);
    Hand older;
    older.write(writer);
    Hand newer;
    newer.infoEx.cbOutCardData[0] = 0x33;
    newer.players[0] = HandRecord::makePlayer(0, 999, "fifth");
    // The second set lands in front of the first, so read meets players 999, 101, 102 and 103
    // first and skips the four older ones behind them.
    ASSERT_TRUE(writer.putEndInfo(newer.info, newer.players));
    ASSERT_TRUE(writer.putEndInfoEx(newer.infoEx));
    Contents c;
    ASSERT_EQ(HandRecord::read(std::to_string(kRecordId), c), ReadResult::Ok);
    EXPECT_EQ(c.endInfoEx.cbOutCardData[0], 0x33);
    ASSERT_EQ(c.players.size(), 4u);
    EXPECT_EQ(uint32_t{c.players[0].dwUserID}, 999u);
}

struct NicknameCase {
    const char* name;
    std::string nickname;
    std::string kept;
};

class HandRecordNicknameTest : public ::testing::TestWithParam<NicknameCase> {};

TEST_P(HandRecordNicknameTest, KeepsAtMost31BytesOfWholeCharacters) {
    HandRecord::tagPlayerRecord p = HandRecord::makePlayer(1, 2, GetParam().nickname);
    EXPECT_EQ(std::string(p.szNickName), GetParam().kept);
}

const std::string k31(31, 'a');
// Byte 31 would be the first byte of the eleventh character, so the cut falls back to 30 bytes,
// ten whole characters.
const std::string kEleven = "一二三四五六七八九十百";  // 33 bytes

INSTANTIATE_TEST_SUITE_P(
    Nicknames, HandRecordNicknameTest,
    ::testing::Values(NicknameCase{"Short", "ab", "ab"}, NicknameCase{"Exactly31", k31, k31},
                      NicknameCase{"ThirtyTwoAscii", k31 + "b", k31},
                      NicknameCase{"ChineseCutBeforeAWholeCharacter", kEleven, kEleven.substr(0, 30)},
                      NicknameCase{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct BadFileCase {
    const char* name;
    // Changes the hand before it is written; the writer takes such values, as hand.write expects
    // success, and the refusal comes from read.
    void (*spoil)(Hand&);
    // Trims the written file or edits it.
    void (*edit)(std::vector<uint8_t>&);
};

void noChange(Hand&) {}
void noEdit(std::vector<uint8_t>&) {}

class HandRecordBadFileTest : public HandRecordFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(HandRecordBadFileTest, IsRefusedAndLeftAsItWas) {
    HandRecord::Writer writer;
    writer.setRecordId(kRecordId);
    Hand hand;
    GetParam().spoil(hand);
    hand.write(writer);
    std::string name = std::to_string(kRecordId);
    std::vector<uint8_t> b = bytesOf(name);
    GetParam().edit(b);
    save(name, b);

    Contents c;
    std::string why;
    EXPECT_EQ(HandRecord::read(name, c, &why), ReadResult::BadData);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(bytesOf(name), b);
}

// The sizes cut away follow the layout: 73 bytes are the entire game start record, 72 leave a
// single byte of its tag, and 602 + 160 + 378 are the end records, leaving just the 82 bytes of
// cai shen and game start.
INSTANTIATE_TEST_SUITE_P(
    Files, HandRecordBadFileTest,
    ::testing::Values(
        BadFileCase{"GameStartCutShort", noChange, [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        BadFileCase{"EndsBeforeTheGameStart", noChange,
                    [](std::vector<uint8_t>& b) { b.resize(b.size() - 73); }},
        BadFileCase{"TagCutShort", noChange, [](std::vector<uint8_t>& b) { b.resize(b.size() - 72); }},
        BadFileCase{"UnknownTag", noChange, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        BadFileCase{"UnfinishedHand", noChange,
                    [](std::vector<uint8_t>& b) { b.erase(b.begin(), b.begin() + 602 + 160 + 378); }},
        BadFileCase{"DrawNamesChairFour", [](Hand& h) { h.info.cbSendCardUser[0] = 4; }, noEdit},
        BadFileCase{"DiscardNamesChairNine", [](Hand& h) { h.infoEx.cbOutCardUser[0] = 9; }, noEdit},
        BadFileCase{"OperationNamesChairFour",
                    [](Hand& h) {
                        // The code must be non-zero: an entry with code 0 counts as unused and its
                        // chair is not checked.
                        h.infoEx.cbOperateCode[0] = 0x08;
                        h.infoEx.cbOperateUser[0] = 4;
                    },
                    noEdit},
        BadFileCase{"PlayerNamesChairFour", [](Hand& h) { h.players[1].wChairID = 4; }, noEdit},
        BadFileCase{"StartingHandOfFifteen", [](Hand& h) { h.info.cbCardIndex[2][5] = 2; }, noEdit}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HandRecordFileTest, AMissingFileSaysSo) {
    Contents c;
    EXPECT_EQ(HandRecord::read("12345", c), ReadResult::Missing);
}

TEST_F(HandRecordFileTest, AnUnusedEntryMayNameAnyChair) {
    HandRecord::Writer writer;
    writer.setRecordId(kRecordId);
    Hand hand;
    // Entries 50 and 60 keep tile 0 and operation code 0, so the chairs 200 and 77 beside them are
    // ignored.
    hand.info.cbSendCardUser[50] = 200;
    hand.infoEx.cbOperateUser[60] = 77;
    hand.write(writer);
    Contents c;
    EXPECT_EQ(HandRecord::read(std::to_string(kRecordId), c), ReadResult::Ok);
}

}  // namespace
