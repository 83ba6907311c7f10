#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/game/GameOptions.h"
#include "devserver/logon/GameServerDirectory.h"

// The options of mahjong-devserver, parsed from argv. Ports left unset come
// from the deployment file; --ephemeral lets the system choose them.
namespace devserver {

struct Options {
    bool help = false;
    std::string dataDir;
    std::string configPath;
    std::string host = "127.0.0.1";
    std::optional<int> logonPort;
    std::optional<int> httpPort;
    bool ephemeral = false;
    double idleTimeout = 30;  // seconds
    double keepAliveAfter = 10;
    double tokenLifetime = 7200;
    long long initialCards = 10;
    int memberOrder = 1;
    long long maxConnections = 2000;  // TCP connections, all listeners together
    long long maxPerAddress = 64;     // TCP connections from one IPv4 address
    std::vector<std::pair<std::string, std::string>> notices;  // key, UTF-8 text
    std::vector<ListedGameServer> gameServers;
    game::GameOptions game;
};

// False with a message in `error` for an unknown option or a bad value.
bool parseCommandLine(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace devserver
