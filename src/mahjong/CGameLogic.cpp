/*
 * Converts tiles between their byte value and a table index, and answers the rule questions about
 * a hand from the resulting count tables. A list of tiles is counted into a table, the offers and
 * several of the shape tests read that table, and the table can be written back as a list. The
 * only field is the magic index, which steers the listing, the offers and two of the shape tests,
 * so it must be set before they are called. The removals, the deal and the sort either succeed or
 * leave the caller's array as it was.
 */
#include "mahjong/CGameLogic.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "mahjong/ActionFlags.h"

namespace OZMJ {

namespace {

// Faces 1 and 9 (and, by the same bit test, the east wind).
bool isTerminal(uint8_t cbCardData) {
    // Masking with 7 drops bit 3, so faces 1 and 9 both leave 1: 0x19 & 0x07 is 1, while 0x18
    // gives 0.
    return (cbCardData & 0x07) == 1;
}

bool isJiangFace(uint8_t cbCardData) {
    uint8_t cbValue = cbCardData & kMaskValue;
    return cbValue == 2 || cbValue == 5 || cbValue == 8;
}

}  // namespace

bool CGameLogic::SetMagicIndex(uint8_t cbMagicIndex) {
    // kMaxIndex itself passes, because it is the value that switches the magic tile off.
    if (cbMagicIndex > kMaxIndex) {
        return false;
    }
    m_cbMagicIndex = cbMagicIndex;
    return true;
}

// --- Encoding ---

uint8_t CGameLogic::SwitchToCardIndex(uint8_t cbCardData) const {
    unsigned nValue = cbCardData & kMaskValue;
    if (nValue == 0 || nValue > 9) {
        return kMaxIndex;
    }
    // Each colour takes nine consecutive indexes: 0x15 gives 5 - 1 + 1 * 9 = 13. Callers compare
    // the result with kMaxIndex before using it as a subscript.
    unsigned nIndex = nValue - 1 + (cbCardData >> 4) * 9u;
    return nIndex < kMaxIndex ? static_cast<uint8_t>(nIndex) : kMaxIndex;
}

uint8_t CGameLogic::SwitchToCardData(uint8_t cbCardIndex) const {
    if (cbCardIndex >= kMaxIndex) {
        return kEmptyCard;
    }
    // The inverse of the index formula: 13 gives colour 13 / 9 = 1 and face 13 % 9 + 1 = 5, so
    // 0x15.
    return static_cast<uint8_t>(((cbCardIndex / 9) << 4) | (cbCardIndex % 9 + 1));
}

bool CGameLogic::IsValidCard(uint8_t cbCardData) const {
    uint8_t cbColor = cbCardData >> 4;
    uint8_t cbValue = cbCardData & kMaskValue;
    // The face limit depends on the colour here, whereas SwitchToCardIndex accepts faces 1 to 9 in
    // whatever colour the table covers.
    switch (cbColor) {
        case 0:
        case 1:
        case 2:
            return cbValue >= 1 && cbValue <= 9;
        case 3:
            return cbValue >= 1 && cbValue <= 7;
        case 4:
            return cbValue >= 1 && cbValue <= 8;
        default:
            return false;
    }
}

bool CGameLogic::IsMagicCard(uint8_t cbCardData) const {
    uint8_t cbIndex = SwitchToCardIndex(cbCardData);
    return cbIndex < kMaxIndex && isMagicIndex(cbIndex);
}

// --- Lists and tables ---

uint8_t CGameLogic::SwitchToCardIndex(const uint8_t cbCardData[], uint8_t cbCardCount,
                                      uint8_t cbCardIndex[kMaxIndex]) const {
    std::memset(cbCardIndex, 0, kMaxIndex);
    uint8_t cbCounted = 0;
    for (uint8_t i = 0; i < cbCardCount; ++i) {
        uint8_t cbIndex = SwitchToCardIndex(cbCardData[i]);
        // Tiles without an index are skipped, so the return value can be smaller than cbCardCount,
        // and a caller can compare the two to detect them.
        if (cbIndex < kMaxIndex) {
            ++cbCardIndex[cbIndex];
            ++cbCounted;
        }
    }
    return cbCounted;
}

uint8_t CGameLogic::SwitchToCardData(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCardData[],
                                     uint8_t cbMaxCount) const {
    // The total is checked before the first write, so the buffer is never partly filled. A return
    // of 0 can mean either an empty table or one that does not fit.
    if (GetCardCount(cbCardIndex) > cbMaxCount) {
        return 0;
    }
    uint8_t cbPosition = 0;
    if (m_cbMagicIndex < kMaxIndex) {
        for (uint8_t j = 0; j < cbCardIndex[m_cbMagicIndex]; ++j) {
            cbCardData[cbPosition++] = SwitchToCardData(m_cbMagicIndex);
        }
    }
    for (uint8_t i = 0; i < kMaxIndex; ++i) {
        // The magic tiles were written ahead of this loop; without the skip they would appear
        // twice.
        if (isMagicIndex(i)) {
            continue;
        }
        for (uint8_t j = 0; j < cbCardIndex[i]; ++j) {
            cbCardData[cbPosition++] = SwitchToCardData(i);
        }
    }
    return cbPosition;
}

int CGameLogic::GetCardCount(const uint8_t cbCardIndex[kMaxIndex]) const {
    int nCount = 0;
    for (uint8_t i = 0; i < kMaxIndex; ++i) {
        nCount += cbCardIndex[i];
    }
    return nCount;
}

// The kind must be exactly one flag, as a combined mask falls to the default. The runs come out
// centre first, not ascending: centre 0x03 gives 3, 4, 5 for ActionChiLeft, 3, 2, 4 for
// ActionChiCenter and 3, 2, 1 for ActionChiRight. Nothing checks that the run stays within its
// suit, so the caller must pass a weave that exists. Slot 0 is written even when the result is 0,
// and slot 3 only for a gang.
uint8_t CGameLogic::GetWeaveCard(uint8_t cbWeaveKind, uint8_t cbCenterCard, uint8_t cbCardBuffer[4]) const {
    cbCardBuffer[0] = cbCenterCard;
    switch (cbWeaveKind) {
        case ActionChiLeft:
            cbCardBuffer[1] = static_cast<uint8_t>(cbCenterCard + 1);
            cbCardBuffer[2] = static_cast<uint8_t>(cbCenterCard + 2);
            return 3;
        case ActionChiCenter:
            cbCardBuffer[1] = static_cast<uint8_t>(cbCenterCard - 1);
            cbCardBuffer[2] = static_cast<uint8_t>(cbCenterCard + 1);
            return 3;
        case ActionChiRight:
            cbCardBuffer[1] = static_cast<uint8_t>(cbCenterCard - 1);
            cbCardBuffer[2] = static_cast<uint8_t>(cbCenterCard - 2);
            return 3;
        case ActionPeng:
            cbCardBuffer[1] = cbCardBuffer[2] = cbCenterCard;
            return 3;
        case ActionGang:
            cbCardBuffer[1] = cbCardBuffer[2] = cbCardBuffer[3] = cbCenterCard;
            return 4;
        default:
            return 0;
    }
}

// --- Removal ---

bool CGameLogic::RemoveCard(uint8_t cbCardIndex[kMaxIndex], uint8_t cbRemoveCard) const {
    uint8_t cbIndex = SwitchToCardIndex(cbRemoveCard);
    // The range test has to come first, since kMaxIndex would read past the end of the table.
    if (cbIndex >= kMaxIndex || cbCardIndex[cbIndex] == 0) {
        return false;
    }
    --cbCardIndex[cbIndex];
    return true;
}

bool CGameLogic::RemoveCard(uint8_t cbCardIndex[kMaxIndex], const uint8_t cbRemoveCard[],
                            uint8_t cbRemoveCount) const {
    for (uint8_t i = 0; i < cbRemoveCount; ++i) {
        if (!RemoveCard(cbCardIndex, cbRemoveCard[i])) {
            // Puts back the tiles taken before the failure. Each of them was removed successfully,
            // so its index is known to be valid. Removing two 0x05 from a table that holds one
            // takes it, fails on the second and restores the count to 1.
            for (uint8_t j = 0; j < i; ++j) {
                ++cbCardIndex[SwitchToCardIndex(cbRemoveCard[j])];
            }
            return false;
        }
    }
    return true;
}

bool CGameLogic::RemoveValueCard(uint8_t cbCardData[], uint8_t cbCardCount, const uint8_t cbRemoveCard[],
                                 uint8_t cbRemoveCount) const {
    // The marks below have a fixed size, which sets the longest list this method can handle.
    if (cbCardCount > kMaxHandCount) {
        return false;
    }
    // A separate mark per slot, so that a removed slot is never found again
    // (not even by a request to remove an empty slot).
    bool bRemoved[kMaxHandCount] = {};
    // First pass: only marks slots, so a missing tile can still return with the list untouched.
    // Asking for the same tile twice needs two copies, because a marked slot no longer matches.
    for (uint8_t k = 0; k < cbRemoveCount; ++k) {
        uint8_t i = 0;
        while (i < cbCardCount && (bRemoved[i] || cbCardData[i] != cbRemoveCard[k])) {
            ++i;
        }
        if (i == cbCardCount) {
            return false;
        }
        bRemoved[i] = true;
    }
    // Second pass: closes the gaps, dropping slots that were already empty as well. Removing 0x03
    // from 3, 5, 3, 7 leaves 5, 3, 7 and one empty slot.
    uint8_t cbKept = 0;
    for (uint8_t i = 0; i < cbCardCount; ++i) {
        if (!bRemoved[i] && cbCardData[i] != kEmptyCard) {
            cbCardData[cbKept++] = cbCardData[i];
        }
    }
    std::memset(cbCardData + cbKept, kEmptyCard, cbCardCount - cbKept);
    return true;
}

bool CGameLogic::RemoveValueCardOne(uint8_t cbCardData[], uint8_t cbCardCount, uint8_t cbRemoveCard) const {
    return RemoveValueCard(cbCardData, cbCardCount, &cbRemoveCard, 1);
}

uint8_t CGameLogic::RemoveValueCardAll(uint8_t cbCardData[], uint8_t cbCardCount,
                                       uint8_t cbRemoveCard) const {
    // Packs in place without marks, so there is no limit on the list length beyond the count's
    // type. cbKept never runs ahead of i, so no unread tile is overwritten. Unlike
    // RemoveValueCard, empty slots already in the list are kept and counted, unless the empty
    // value is the one being removed.
    uint8_t cbKept = 0;
    for (uint8_t i = 0; i < cbCardCount; ++i) {
        if (cbCardData[i] != cbRemoveCard) {
            cbCardData[cbKept++] = cbCardData[i];
        }
    }
    std::memset(cbCardData + cbKept, kEmptyCard, cbCardCount - cbKept);
    return cbKept;
}

bool CGameLogic::RandCardData(uint8_t cbCardData[], uint8_t cbMaxCount) const {
    if (cbMaxCount > kDeckCount) {
        return false;
    }
    // Draw from the whole deck, so that a short deal is as random as a full
    // one; a full deal is the classic in-place shuffle.
    uint8_t cbDeck[kDeckCount];
    std::memcpy(cbDeck, m_cbCardDataArray, kDeckCount);
    for (uint8_t i = 0; i < cbMaxCount; ++i) {
        // The undrawn tiles occupy the first cbLeft slots. As i stays below kDeckCount, cbLeft is
        // at least 1 and the modulo never divides by zero.
        uint8_t cbLeft = kDeckCount - i;
        uint8_t cbPosition = static_cast<uint8_t>(lrand48() % cbLeft);
        cbCardData[i] = cbDeck[cbPosition];
        // Moves the last undrawn tile into the drawn slot, so each physical tile is dealt at most
        // once and the next draw can use a range one shorter.
        cbDeck[cbPosition] = cbDeck[cbLeft - 1];
    }
    return true;
}

// --- Sorting ---

bool CGameLogic::SortCardList(uint8_t cbCardData[], uint8_t cbCardCount, uint8_t cbFrontCard,
                              uint16_t /*wChairID*/, uint8_t cbSubstituteCard) const {
    if (cbCardCount == 0 || cbCardCount > kMaxHandCount) {
        return false;
    }
    // The front group is a value range: a single tile by default, widened to four when the front
    // tile is a flower. With front tile 0x42, all of 0x41 to 0x44 go to the front.
    uint8_t cbFrontLow = cbFrontCard;
    uint8_t cbFrontHigh = cbFrontCard;
    if (cbFrontCard >= 0x41 && cbFrontCard <= 0x44) {
        cbFrontLow = 0x41;
        cbFrontHigh = 0x44;
    } else if (cbFrontCard >= 0x45 && cbFrontCard <= 0x48) {
        cbFrontLow = 0x45;
        cbFrontHigh = 0x48;
    }

    // Gathers the front group at the start. The swap may shuffle the other tiles, which does no
    // harm because they are sorted afterwards.
    uint8_t cbFrontCount = 0;
    for (uint8_t i = 0; i < cbCardCount; ++i) {
        uint8_t cbCard = cbCardData[i];
        if ((cbCard >= cbFrontLow && cbCard <= cbFrontHigh) || cbCard == kFrontMarkCard) {
            std::swap(cbCardData[i], cbCardData[cbFrontCount++]);
        }
    }

    // The substitute sorts where the front tile would. Only equal tiles
    // compare equal, so a stable insertion sort gives the same order as
    // repeated bubble passes.
    auto sortKey = [&](uint8_t cbCard) { return cbCard == cbSubstituteCard ? cbFrontCard : cbCard; };
    // Sorts only behind the front group, whose order must survive; the bound on j keeps tiles from
    // moving into it. With front tile 0x15 and substitute 0x35, the list 0x16, 0x35, 0x14, 0x15
    // becomes 0x15, 0x14, 0x35, 0x16: the substitute is compared as 0x15 but keeps its own value.
    for (uint8_t i = cbFrontCount + 1; i < cbCardCount; ++i) {
        uint8_t cbCard = cbCardData[i];
        uint8_t cbKey = sortKey(cbCard);
        uint8_t j = i;
        while (j > cbFrontCount && sortKey(cbCardData[j - 1]) > cbKey) {
            cbCardData[j] = cbCardData[j - 1];
            --j;
        }
        cbCardData[j] = cbCard;
    }
    return true;
}

// --- Offers ---

uint8_t CGameLogic::EstimatePengCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const {
    uint8_t cbIndex = SwitchToCardIndex(cbCurrentCard);
    if (cbIndex >= kMaxIndex || isMagicIndex(cbIndex)) {
        return 0;
    }
    // The table must not include the offered tile, which would otherwise count towards its own
    // pair. A hand with three copies gets this offer as well as the one from EstimateGangCard.
    return cbCardIndex[cbIndex] >= 2 ? ActionPeng : 0;
}

uint8_t CGameLogic::EstimateGangCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const {
    uint8_t cbIndex = SwitchToCardIndex(cbCurrentCard);
    if (cbIndex >= kMaxIndex || isMagicIndex(cbIndex)) {
        return 0;
    }
    // Three in the hand plus the offered tile make the quad. Four already in the hand are left to
    // AnalyseGangCard.
    return cbCardIndex[cbIndex] == 3 ? ActionGang : 0;
}

uint8_t CGameLogic::EstimateEatCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const {
    // Honours and flowers form no runs, and everything from 0x31 up, including 0x99, stops here.
    // What remains has an index below 27, so the run arithmetic below stays inside the three
    // suits.
    if (cbCurrentCard >= 0x31 || !IsValidCard(cbCurrentCard)) {
        return 0;
    }
    uint8_t cbCurrentIndex = SwitchToCardIndex(cbCurrentCard);
    if (isMagicIndex(cbCurrentIndex)) {
        return 0;
    }
    static constexpr uint8_t kChiKinds[3] = {ActionChiLeft, ActionChiCenter, ActionChiRight};
    int nFace = cbCurrentIndex % 9;
    uint8_t cbAction = 0;
    // nOffset is the place of the offered tile in the run, 0 for the lowest, and also picks the
    // matching flag. For 0x12 (face 1 counted from 0), offset 0 needs 0x13 and 0x14, offset 1
    // needs 0x11 and 0x13, and offset 2 would start at -1 and is skipped.
    for (int nOffset = 0; nOffset < 3; ++nOffset) {
        int nFirstFace = nFace - nOffset;
        // A run starting above face 6 would continue into the next suit's indexes, for example 8
        // and 9 of one suit with 1 of the next.
        if (nFirstFace < 0 || nFirstFace > 6) {
            continue;
        }
        uint8_t cbFirst = static_cast<uint8_t>(cbCurrentIndex - nOffset);
        bool bHeld = true;
        for (uint8_t cbIndex = cbFirst; cbIndex < cbFirst + 3; ++cbIndex) {
            // The offered tile completes the run, so it need not be in the hand. A magic tile
            // anywhere in the run rules it out, even when it is held.
            if (isMagicIndex(cbIndex) || (cbIndex != cbCurrentIndex && cbCardIndex[cbIndex] == 0)) {
                bHeld = false;
            }
        }
        if (bHeld) {
            cbAction |= kChiKinds[nOffset];
        }
    }
    return cbAction;
}

// A template because the logic record and the wire record are different types that share the two
// field names read here. There is no parameter for a current tile, so a tile just drawn is
// considered only if the table already includes it.
template <class Weave>
uint8_t CGameLogic::analyseGang(const uint8_t cbCardIndex[kMaxIndex], const Weave WeaveItem[],
                                uint8_t cbWeaveCount, tagGangCardResult& GangCardResult) const {
    constexpr uint8_t kResultSize = sizeof(GangCardResult.cbCardData);
    std::memset(&GangCardResult, 0, sizeof(GangCardResult));
    // Both loops stop when the result array is full, so held quads take precedence over extended
    // pengs.
    for (uint8_t i = 0; i < kMaxIndex && GangCardResult.cbCardCount < kResultSize; ++i) {
        if (!isMagicIndex(i) && cbCardIndex[i] == 4) {
            GangCardResult.cbCardData[GangCardResult.cbCardCount++] = SwitchToCardData(i);
        }
    }
    for (uint8_t i = 0; i < cbWeaveCount && GangCardResult.cbCardCount < kResultSize; ++i) {
        if (WeaveItem[i].cbWeaveKind != ActionPeng) {
            continue;
        }
        uint8_t cbIndex = SwitchToCardIndex(WeaveItem[i].cbCenterCard);
        // The peng already uses three copies, so a single one in the hand completes it. The same
        // tile cannot also come from the first loop, which requires a count of 4.
        if (cbIndex < kMaxIndex && cbCardIndex[cbIndex] == 1) {
            GangCardResult.cbCardData[GangCardResult.cbCardCount++] = WeaveItem[i].cbCenterCard;
        }
    }
    return GangCardResult.cbCardCount > 0 ? ActionGang : 0;
}

uint8_t CGameLogic::AnalyseGangCard(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                                    uint8_t cbWeaveCount, tagGangCardResult& GangCardResult) const {
    return analyseGang(cbCardIndex, WeaveItem, cbWeaveCount, GangCardResult);
}

uint8_t CGameLogic::AnalyseGangCard(const uint8_t cbCardIndex[kMaxIndex], const CMD_WeaveItem WeaveItem[],
                                    uint8_t cbWeaveCount, tagGangCardResult& GangCardResult) const {
    return analyseGang(cbCardIndex, WeaveItem, cbWeaveCount, GangCardResult);
}

// --- Ranks ---

uint8_t CGameLogic::GetUserActionRank(uint8_t cbUserAction) const {
    // The tests run from strongest to weakest, so a mask with several offers gets the rank of its
    // best one: peng with gang (0x18) gives 3. ActionTing alone gives 0.
    if (cbUserAction & ActionHu) {
        return 4;
    }
    if (cbUserAction & ActionGang) {
        return 3;
    }
    if (cbUserAction & ActionPeng) {
        return 2;
    }
    if (cbUserAction & ActionChiAny) {
        return 1;
    }
    return 0;
}

uint8_t CGameLogic::GetChiHuActionRank(const CChiHuRight& /*ChiHuRight*/) const {
    return 0;
}

// --- Hand shapes ---

bool CGameLogic::IsPengPeng(const tagAnalyseItem* pAnalyseItem) const {
    if (pAnalyseItem == nullptr) {
        return false;
    }
    for (uint8_t cbKind : pAnalyseItem->cbWeaveKind) {
        // Only the chi bits disqualify, so gangs pass just as pengs do.
        if (cbKind & ActionChiAny) {
            return false;
        }
    }
    return true;
}

bool CGameLogic::IsDaiYao(const tagAnalyseItem* pAnalyseItem) const {
    if (pAnalyseItem == nullptr || !isTerminal(pAnalyseItem->cbCardEye)) {
        return false;
    }
    for (uint8_t i = 0; i < 4; ++i) {
        if (pAnalyseItem->cbWeaveKind[i] & ActionChiAny) {
            // A run's centre may be its inner tile, so all three are looked at: 1, 2, 3 made on
            // the 2 still qualifies through its 1. The other weaves consist of equal tiles, and
            // their centre is enough.
            const uint8_t* cbRun = pAnalyseItem->cbCardData[i];
            if (!isTerminal(cbRun[0]) && !isTerminal(cbRun[1]) && !isTerminal(cbRun[2])) {
                return false;
            }
        } else if (!isTerminal(pAnalyseItem->cbCenterCard[i])) {
            return false;
        }
    }
    return true;
}

bool CGameLogic::IsJiangDui(const tagAnalyseItem* pAnalyseItem) const {
    // IsPengPeng comes first because it also rejects null, before the eye is read. With runs
    // excluded, each centre speaks for its whole weave in the loop below.
    if (!IsPengPeng(pAnalyseItem) || !isJiangFace(pAnalyseItem->cbCardEye)) {
        return false;
    }
    for (uint8_t cbCenter : pAnalyseItem->cbCenterCard) {
        if (!isJiangFace(cbCenter)) {
            return false;
        }
    }
    return true;
}

bool CGameLogic::IsQingYiSe(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                            uint8_t cbItemCount, uint8_t cbCurrentCard) const {
    // Lies outside the range of a byte, so it cannot be confused with a real colour; circles have
    // colour 0, which rules out 0 as the marker.
    constexpr unsigned kNoColor = 0x100;
    unsigned nColor = kNoColor;
    for (uint8_t i = 0; i < kMaxIndex; ++i) {
        // Held magic tiles can stand for another colour, so they neither set the colour nor break
        // it.
        if (isMagicIndex(i) || cbCardIndex[i] == 0) {
            continue;
        }
        unsigned nHeldColor = SwitchToCardData(i) & kMaskColor;
        if (nColor != kNoColor && nHeldColor != nColor) {
            return false;
        }
        nColor = nHeldColor;
    }
    // Reached with no held tile except magic ones. The first weave then decides the colour, and
    // the loop at the end compares the other weaves with it.
    if (nColor == kNoColor) {
        nColor = (cbItemCount > 0 ? WeaveItem[0].cbCenterCard : cbCurrentCard) & kMaskColor;
    }
    if ((cbCurrentCard & kMaskColor) != nColor && !IsMagicCard(cbCurrentCard)) {
        return false;
    }
    for (uint8_t i = 0; i < cbItemCount; ++i) {
        if ((WeaveItem[i].cbCenterCard & kMaskColor) != nColor) {
            return false;
        }
    }
    return true;
}

bool CGameLogic::IsQiXiaoDui(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem /*WeaveItem*/[],
                             uint8_t cbItemCount, uint8_t cbCurrentCard) const {
    if (cbItemCount != 0) {
        return false;
    }
    // Works on a copy, so the winning tile can be added without changing the caller's table. A
    // winning tile that is itself magic raises the magic count used below.
    uint8_t cbCounts[kMaxIndex];
    std::memcpy(cbCounts, cbCardIndex, kMaxIndex);
    uint8_t cbCurrentIndex = SwitchToCardIndex(cbCurrentCard);
    if (cbCurrentIndex < kMaxIndex) {
        ++cbCounts[cbCurrentIndex];
    }
    // A quad has an even count, so it passes as two pairs.
    int nOddCount = 0;
    for (uint8_t i = 0; i < kMaxIndex; ++i) {
        if (!isMagicIndex(i) && (cbCounts[i] & 1) != 0) {
            ++nOddCount;
        }
    }
    if (m_cbMagicIndex >= kMaxIndex) {
        return nOddCount == 0;
    }
    // Each odd count needs one magic tile to complete its pair: five pairs, two single tiles and
    // two magic tiles pass with 2 <= 2. In a 14-tile hand the magic tiles left over are always
    // even in number, so they pair among themselves. The total is not checked here.
    return nOddCount <= cbCounts[m_cbMagicIndex];
}

bool CGameLogic::IsHuaZhu(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                          uint8_t cbItemCount) const {
    bool bSuit[3] = {};
    // Indexes 0 to 26 are the three suits, nine each, so i / 9 is the suit; honours and flowers
    // play no part. A held magic tile counts for the suit of its own index.
    for (uint8_t i = 0; i < 27; ++i) {
        if (cbCardIndex[i] != 0) {
            bSuit[i / 9] = true;
        }
    }
    for (uint8_t i = 0; i < cbItemCount; ++i) {
        uint8_t cbColor = WeaveItem[i].cbCenterCard >> 4;
        // Keeps weaves of honours or flowers from writing past the three flags.
        if (cbColor < 3) {
            bSuit[cbColor] = true;
        }
    }
    return bSuit[0] && bSuit[1] && bSuit[2];
}

}  // namespace OZMJ
