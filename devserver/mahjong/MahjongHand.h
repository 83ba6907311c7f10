#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "devserver/mahjong/GameMessages.h"
#include "devserver/mahjong/HandShape.h"
#include "devserver/mahjong/Rand48.h"
#include "devserver/mahjong/Wall.h"

// One hand of mahjong at a four-chair table, from the turned magic tile to
// the game end: the deal with its flower phase, draws with flower and gang
// replacements, discards and the offers they raise, chi, peng, the three
// kinds of gang, the win and the drawn hand, the scores and the draw and
// discard logs the table's replay reads. Every message goes out through
// HandTable, addressed to one chair; what a chair may not see (another
// chair's tiles) it receives as a stand-in. Moves that are not legal now
// return false and change nothing.
namespace devserver::mahjong {

class HandTable {
public:
    virtual ~HandTable() = default;
    virtual void toChair(int chair, uint16_t sub, std::vector<uint8_t> bytes) = 0;
};

struct HandSetup {
    int banker = 0;
    MagicRule rule;                                // rule.magic is chosen by the hand
    std::array<int, kChairs> gangTou{1, 1, 1, 1};  // each chair's payments are multiplied by its value
};

// Win types in the right word of the game end (bit 0 marks the winner).
inline constexpr uint32_t kRightWin = 0x1;
inline constexpr uint32_t kRightSelfDrawn = 0x2;
inline constexpr uint32_t kRightSevenPairs = 0x4;
inline constexpr uint32_t kRightAllTriplets = 0x8;
inline constexpr uint32_t kRightOneSuit = 0x10;
inline constexpr uint32_t kRightNoMagic = 0x20;
inline constexpr uint32_t kRightGangDraw = 0x40;

struct HandSeat {
    CountTable held{};
    std::vector<CMD_WeaveItem> weaves;
    std::vector<Tile> pond;  // discards still lying in front of the chair
    std::vector<Tile> flowers;
};

struct HandResult {
    bool drawn = false;  // the wall ran down to its kept-back tail
    int winner = -1;
    int provider = -1;
    std::array<uint32_t, kChairs> rights{};
    std::array<int64_t, kChairs> scores{};  // zero-sum
    int winnerFlowers = 0;
    CMD_S_GameEnd end{};
    CMD_S_GameEndInfo info{};
    CMD_S_GameEndInfoEx infoEx{};
};

enum class HandPhase { Dealing, Discard, Claims, Ended };

class MahjongHand {
public:
    // The stand-in other chairs get for a tile they may not see.
    static constexpr Tile kHiddenTile = 0x35;

    MahjongHand(Rand48& random, const HandSetup& setup, HandTable& table);
    // With a wall in a chosen order (tests).
    MahjongHand(Rand48& random, const HandSetup& setup, HandTable& table, Wall wall);

    // Turns the magic tile, deals, replaces the flowers and gives the banker its 14th tile.
    void start();
    bool discard(int chair, Tile tile);
    // An answer to an offer: hu, gang (with its tile), peng, a chi flag or 0 to pass.
    bool operate(int chair, uint8_t code, Tile tile);

    HandPhase phase() const { return m_ePhase; }
    int currentChair() const { return m_nCurrent; }
    // What the chair may do now: its own draw's offers while it is to discard,
    // or the offer on the last discard while that one is not answered yet.
    uint8_t offerTo(int chair) const;
    // The tile of the chair's offer: the discard, or its first gang tile.
    Tile offerTile(int chair) const;
    // The chair is the one every other move waits for.
    bool mustAct(int chair) const;
    Tile lastDrawn(int chair) const { return m_aLastDrawn[chair]; }
    const HandSeat& seat(int chair) const { return m_aSeats[chair]; }
    Tile magic() const { return m_kRule.magic; }
    const MagicRule& rule() const { return m_kRule; }
    int banker() const { return m_nBanker; }
    size_t wallLeft() const { return m_kWall.drawable(); }
    size_t wallRemaining() const { return m_kWall.remaining(); }
    const HandResult& result() const { return m_kResult; }
    // Every tile of the set, wherever it is now: held, melded, in a pond, set
    // aside as a flower, turned as the magic tile or still in the wall. 144
    // unless a tile was lost or doubled.
    size_t tileCount() const;

    // The reconnection snapshot from `chair`'s view; `totals` are the room's scores so far.
    CMD_S_StatusPlay snapshot(int chair, const std::array<int64_t, kChairs>& totals) const;
    // Gang tiles the held tiles and weaves allow, in index order, then added gangs.
    std::vector<Tile> gangTiles(int chair) const;

private:
    void toAll(uint16_t sub, const std::vector<uint8_t>& bytes);
    void sendDeal();
    void replaceDealtFlowers(int chair);
    // Tells every chair of `chair`'s flowers; the replacements only to itself.
    void sendBuHua(int chair, const std::vector<Tile>& flowers, const std::vector<Tile>& replacements,
                   uint8_t mask, Tile actionTile, uint8_t source);
    void drawFor(int chair, bool afterGang);
    uint8_t selfOffer(int chair) const;
    uint8_t claimOffer(int chair, int discarder, Tile tile) const;
    uint8_t chiOptions(int chair, Tile tile) const;
    bool chiTiles(int chair, uint8_t code, Tile tile, Tile out[2]) const;
    void resolveClaims();
    void gangFromHand(int chair, Tile tile);
    void win(int winner, int provider, Tile tile, bool selfDrawn);
    void endDrawn();
    void finish();
    void pay(int from, int to, int64_t points);
    void logDraw(Tile tile, int chair, uint8_t action, Tile actionTile);
    void markDrawAction(int chair, uint8_t action, Tile tile);
    void sendSendCard(int chair, Tile tile, uint8_t mask, Tile actionTile);

    Rand48& m_rRandom;
    HandTable& m_rTable;
    Wall m_kWall;
    MagicRule m_kRule;
    std::array<int, kChairs> m_aGangTou;
    int m_nBanker;
    HandPhase m_ePhase = HandPhase::Dealing;
    int m_nCurrent = 0;
    std::array<HandSeat, kChairs> m_aSeats;
    std::array<Tile, kChairs> m_aLastDrawn{};
    uint8_t m_cbSelfMask = 0;
    bool m_bAfterGang = false;      // the current chair's tile is a gang's replacement
    bool m_bFlowerRunLast = false;  // the current chair's last draws were flower replacements
    // The discard waiting for answers.
    int m_nDiscarder = -1;
    Tile m_cbDiscard = 0;
    std::array<uint8_t, kChairs> m_aOffers{};
    std::array<uint8_t, kChairs> m_aAnswers{};
    std::array<bool, kChairs> m_aAnswered{};
    size_t m_uDraws = 0;
    size_t m_uDiscards = 0;
    HandResult m_kResult;
};

}  // namespace devserver::mahjong
