/*
 * Keeps one seat's winning types as a small bit set and works out which word each 32-bit operand
 * belongs to. The compound operators and the assignment go through the same selector lookup and
 * write only when a word matches, so an operand that fits nowhere leaves the set as it was. The
 * binary forms work on a copy and reuse the compound ones, which keeps the matching rules in one
 * place.
 */
#include "mahjong/CChiHuRight.h"

#include <cstring>

namespace OZMJ {

// kRightCount doubles as the "no word" answer, so a caller must rule it out before indexing
// m_dwRight.
uint8_t CChiHuRight::wordOf(uint32_t dwRight) {
    uint32_t dwSelector = dwRight & ~kRightBits;
    for (uint8_t i = 0; i < kRightCount; ++i) {
        if (kRightMask[i] == dwSelector) {
            return i;
        }
    }
    return kRightCount;
}

bool CChiHuRight::IsEmpty() const {
    for (uint32_t dwWord : m_dwRight) {
        if (dwWord != 0) {
            return false;
        }
    }
    return true;
}

void CChiHuRight::SetEmpty() {
    std::memset(m_dwRight, 0, sizeof(m_dwRight));
}

bool CChiHuRight::SetRightData(const uint32_t* dwRight, uint8_t cbRightCount) {
    if (cbRightCount > kRightCount) {
        return false;
    }
    // Clearing first makes a count of 0 leave an empty set, with the pointer never read.
    SetEmpty();
    if (cbRightCount > 0) {
        std::memcpy(m_dwRight, dwRight, cbRightCount * sizeof(uint32_t));
    }
    return true;
}

bool CChiHuRight::GetRightData(uint32_t* dwRight, uint8_t cbRightCount) const {
    if (cbRightCount == 0) {
        return false;
    }
    // Copies the whole array whatever the non-zero count, so the buffer needs room for kRightCount
    // words.
    std::memcpy(dwRight, m_dwRight, sizeof(m_dwRight));
    return true;
}

bool CChiHuRight::IsValidRight(uint32_t dwRight) {
    return wordOf(dwRight) < kRightCount;
}

CChiHuRight& CChiHuRight::operator=(uint32_t dwRight) {
    if (!IsValidRight(dwRight)) {
        if (!IsValidRight(~dwRight)) {
            return *this;
        }
        // Assigning 0xFFFFFFFD (~0x2) therefore stores 0x2.
        dwRight = ~dwRight;
    }
    SetEmpty();
    m_dwRight[wordOf(dwRight)] = dwRight & kRightBits;
    return *this;
}

CChiHuRight& CChiHuRight::operator&=(uint32_t dwRight) {
    uint8_t cbWord = wordOf(dwRight);
    if (cbWord == kRightCount) {
        cbWord = wordOf(~dwRight);
        if (cbWord == kRightCount) {
            return *this;
        }
    }
    // For ~0x2 the word is found through 0x2, but the mask applied is 0x0FFFFFFD, which drops bit
    // 1 and keeps the others.
    m_dwRight[cbWord] &= dwRight & kRightBits;
    return *this;
}

CChiHuRight& CChiHuRight::operator|=(uint32_t dwRight) {
    uint8_t cbWord = wordOf(dwRight);
    if (cbWord < kRightCount) {
        m_dwRight[cbWord] |= dwRight & kRightBits;
    }
    return *this;
}

CChiHuRight CChiHuRight::operator&(uint32_t dwRight) const {
    CChiHuRight result = *this;
    result &= dwRight;
    return result;
}

CChiHuRight CChiHuRight::operator|(uint32_t dwRight) const {
    CChiHuRight result = *this;
    result |= dwRight;
    return result;
}

}  // namespace OZMJ
