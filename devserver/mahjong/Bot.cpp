/*
 * Tests the offered moves in a fixed order and returns the first that fits, scoring tiles only
 * when a discard is due. Win and gang are tested before the discard phase, so they take precedence
 * over letting a tile go.
 */
#include "devserver/mahjong/Bot.h"

namespace devserver::mahjong {

int Bot::keepValue(const CountTable& held, int index) {
    int count = held[index];
    int value = count >= 3 ? 12 : count == 2 ? 8 : 0;
    if (index < 27) {
        int face = index % 9;
        for (int d : {-2, -1, 1, 2}) {
            // The face check stops neighbours at the suit's edge: indexes 8 and 9 are adjacent but
            // belong to different suits. A pair of middle tiles with one direct neighbour scores 8
            // + 4 + 1 = 13.
            int f = face + d;
            if (f >= 0 && f < 9 && held[index + d] > 0) {
                value += (d == -1 || d == 1) ? 4 : 2;
            }
        }
        // Middle faces join more runs than terminals do.
        value += (face == 0 || face == 8) ? 0 : 1;
    }
    return value;
}

Tile Bot::discardOf(const CountTable& held, Tile magic) {
    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < kPlayableKinds; ++i) {
        if (held[i] == 0 || (magic != 0 && i == indexOf(magic))) {
            continue;
        }
        int value = keepValue(held, i);
        if (best < 0 || value < bestValue) {
            best = i;
            bestValue = value;
        }
    }
    if (best < 0) {  // nothing but magic tiles
        for (int i = 0; i < kIndexCount; ++i) {
            if (held[i] > 0) {
                return tileOf(i);
            }
        }
        return 0;
    }
    return tileOf(best);
}

BotMove Bot::choose(const MahjongHand& hand, int chair) {
    if (!hand.mustAct(chair)) {
        return {};
    }
    uint8_t offer = hand.offerTo(chair);
    const HandSeat& seat = hand.seat(chair);
    if (offer & kHu) {
        return {BotMove::Operate, kHu, 0};
    }
    if (offer & kGang) {
        return {BotMove::Operate, kGang, hand.offerTile(chair)};
    }
    if (hand.phase() == HandPhase::Discard) {
        return {BotMove::Discard, 0, discardOf(seat.held, hand.magic())};
    }
    if (offer & kPeng) {
        return {BotMove::Operate, kPeng, 0};
    }
    Tile tile = hand.offerTile(chair);
    for (uint8_t code : {kChiLeft, kChiCenter, kChiRight}) {
        if (!(offer & code)) {
            continue;
        }
        int base = indexOf(tile);
        int first = code == kChiLeft ? 1 : code == kChiCenter ? -1 : -2;
        int second = code == kChiLeft ? 2 : code == kChiCenter ? 1 : -1;
        // Offered face index 4 as kChiCenter, this wants exactly one each of 3 and 5 and no 4 in
        // hand.
        bool loose = isSuit(tile) && seat.held[base + first] == 1 && seat.held[base + second] == 1 &&
                     seat.held[base] == 0;
        if (loose) {
            return {BotMove::Operate, code, 0};
        }
    }
    // Code 0 declines the offer; None would mean the hand is not waiting for this chair.
    return {BotMove::Operate, 0, 0};
}

}  // namespace devserver::mahjong
