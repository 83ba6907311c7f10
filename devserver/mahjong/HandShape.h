#pragma once

#include <cstdint>

#include "devserver/mahjong/Tiles.h"

// Whether held tiles complete a winning hand, with the magic tile wild: four
// sets (runs or triplets) and a pair, or seven pairs when nothing is melded.
// A white dragon stands for the magic tile's natural face unless the room
// switched that off, so it is counted as that face here.
namespace devserver::mahjong {

struct MagicRule {
    Tile magic = 0;               // 0: no magic tile this hand
    bool whiteSubstitute = true;  // white dragons take the magic tile's face
};

struct WinShape {
    bool wins = false;
    bool sevenPairs = false;
    bool allTriplets = false;  // a decomposition without runs exists
};

class HandShape {
public:
    // `held` counts the concealed tiles, the winning tile included; `melded`
    // is the number of weaves already laid down.
    static WinShape analyse(const CountTable& held, int melded, const MagicRule& rule);
    static bool wins(const CountTable& held, int melded, const MagicRule& rule) {
        return analyse(held, melded, rule).wins;
    }

private:
    static bool sets(uint8_t* counts, int magics, int setsLeft, bool runs);
};

}  // namespace devserver::mahjong
