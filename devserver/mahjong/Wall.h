#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "devserver/mahjong/Rand48.h"
#include "devserver/mahjong/Tiles.h"

// The 144 tiles of one hand (108 suit tiles, 28 honours, 8 flowers) in the
// order they are drawn. The suit tiles are dealt by the table's own deal
// procedure, so their order is what the client's deal gives from the same
// generator state; honours and flowers are dealt alike and mixed in without
// changing the order of either group. Tiles are drawn from the front; the
// last kKeptBack tiles are never drawn, which keeps a hand's draw and
// discard logs within their 100 entries, and the flying-fly bonus turns
// tiles from that end.
namespace devserver::mahjong {

inline constexpr size_t kWallSize = 144;
inline constexpr size_t kSuitTiles = 108;
inline constexpr size_t kKeptBack = 16;

class Wall {
public:
    // The 108 suit tiles in the order the deal procedure gives (the client's
    // deck: circles 1-9 four times, then characters, then bamboos).
    static std::vector<Tile> dealSuitTiles(Rand48& random);
    // The procedure itself on any deck: out[i] = copy[p], p = random mod (n − i).
    static std::vector<Tile> deal(std::vector<Tile> deck, Rand48& random);

    explicit Wall(Rand48& random);
    // For tests: a wall in a given order.
    explicit Wall(std::vector<Tile> tiles) : m_kTiles(std::move(tiles)), m_uBack(m_kTiles.size()) {}

    // Tiles that may still be drawn (the kept-back tail excluded).
    size_t drawable() const { return m_uBack - m_uFront > kKeptBack ? m_uBack - m_uFront - kKeptBack : 0; }
    // The next tile; 0 when nothing is drawable.
    Tile draw();
    // Takes the last tile that is not a flower out of the wall (the magic tile).
    Tile turnMagic();
    // Every tile still in the wall, the tail included.
    size_t remaining() const { return m_uBack - m_uFront; }
    // The four tiles at the far end, left in place (0 where the wall has none).
    std::array<Tile, 4> peekEnd() const;
    const std::vector<Tile>& tiles() const { return m_kTiles; }

private:
    std::vector<Tile> m_kTiles;
    size_t m_uFront = 0;
    size_t m_uBack = 0;
};

}  // namespace devserver::mahjong
