/*
 * Shuffles a full set of tiles into a wall and takes tiles from both ends of it. Suits and the
 * other tiles are shuffled as separate groups, then merged by further draws from the same
 * generator, so the order of these calls decides the result. What is left lies between m_uFront,
 * which draw() moves up, and m_uBack, which turnMagic() moves down.
 */
#include "devserver/mahjong/Wall.h"

namespace devserver::mahjong {

std::vector<Tile> Wall::deal(std::vector<Tile> deck, Rand48& random) {
    size_t count = deck.size();
    std::vector<Tile> out(count);
    for (size_t i = 0; i < count; ++i) {
        size_t p = random.below(static_cast<uint32_t>(count - i));
        out[i] = deck[p];
        // The last unpicked tile fills the gap, so the first count − i − 1 places hold what is
        // still to be dealt.
        deck[p] = deck[count - i - 1];
    }
    return out;
}

std::vector<Tile> Wall::dealSuitTiles(Rand48& random) {
    std::vector<Tile> deck;
    for (int colour = 0; colour < 3; ++colour) {
        for (int round = 0; round < 4; ++round) {
            for (int face = 1; face <= 9; ++face) {
                deck.push_back(static_cast<Tile>(colour << 4 | face));
            }
        }
    }
    return deal(std::move(deck), random);
}

Wall::Wall(Rand48& random) {
    std::vector<Tile> suits = dealSuitTiles(random);
    std::vector<Tile> others;
    for (int round = 0; round < 4; ++round) {
        for (int face = 1; face <= 7; ++face) {
            others.push_back(static_cast<Tile>(0x30 | face));
        }
    }
    for (int face = 1; face <= 8; ++face) {
        others.push_back(static_cast<Tile>(0x40 | face));
    }
    others = deal(std::move(others), random);
    size_t s = 0;
    size_t o = 0;
    while (s < suits.size() || o < others.size()) {
        size_t left = (suits.size() - s) + (others.size() - o);
        // At the start a suit tile is next if the draw from 144 is below 108. Once one group is
        // used up, the test can only choose the other.
        bool suit = random.below(static_cast<uint32_t>(left)) < suits.size() - s;
        m_kTiles.push_back(suit ? suits[s++] : others[o++]);
    }
    m_uBack = m_kTiles.size();
}

Tile Wall::draw() {
    if (drawable() == 0) {
        return 0;
    }
    return m_kTiles[m_uFront++];
}

Tile Wall::turnMagic() {
    for (size_t i = m_uBack; i > m_uFront; --i) {
        Tile tile = m_kTiles[i - 1];
        if (!isFlower(tile)) {
            m_kTiles.erase(m_kTiles.begin() + static_cast<std::ptrdiff_t>(i - 1));
            // erase() shortened the vector by one, so the end index has to follow it.
            --m_uBack;
            return tile;
        }
    }
    return 0;
}

std::array<Tile, 4> Wall::peekEnd() const {
    std::array<Tile, 4> end{};
    for (size_t k = 0; k < end.size() && m_uBack > m_uFront + k; ++k) {
        end[k] = m_kTiles[m_uBack - 1 - k];
    }
    return end;
}

}  // namespace devserver::mahjong
