/*
 * Compares `md5` with known lower-case hex digests. One parameterized test does the comparison,
 * and two tables feed it: one of published text samples and one of lengths chosen around the
 * 64-byte block size.
 */
#include "ui/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `name` becomes the suffix of the test's name, so it must be unique within its table and hold
// only letters, digits and underscores.
struct DigestCase {
    const char* name;
    std::string text;
    const char* digest;
};

class Md5Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5Test, MatchesTheReferenceDigest) {
    EXPECT_EQ(md5(GetParam().text), GetParam().digest);
}

// The RFC's own test suite, then lengths around the padding boundaries
// (the length field fits the last block up to 55 bytes, not from 56).
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    ::testing::Values(
        DigestCase{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        DigestCase{"A", "a", "0cc175b9c0f1b6a831c399e269772661"},
        DigestCase{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        DigestCase{"MessageDigest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        DigestCase{"Alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        DigestCase{"AlphaNumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                   "d174ab98d277d9f5a5611c2c9f419d9f"},
        DigestCase{"EightyDigits",
                   "1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                   "0",
                   "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto& row) { return std::string(row.param.name); });

// Padding adds a 0x80 byte and an 8-byte length, then fills up to a multiple of 64. So 55 + 9 = 64
// fits one block, while 56 + 9 = 65 needs a second. At 64 the text fills its block and the padding
// takes one of its own, and 120 + 9 = 129 spills into a third.
INSTANTIATE_TEST_SUITE_P(
    PaddingBoundaries, Md5Test,
    ::testing::Values(DigestCase{"Len55", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
                      DigestCase{"Len56", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
                      DigestCase{"Len63", std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
                      DigestCase{"Len64", std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
                      DigestCase{"Len65", std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
                      DigestCase{"Len120", std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
                      // bytes above 0x7f must not be sign-extended
                      DigestCase{"HighBytes", "\xC2\xE9\xBD\xAB", "f415ae1ef3ae561a7bd99483c0a38fba"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
