#pragma once

#include <cstdint>
#include <string>

// One user a game server knows: a signed-in player (online or dropped while
// seated) or a bot, with the seat and status the tables see.
namespace devserver::game {

class GameConnection;
class PrivateRoom;

struct GameUser {
    uint32_t userId = 0;
    std::string nickname;  // UTF-8
    uint8_t gender = 0;    // as the table reads it: 2 female, 0 male
    uint16_t faceId = 0;
    uint8_t memberOrder = 0;
    std::string headUrl;
    bool bot = false;

    GameConnection* connection = nullptr;  // not owned; null while offline and for bots
    bool gameOption = false;               // the table asked for its game state on this connection
    uint16_t table = 0xFFFF;
    uint16_t chair = 0xFFFF;
    uint8_t status = 1;
    PrivateRoom* room = nullptr;  // not owned
};

}  // namespace devserver::game
