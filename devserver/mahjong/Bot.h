#pragma once

#include <cstdint>

#include "devserver/mahjong/MahjongHand.h"

// The moves of a computer player: always win, take every gang and peng,
// take a chi only with tiles that belong to nothing else, and discard the
// tile that helps the hand least (isolated honours first, then loose
// terminals), keeping pairs, runs and the magic tile.
namespace devserver::mahjong {

struct BotMove {
    enum Kind { None, Discard, Operate } kind = None;
    uint8_t code = 0;
    Tile tile = 0;
};

class Bot {
public:
    // The move for `chair` when the hand waits for it; None otherwise.
    static BotMove choose(const MahjongHand& hand, int chair);
    // The tile to let go from these held tiles.
    static Tile discardOf(const CountTable& held, Tile magic);

private:
    static int keepValue(const CountTable& held, int index);
};

}  // namespace devserver::mahjong
