#pragma once

#include <cstdint>

#include "mahjong/CChiHuRight.h"
#include "mahjong/CMD_Game.h"
#include "mahjong/LogicRecords.h"
#include "mahjong/TileValue.h"
#include "ui/GxSingleton.h"

// The client's mahjong rules: tile encoding and count tables, the deck and
// dealing, hand sorting, tile removal, the offers a tile makes (chi, peng,
// gang), action ranks and the hand-shape tests. Everything works on fixed
// arrays of at most kMaxIndex entries and allocates nothing; the table calls
// it on every hand change.
//
// Lists are tile values with a count; tables are kMaxIndex counts indexed by
// SwitchToCardIndex. A tile that has no index (0, 0x99, 255, faces outside
// 1-9) is never counted, looked up or offered.
//
// The magic index starts as kMaxIndex (no magic tile), which makes every
// magic test false; SetMagicIndex configures one.
//
// The table reaches one instance through GxSingleton<CGameLogic>::Instance();
// constructing an instance registers it, destroying it clears the registration.
namespace OZMJ {

class CGameLogic : public GxSingleton<CGameLogic> {
public:
    CGameLogic() = default;

    // The deck, in dealing order: circles 1-9 four times over, then the
    // characters, then the bamboos.
    static constexpr uint8_t m_cbCardDataArray[kDeckCount] = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
        0x08, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05,
        0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x11, 0x12, 0x13,
        0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x11,
        0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
        0x29, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
        0x27, 0x28, 0x29, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
    };

    uint8_t GetMagicIndex() const { return m_cbMagicIndex; }
    // Accepts an index below kMaxIndex, or kMaxIndex for none.
    bool SetMagicIndex(uint8_t cbMagicIndex);

    // --- Encoding ---

    // face - 1 + colour * 9; kMaxIndex for a value with no index (face 0 or
    // above 9, or an index past the table).
    uint8_t SwitchToCardIndex(uint8_t cbCardData) const;
    // (index / 9) << 4 | (index % 9 + 1); 0 for kMaxIndex and above.
    uint8_t SwitchToCardData(uint8_t cbCardIndex) const;
    uint8_t GetCardColor(uint8_t cbCardData) const { return (cbCardData >> 4) + 1; }
    uint8_t GetCardValue(uint8_t cbCardData) const { return cbCardData & kMaskValue; }
    // Suits 1-9, honours 1-7, flowers 1-8.
    bool IsValidCard(uint8_t cbCardData) const;
    bool IsMagicCard(uint8_t cbCardData) const;

    // --- Lists and tables ---

    // Zeroes the table and counts every tile that has an index; returns how
    // many were counted.
    uint8_t SwitchToCardIndex(const uint8_t cbCardData[], uint8_t cbCardCount,
                              uint8_t cbCardIndex[kMaxIndex]) const;
    // Writes the magic tiles first, then every other index ascending, each as
    // often as counted; returns the number written. Writes nothing and
    // returns 0 when the table holds more than cbMaxCount tiles.
    uint8_t SwitchToCardData(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCardData[],
                             uint8_t cbMaxCount) const;
    int GetCardCount(const uint8_t cbCardIndex[kMaxIndex]) const;
    // The tiles of a weave, centre first; 3 or 4, 0 for a kind that is no weave.
    uint8_t GetWeaveCard(uint8_t cbWeaveKind, uint8_t cbCenterCard, uint8_t cbCardBuffer[4]) const;

    // --- Removal ---

    // Takes one tile out of the table; false when it holds none.
    bool RemoveCard(uint8_t cbCardIndex[kMaxIndex], uint8_t cbRemoveCard) const;
    // Takes every tile out, or none of them (false) when one is missing.
    bool RemoveCard(uint8_t cbCardIndex[kMaxIndex], const uint8_t cbRemoveCard[],
                    uint8_t cbRemoveCount) const;
    // Removes the first copy of each tile and packs the rest to the front in
    // order, blanking the freed slots; false and the list unchanged when one
    // is missing or the list holds more than kMaxHandCount.
    bool RemoveValueCard(uint8_t cbCardData[], uint8_t cbCardCount, const uint8_t cbRemoveCard[],
                         uint8_t cbRemoveCount) const;
    bool RemoveValueCardOne(uint8_t cbCardData[], uint8_t cbCardCount, uint8_t cbRemoveCard) const;
    // Removes every copy, packing and blanking as above; returns the new count.
    uint8_t RemoveValueCardAll(uint8_t cbCardData[], uint8_t cbCardCount, uint8_t cbRemoveCard) const;

