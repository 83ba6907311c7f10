// The one test that links client code into the dev server's: the client's
// deal and the server's wall order the 108 suit tiles alike from one
// generator state, so a seeded server deals what the client's own deal
// procedure would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "devserver/mahjong/Wall.h"
#include "mahjong/CGameLogic.h"

using namespace devserver::mahjong;

namespace {

void setClientGenerator(uint64_t state) {
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
}

TEST(ClientDealCheckTest, ClientDealAndServerWallOrderTheSuitTilesAlike) {
    OZMJ::CGameLogic logic;
    for (uint64_t state :
         {uint64_t{0x330E}, uint64_t{0x123456789ABC}, uint64_t{0xFFFFFFFFFFFF}, uint64_t{42}}) {
        setClientGenerator(state);
        uint8_t dealt[108] = {};
        ASSERT_TRUE(logic.RandCardData(dealt, 108));
        Rand48 random(state);
        Wall wall(random);
        std::vector<Tile> suits;
        std::copy_if(wall.tiles().begin(), wall.tiles().end(), std::back_inserter(suits), isSuit);
        EXPECT_EQ(suits, std::vector<Tile>(dealt, dealt + 108)) << "state " << state;
    }
}

}  // namespace
