/*
 * Decides whether a tile count forms a winning hand by searching the possible splits, with magic
 * tiles spent wherever natural ones fall short. analyse takes the magic tiles out of a private
 * copy of the counts, tries kinds as the pair and lets the recursive sets divide the rest into
 * triplets and runs. All steps share that one array and put back what they removed, so a failed
 * branch leaves no trace for the next.
 */
#include "devserver/mahjong/HandShape.h"

#include <algorithm>

namespace devserver::mahjong {

WinShape HandShape::analyse(const CountTable& held, int melded, const MagicRule& rule) {
    uint8_t counts[kPlayableKinds] = {};
    int magics = 0;
    int total = 0;
    for (int i = 0; i < kPlayableKinds; ++i) {
        counts[i] = held[i];
        total += held[i];
    }
    for (int i = kPlayableKinds; i < kIndexCount; ++i) {
        if (held[i] != 0) {
            return {};  // a flower is never part of a hand
        }
    }
    if (rule.magic != 0) {
        int magicIndex = indexOf(rule.magic);
        magics = counts[magicIndex];
        counts[magicIndex] = 0;
        int white = indexOf(kWhiteDragon);
        // White dragons move into the slot the magic tiles have just left, so that slot must be
        // emptied first.
        if (rule.whiteSubstitute && rule.magic != kWhiteDragon) {
            counts[magicIndex] = counts[white];
            counts[white] = 0;
        }
    }
    int setsNeeded = 4 - melded;
    WinShape shape;
    // Magic tiles count here too: with one weave melded, three sets remain and the hand must hold
    // 3 * 3 + 2 = 11 tiles.
    if (total != setsNeeded * 3 + 2) {
        return shape;
    }
    // Each odd count needs one magic tile, and magic tiles left over must pair among themselves: 3
    // odd kinds with 3 magic tiles pass. Four of a kind counts as two pairs.
    if (melded == 0) {
        int odd = 0;
        for (uint8_t c : counts) {
            odd += c % 2;
        }
        shape.sevenPairs = odd <= magics && (magics - odd) % 2 == 0;
    }
    // Triplets alone are tried first, so success in the first pass proves a split without runs.
    for (bool runs : {false, true}) {
        bool found = false;
        for (int eye = 0; eye < kPlayableKinds && !found; ++eye) {
            int use = std::min<int>(counts[eye], 2);
            if (use + magics < 2 || use == 0) {
                continue;
            }
            counts[eye] -= use;
            found = sets(counts, magics - (2 - use), setsNeeded, runs);
            counts[eye] += use;
        }
        // Two magic tiles may make the pair on their own.
        if (!found && magics >= 2) {
            found = sets(counts, magics - 2, setsNeeded, runs);
        }
        if (found) {
            shape.wins = true;
            shape.allTriplets = shape.allTriplets || !runs;
            break;
        }
    }
    shape.wins = shape.wins || shape.sevenPairs;
    return shape;
}

bool HandShape::sets(uint8_t* counts, int magics, int setsLeft, bool runs) {
    int first = 0;
    while (first < kPlayableKinds && counts[first] == 0) {
        ++first;
    }
    if (first == kPlayableKinds) {
        return magics == setsLeft * 3;
    }
    if (setsLeft == 0) {
        return false;
    }
    // Triplet of the first kind, magic tiles filling up.
    int use = std::min<int>(counts[first], 3);
    if (use + magics >= 3) {
        counts[first] -= use;
        bool ok = sets(counts, magics - (3 - use), setsLeft - 1, runs);
        counts[first] += use;
        if (ok) {
            return true;
        }
    }
    // Runs through the first kind (suits only); kinds below it are empty,
    // so magic tiles stand in for them.
    if (runs && first < 27) {
        int suitBase = first / 9 * 9;
        // The bounds keep a run inside its suit: for first = 8, a 9, only low = 6 remains, the run
        // 7-8-9.
        for (int low = std::max(suitBase, first - 2); low <= first && low + 2 < suitBase + 9; ++low) {
            int missing = 0;
            bool taken[3] = {};
            for (int k = 0; k < 3; ++k) {
                taken[k] = counts[low + k] > 0;
                missing += !taken[k];
            }
            if (missing > magics) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                counts[low + k] -= taken[k];
            }
            bool ok = sets(counts, magics - missing, setsLeft - 1, runs);
            for (int k = 0; k < 3; ++k) {
                counts[low + k] += taken[k];
            }
            if (ok) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace devserver::mahjong