    // Deals cbMaxCount tiles from a shuffled copy of the deck, drawing with
    // lrand48 (seed it with srand48). False, nothing written, above kDeckCount.
    bool RandCardData(uint8_t cbCardData[], uint8_t cbMaxCount) const;

    // --- Sorting ---

    // Puts the front group first (the front tile, or its whole flower group
    // of four, and every 0x99) in the order met, then the rest ascending, a
    // substitute tile taking the front tile's place. The chair is not used.
    // False and unchanged unless the count is 1 to kMaxHandCount.
    bool SortCardList(uint8_t cbCardData[], uint8_t cbCardCount, uint8_t cbFrontCard, uint16_t wChairID,
                      uint8_t cbSubstituteCard) const;

    // --- Offers (0 for the magic tile) ---

    // ActionPeng when the hand holds two or more of the tile.
    uint8_t EstimatePengCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const;
    // ActionGang when the hand holds exactly three.
    uint8_t EstimateGangCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const;
    // The chi flags of every run, within the tile's suit and free of the
    // magic tile, whose other two tiles the hand holds.
    uint8_t EstimateEatCard(const uint8_t cbCardIndex[kMaxIndex], uint8_t cbCurrentCard) const;
    // The gangs the hand can declare: held quads in index order, then pengs
    // whose fourth tile is held; at most four. ActionGang when any, else 0.
    uint8_t AnalyseGangCard(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                            uint8_t cbWeaveCount, tagGangCardResult& GangCardResult) const;
    uint8_t AnalyseGangCard(const uint8_t cbCardIndex[kMaxIndex], const CMD_WeaveItem WeaveItem[],
                            uint8_t cbWeaveCount, tagGangCardResult& GangCardResult) const;

    // --- Ranks ---

    // Hu 4, gang 3, peng 2, any chi 1, else 0.
    uint8_t GetUserActionRank(uint8_t cbUserAction) const;
    uint8_t GetChiHuActionRank(const CChiHuRight& ChiHuRight) const;

    // --- Hand shapes ---

    // No weave is a chi. False for null, as are the other two.
    bool IsPengPeng(const tagAnalyseItem* pAnalyseItem) const;
    // The eye and every weave hold a tile of face 1 or 9 (value & 7 == 1).
    bool IsDaiYao(const tagAnalyseItem* pAnalyseItem) const;
    // IsPengPeng with the eye and every centre of face 2, 5 or 8.
    bool IsJiangDui(const tagAnalyseItem* pAnalyseItem) const;
    // One colour over held tiles, the current tile (or magic) and weave
    // centres. With nothing held and no weave the current tile sets it.
    bool IsQingYiSe(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[], uint8_t cbItemCount,
                    uint8_t cbCurrentCard) const;
    // Seven pairs with the current tile; a quad is two pairs; magic tiles
    // fill odd counts. False with any weave.
    bool IsQiXiaoDui(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                     uint8_t cbItemCount, uint8_t cbCurrentCard) const;
    // Held tiles and weave centres together show all three suits.
    bool IsHuaZhu(const uint8_t cbCardIndex[kMaxIndex], const tagWeaveItem WeaveItem[],
                  uint8_t cbItemCount) const;

private:
    template <class Weave>
    uint8_t analyseGang(const uint8_t cbCardIndex[kMaxIndex], const Weave WeaveItem[], uint8_t cbWeaveCount,
                        tagGangCardResult& GangCardResult) const;
    bool isMagicIndex(uint8_t cbIndex) const {
        return m_cbMagicIndex < kMaxIndex && cbIndex == m_cbMagicIndex;
    }

    uint8_t m_cbMagicIndex = kMaxIndex;
};

}  // namespace OZMJ
