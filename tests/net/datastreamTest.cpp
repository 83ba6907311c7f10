/*
 * Checks a byte stream that appends values at the end and takes them from the front, so values
 * must be read in the order and with the types they were written. Integers are stored low byte
 * first without padding; strings, vectors and nested streams carry a 4-byte count in front. The
 * short read table shows that a single value which is not fully there leaves both target and
 * stream alone. Vectors of larger elements differ: they keep the elements read before the stream
 * ran out.
 */
#include "net/datastream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// The result is a copy, so it can be compared after the stream has changed.
std::vector<unsigned char> bytesOf(const datastream& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    return {p, p + s.size()};
}

// The vector dies when the function returns, which is fine because the stream holds its own copy
// of the bytes.
datastream streamOf(std::vector<unsigned char> bytes) {
    return datastream(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(datastream, ConstructsFromACopyOfTheBytes) {
    unsigned char raw[3] = {1, 2, 3};
    datastream s(raw, 3);
    raw[0] = 9;
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(datastream(raw, 0).empty());
}

TEST(datastream, IncSizeAppendsZeroBytes) {
    datastream s;
    s.push(0x11);
    char* at = s.inc_size(3);
    // The literal 0x11 is an int and takes 4 bytes, so the returned pointer, the start of the new
    // room, is at offset 4. The stream then holds 7 bytes.
    EXPECT_EQ(at, s.data() + 4);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{0x11, 0, 0, 0, 0, 0, 0}));
}

