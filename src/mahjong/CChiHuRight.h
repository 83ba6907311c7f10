#pragma once

#include <cstdint>

// The winning-hand types of one seat as the server reports them: a word of
// rights, bit 0 the plain win and bits 1 to 13 the special types. A right is a
// 32-bit value whose top four bits select the word it belongs to and must
// match that word's mask; with one word (mask 0) a valid right keeps its top
// four bits clear. The complement of a valid right is accepted by & and =
// so that `rights &= ~kRight` clears one type.
namespace OZMJ {

class CChiHuRight {
public:
    static constexpr uint8_t kRightCount = 1;
    static constexpr uint32_t kRightBits = 0x0FFFFFFF;  // what a right carries below its selector

    CChiHuRight() = default;

    bool IsEmpty() const;
    void SetEmpty();

    // Copies `cbRightCount` words (0 or 1); false and unchanged for more.
    bool SetRightData(const uint32_t* dwRight, uint8_t cbRightCount);
    // Copies the word out; false (nothing written) when the count is 0.
    bool GetRightData(uint32_t* dwRight, uint8_t cbRightCount) const;

    // True when the right's selector bits match a word's mask.
    static bool IsValidRight(uint32_t dwRight);

    // Sets the word to a valid right, or to the complement of an invalid one
    // whose complement is valid; anything else leaves it unchanged.
    CChiHuRight& operator=(uint32_t dwRight);
    // Keeps the bits common with a valid right; an invalid right whose
    // complement is valid masks with its own low bits (clearing the types the
    // complement names). Anything else leaves the word unchanged.
    CChiHuRight& operator&=(uint32_t dwRight);
    // Adds a valid right's bits; an invalid right changes nothing.
    CChiHuRight& operator|=(uint32_t dwRight);

    CChiHuRight operator&(uint32_t dwRight) const;
    CChiHuRight operator|(uint32_t dwRight) const;

private:
    // The one mask word: a valid right has its selector bits clear.
    static constexpr uint32_t kRightMask[kRightCount] = {0x00000000};

    // Index of the word a right belongs to; kRightCount when none.
    static uint8_t wordOf(uint32_t dwRight);

    uint32_t m_dwRight[kRightCount] = {};
};

}  // namespace OZMJ
