/*
 * Checks a set of win types kept as bits of one 32-bit word: adding, testing, clearing, assigning,
 * and copying the word in and out. Values up to 0x0FFFFFFF are valid operands. The operators &=
 * and = also take the complement of a valid value, and anything else leaves the set unchanged.
 */
#include <gtest/gtest.h>

#include "mahjong/CChiHuRight.h"

namespace {

using OZMJ::CChiHuRight;

uint32_t wordOf(const CChiHuRight& rights) {
    // Starts from a nonzero pattern so that a call which succeeds without writing can't pass for
    // an empty set.
    uint32_t word = 0xDEADBEEF;
    EXPECT_TRUE(rights.GetRightData(&word, 1));
    return word;
}

TEST(ChiHuRight, StartsEmpty) {
    CChiHuRight rights;
    EXPECT_TRUE(rights.IsEmpty());
    EXPECT_EQ(wordOf(rights), 0u);
}

TEST(ChiHuRight, ValidRightsKeepTheirSelectorBitsClear) {
    EXPECT_TRUE(CChiHuRight::IsValidRight(0x1));
    EXPECT_TRUE(CChiHuRight::IsValidRight(0x0FFFFFFF));
    EXPECT_FALSE(CChiHuRight::IsValidRight(0x10000000));
    EXPECT_FALSE(CChiHuRight::IsValidRight(~0x4u));
}

TEST(ChiHuRight, SetRightDataTakesAtMostOneWord) {
    CChiHuRight rights;
    const uint32_t words[2] = {0x2001, 0x5};
    EXPECT_TRUE(rights.SetRightData(words, 1));
    EXPECT_EQ(wordOf(rights), 0x2001u);
    // The count of 2 alone must cause the refusal, as only one word remains from words + 1.
    EXPECT_FALSE(rights.SetRightData(words + 1, 2));
    EXPECT_EQ(wordOf(rights), 0x2001u) << "a refused set changes nothing";
    EXPECT_TRUE(rights.SetRightData(nullptr, 0));
    EXPECT_TRUE(rights.IsEmpty());
}

TEST(ChiHuRight, GetRightDataNeedsRoom) {
    CChiHuRight rights;
    rights |= 0x8;
    uint32_t out = 7;
    EXPECT_FALSE(rights.GetRightData(&out, 0));
    EXPECT_EQ(out, 7u);
    // Room for three is claimed but out holds one word, so the call may write just that one.
    EXPECT_TRUE(rights.GetRightData(&out, 3));
    EXPECT_EQ(out, 0x8u);
}

TEST(ChiHuRight, OrAddsValidRightsOnly) {
    CChiHuRight rights;
    rights |= 0x1;
    rights |= 0x2000;
    EXPECT_EQ(wordOf(rights), 0x2001u);
    rights |= 0x10000004;
    // The whole operand is refused, its low bit 0x4 included.
    EXPECT_EQ(wordOf(rights), 0x2001u);
    EXPECT_EQ(wordOf(rights | 0x4), 0x2005u);
    EXPECT_EQ(wordOf(rights), 0x2001u) << "operator| leaves the operand alone";
}

TEST(ChiHuRight, AndTestsAndClearsTypes) {
    CChiHuRight rights;
    rights |= 0x1;
    rights |= 0x40;
    EXPECT_FALSE((rights & 0x1).IsEmpty());
    EXPECT_TRUE((rights & 0x2).IsEmpty());
    // The complement of a valid right clears that type and keeps the others.
    rights &= ~0x40u;
    // ~0x40 is 0xFFFFFFBF, not valid itself, but its complement 0x40 is, so 0x41 becomes 0x1.
    EXPECT_EQ(wordOf(rights), 0x1u);
    // Neither the right nor its complement is valid: nothing changes.
    rights &= 0x1000FFFEu;
    // A plain AND of 0x1 with 0x1000FFFE would have left 0.
    EXPECT_EQ(wordOf(rights), 0x1u);
}

TEST(ChiHuRight, AssignTakesAValidRightOrAValidComplement) {
    CChiHuRight rights;
    rights = 0x6u;
    EXPECT_EQ(wordOf(rights), 0x6u);
    rights = ~0x4u;
    // The complement is turned back before it is stored, so the word holds 0x4 and not 0xFFFFFFFB.
    EXPECT_EQ(wordOf(rights), 0x4u);
    rights = 0x1000FFFEu;
    EXPECT_EQ(wordOf(rights), 0x4u);
}

TEST(ChiHuRight, SetEmptyClears) {
    CChiHuRight rights;
    rights |= 0x3;
    rights.SetEmpty();
    EXPECT_TRUE(rights.IsEmpty());
}

}  // namespace