TEST(datastream, IntegersAreLittleEndianWithoutPadding) {
    datastream s;
    // The argument type decides the width: 1 + 4 + 4 + 8 = 17 bytes. Without the cast, 0xAB would
    // be written as a 4-byte int.
    s.push(static_cast<unsigned char>(0xAB)).push(-2).push(0x01020304u).pushValue(0x1122334455667788LL);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{0xAB, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 0x88, 0x77,
                                                      0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    unsigned char byte = 0;
    int negative = 0;
    unsigned int word = 0;
    long long wide = 0;
    s.popValue(byte).pop(negative).popValue(word).popValue(wide);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(wide, 0x1122334455667788LL);
    EXPECT_TRUE(s.empty());
}

TEST(datastream, EmptyStringIsFourZeroBytesAndLeavesAReusedTargetAsItWas) {
    datastream s;
    s.pushValue(std::string()).pushValue(std::string("ab"));
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
    std::string target = "old";
    s.popValue(target);
    // A count of 0 is consumed but does not clear the target. A caller that reuses a string for
    // several reads must empty it first.
    EXPECT_EQ(target, "old");
    s.popValue(target);
    EXPECT_EQ(target, "ab");
    EXPECT_TRUE(s.empty());
}

TEST(datastream, StringBytesTravelAsTheyAre) {
    // The length is given explicitly, since the text contains a zero byte at which a plain literal
    // would end.
    const std::string text("\xC4\xE3\x00\xBA\xC3", 5);
    datastream s;
    s.pushValue(text);
    std::string back;
    s.popValue(back);
    EXPECT_EQ(back, text);
}

TEST(datastream, VectorsOfEachKind) {
    const std::vector<int> ints = {1, -1, 0x7FFFFFFF};
    const std::vector<long long> longs = {-5, 1LL << 40};
    const std::vector<std::string> strings = {"x", "", "yz"};
    const std::vector<char> block = {'\x01', '\x00', '\xFF'};
    datastream s;
    s.pushValue(ints).pushValue(longs).pushValue(strings).pushValue(block).pushValue(std::vector<int>());
    // Each vector costs 4 bytes of count plus its elements. The strings have their own counts too,
    // so x, the empty one and yz take 5 + 4 + 6, and the total is 66.
    EXPECT_EQ(s.size(), (4 + 12) + (4 + 16) + (4 + 5 + 4 + 6) + (4 + 3) + 4u);

    // The targets start with old content to show the difference: integer vectors grow behind it,
    // while a vector of char loses it.
    std::vector<int> intsBack = {99};
    std::vector<long long> longsBack;
    std::vector<std::string> stringsBack;
    std::vector<char> blockBack = {'z'};
    std::vector<int> none;
    s.popValue(intsBack).popValue(longsBack).popValue(stringsBack).popValue(blockBack).popValue(none);
    EXPECT_EQ(intsBack, (std::vector<int>{99, 1, -1, 0x7FFFFFFF})) << "elements are appended";
    EXPECT_EQ(longsBack, longs);
    EXPECT_EQ(stringsBack, strings);
    EXPECT_EQ(blockBack, block) << "a byte vector is replaced";
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(s.empty());
}

TEST(datastream, NestedStreamIsFollowedByTheNextValue) {
    datastream inner;
    // The inner stream takes 4 bytes for the int and 4 + 2 for the string. Nested, it gets a count
    // of 10 in front, which tells the reader where the outer value 0x55 begins.
    inner.push(7).pushValue(std::string("in"));
    datastream outer;
    outer.pushValue(inner).push(0x55u);
    EXPECT_EQ(inner.size(), 10u) << "the source is not changed";
    EXPECT_EQ(outer.size(), 4 + 10 + 4u);

    datastream back;
    // Old content in the target shows that a nested read replaces it and does not append.
    back.push(1);
    unsigned int next = 0;
    outer.popValue(back).popValue(next);
    EXPECT_EQ(bytesOf(back), bytesOf(inner)) << "the content is replaced";
    EXPECT_EQ(next, 0x55u);
}

TEST(datastream, RawBlocksHaveNoPrefix) {
    const unsigned char date[4] = {0xE8, 0x07, 0x0C, 0x00};
    datastream s;
    s.pushValue(date, 4);
    EXPECT_EQ(s.size(), 4u);
    unsigned char back[4] = {};
    // No length is stored, so the reader must ask for the same number of bytes as was written.
    s.popValue(back, 4);
    EXPECT_EQ(std::memcmp(back, date, 4), 0);
}

// Each short read takes nothing and leaves its target and the stream as they were.
struct ShortRead {
    const char* name;
    // Serves as the input and also as the content expected after the failed read.
    std::vector<unsigned char> bytes;
    // Sets up a target with a known value, tries the read and returns true if the target still
    // holds that value.
    std::function<bool(datastream&)> readLeavesTarget;
};

void PrintTo(const ShortRead& row, std::ostream* out) {
    *out << row.name;
}

class ShortReadTest : public ::testing::TestWithParam<ShortRead> {};

TEST_P(ShortReadTest, TakesNothing) {
    const ShortRead& c = GetParam();
    datastream s = streamOf(c.bytes);
    EXPECT_TRUE(c.readLeavesTarget(s));
    // A count that was already read must be put back when the content behind it is incomplete, or
    // the next read would start 4 bytes too late.
    EXPECT_EQ(bytesOf(s), c.bytes) << "the next read sees the same front bytes";
}

template <typename T>
bool scalarKept(datastream& s) {
    // The stream has fewer bytes than T needs, so 42 must survive; a partial copy would change it.
    T value = 42;
    s.pop(value);
    return value == 42;
}

INSTANTIATE_TEST_SUITE_P(Reads, ShortReadTest,
                         ::testing::Values(ShortRead{"Byte", {}, scalarKept<unsigned char>},
                                           ShortRead{"Int", {1, 2, 3}, scalarKept<int>},
                                           ShortRead{"Unsigned", {1}, scalarKept<unsigned int>},
                                           ShortRead{
                                               "LongLong", {1, 2, 3, 4, 5, 6, 7}, scalarKept<long long>},
                                           ShortRead{"Block",
                                                     {1, 2, 3},
                                                     [](datastream& s) {
                                                         // Checking the first and the last byte catches a
                                                         // copy that filled only the front of the block.
                                                         unsigned char block[4] = {9, 9, 9, 9};
                                                         s.popValue(block, 4);
                                                         return block[0] == 9 && block[3] == 9;
                                                     }},
                                           ShortRead{"StringCount",
                                                     {3, 0},
                                                     [](datastream& s) {
                                                         // Only two of the four count bytes are there, so the
                                                         // length itself cannot be read.
                                                         std::string v = "keep";
                                                         s.popValue(v);
                                                         return v == "keep";
                                                     }},
                                           ShortRead{"StringBytes",
                                                     {3, 0, 0, 0, 'a', 'b'},
                                                     [](datastream& s) {
                                                         // The count promises three characters and two are
                                                         // there; neither the count nor the two characters
                                                         // may be taken.
                                                         std::string v = "keep";
                                                         s.popValue(v);
                                                         return v == "keep";
                                                     }},
                                           ShortRead{"HugeStringCount",
                                                     {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
                                                     [](datastream& s) {
                                                         // The count has all its bits set, so the check
                                                         // against the remaining size must hold for it
                                                         // without wrapping around.
                                                         std::string v = "keep";
                                                         s.popValue(v);
                                                         return v == "keep";
                                                     }},
                                           ShortRead{"NestedStream",
                                                     {5, 0, 0, 0, 1, 2, 3, 4},
                                                     [](datastream& s) {
                                                         datastream v;
                                                         // One byte in the target shows that it is not
                                                         // cleared before the content is known to be
                                                         // complete.
                                                         v.push(static_cast<unsigned char>(8));
                                                         s.popValue(v);
                                                         return v.size() == 1 && v.data()[0] == 8;
                                                     }},
                                           ShortRead{"ByteVector",
                                                     {2, 0, 0, 0, 1},
                                                     [](datastream& s) {
                                                         // A vector of char is read as one block, so a
                                                         // missing byte leaves the old content in place.
                                                         std::vector<char> v = {'k'};
                                                         s.popValue(v);
                                                         return v == std::vector<char>{'k'};
                                                     }},
                                           ShortRead{"VectorCount",
                                                     {1, 0, 0},
                                                     [](datastream& s) {
                                                         // Three bytes are too few for the count, so no
                                                         // element is read.
                                                         std::vector<int> v = {5};
                                                         s.popValue(v);
                                                         return v == std::vector<int>{5};
                                                     }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(datastream, VectorReadStopsWhenTheStreamRunsShort) {
    datastream s;
    // The count announces four ints, but only two and a 2-byte tail follow. The count and the two
    // whole ints are consumed.
    s.push(4).push(10).push(20);
    s.push(static_cast<unsigned char>(1)).push(static_cast<unsigned char>(2));
    std::vector<int> v;
    s.popValue(v);
    EXPECT_EQ(v, (std::vector<int>{10, 20}));
    EXPECT_EQ(s.size(), 2u) << "the short tail stays for the next read";

    datastream strings;
    // The second string claims 9 characters and has one. Its count and the x are left over, 4 + 1
    // = 5 bytes.
    strings.push(3).pushValue(std::string("one")).push(9).push(static_cast<unsigned char>('x'));
    std::vector<std::string> names;
    strings.popValue(names);
    EXPECT_EQ(names, (std::vector<std::string>{"one"}));
    EXPECT_EQ(strings.size(), 5u);

    datastream longs;
    // The count is the largest 32-bit value while one element follows, so the loop must end with
    // the data and must not reserve room for the count.
    longs.push(0xFFFFFFFFu).pushValue(7LL);
    std::vector<long long> many;
    longs.popValue(many);
    EXPECT_EQ(many, (std::vector<long long>{7})) << "a huge count stops at the end of the stream";
}

TEST(datastream, ReadingAStreamIntoItselfChangesNothing) {
    datastream s;
    // The bytes would be a valid nested stream, a count of 4 and four bytes of content. With the
    // same object as source and target, all 8 bytes must stay.
    s.push(4).push(1);
    s.popValue(s);
    EXPECT_EQ(s.size(), 8u);
}

}  // namespace
