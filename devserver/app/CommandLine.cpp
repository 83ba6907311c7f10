/*
 * Turns argv into an Options and holds the help text. parseCommandLine() sets the default paths,
 * then walks the arguments once and hands values to small checkers, which return a bool and write
 * the result through a reference. Failed checks share one exit that names the option and the
 * value. The numeric checkers insist that the whole text is consumed, so trailing characters are
 * refused.
 */
#include "devserver/app/CommandLine.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace devserver {
namespace {

// from_chars takes no leading space or plus sign and ignores the locale. "80x" reads 80 but fails
// the pointer check; empty or overflowing text gives an error code. Both range ends are inclusive.
// `out` can hold an out-of-range value after a false result, so the result must be checked first.
bool number(const std::string& text, long long low, long long high, long long& out) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= low && out <= high;
}

// strtod stops at the first character it cannot use, so `end` has to reach the end of the text.
// NaN fails the comparisons and infinity fails the upper bound. Zero is refused here, unlike in
// delay().
bool seconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && out > 0 && out < 1e7;
}

// Seconds, 0 allowed, as milliseconds.
bool delay(const std::string& text, std::chrono::milliseconds& out) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Written as !(value >= 0) so that NaN is refused as well; value < 0 would let it through to
    // the integer cast.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0) || value >= 1e7) {
        return false;
    }
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.8 gives 800.5 and becomes
    // 800, while 0.0004 gives 0.9 and becomes 0.
    out = std::chrono::milliseconds(static_cast<long long>(value * 1000 + 0.5));
    return true;
}

// "ID=HOST:PORT"
bool gameServer(const std::string& text, ListedGameServer& out) {
    size_t equals = text.find('=');
    size_t colon = text.rfind(':');
    long long id = 0;
    long long port = 0;
    if (equals == std::string::npos || colon == std::string::npos || colon < equals ||
        !number(text.substr(0, equals), 1, 89, id) || !number(text.substr(colon + 1), 1, 65535, port)) {
        return false;
    }
    out.serverId = static_cast<uint16_t>(id);
    out.address = text.substr(equals + 1, colon - equals - 1);
    out.port = static_cast<uint16_t>(port);
    out.name = "房卡场 " + std::to_string(id);
    in_addr parsed{};
    // inet_pton wants a dotted IPv4 address, so a host name or an empty address fails here, after
    // `out` has already been filled.
    return inet_pton(AF_INET, out.address.c_str(), &parsed) == 1;
}

// An empty XDG_DATA_HOME counts as unset. Without HOME the path is relative to the working
// directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/mahjong-devserver";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/mahjong-devserver";
}

}  // namespace

// The defaults quoted in this text are not derived from Options or GameOptions, so a changed
// default has to be changed here too.
const char* usageText() {
    return R"(Usage: mahjong-devserver [OPTION]...

The local stand-in for the game's production servers: the logon server (TCP)
and the HTTP services (configuration files, WeChat OAuth stand-in, head
images). Prints one JSON line with the addresses it listens on to stdout,
logs every request to stderr (never a token or password) and stops cleanly
on SIGINT or SIGTERM. State is kept in DIR/devserver.sqlite.

  --data-dir DIR          state directory (default $XDG_DATA_HOME/mahjong-devserver)
  --config FILE           deployment settings file (default: the repository's
                          config/deployment.ini)
  --host ADDR             IPv4 address to listen on and to hand out (default 127.0.0.1;
                          0.0.0.0 listens on all and hands out logon_server.address)
  --logon-port N          logon server port (default: logon_server.port of the file)
  --http-port N           HTTP port (default: the port of config_server.address)
  --ephemeral             let the system choose both ports (tests)
  --idle-timeout S        drop a connection silent this long in mid-packet, before
                          its first packet or after an unanswered keep-alive (default 30)
  --keepalive S           send a keep-alive after this long without traffic (default 10)
  --max-connections N     TCP connections at once, all listeners together (default 2000;
                          lowered to fit the process's descriptor limit)
  --max-per-address N     TCP connections at once from one address (default 64)
  --token-lifetime S      validity of OAuth access tokens in seconds (default 7200)
  --initial-cards N       room cards of a new account (default 10)
  --member-order N        member order of a new account, 0 to 4 (default 1;
                          0 hides the room-card transfer)
  --notice KEY=TEXT       store a notice text (UTF-8) under KEY; repeatable. "Gonggao1",
                          "Gonggao2", ... are the chained pages ("NEXT|line|line"),
                          "GongGao.txt" the configuration server's notice
  --game-server ID=HOST:PORT
                          list a game server (id 1..89 hosts rooms (ID+10)*10000 ...);
                          repeatable
  --game-servers N        run N game servers, ids 1..N, on ports the system chooses
                          (default 1; 0 for none)
  --game-keepalive S      keep-alive period of game connections (default 5)
  --bot-delay S           bots take a room's empty chairs this long after it opens (default 2)
  --bot-think S           a bot's pause before each move (default 0.8)
  --turn-timeout S        a player's turn, offer or ready ends after this long: the
                          drawn tile goes out, offers are passed (default 20; 0 waits)
  --vote-timeout S        a silent chair agrees to a dismissal after this long (default 30)
  --seed N                deal from this seed: the same seed repeats deals, magic
                          tiles and bot choices (default: random)
  --help                  print this text and exit
)";
}

// For a repeated option the last value wins, except that --notice and --game-server append. After
// a false result `options` may be partly filled.
bool parseCommandLine(int argc, char** argv, Options& options, std::string& error) {
    options.dataDir = defaultDataDir();
    options.configPath = MAHJONG_SOURCE_DIR "/config/deployment.ini";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // Parsing ends at once: mistakes after --help go unnoticed, while mistakes before it
            // are still reported.
            options.help = true;
            return true;
        }
        if (option == "--ephemeral") {
            options.ephemeral = true;
            continue;
        }
        // The options below all take a value, so an unknown option in last place ends up here too;
        // hence the two-sided message.
        if (i + 1 >= argc) {
            error = "unknown option or missing value: " + option;
            return false;
        }
        // The next argument is taken as the value even when it looks like an option itself.
        std::string value = argv[++i];
        long long n = 0;
        bool ok = true;
        if (option == "--data-dir") {
            options.dataDir = value;
        } else if (option == "--config") {
            options.configPath = value;
        } else if (option == "--host") {
            in_addr parsed{};
            ok = inet_pton(AF_INET, value.c_str(), &parsed) == 1;
            options.host = value;
        } else if (option == "--logon-port" || option == "--http-port") {
            // Port 0 is accepted. The value is stored even when the check fails, which has no
            // effect because the shared !ok exit then ends parsing.
            ok = number(value, 0, 65535, n);
            (option == "--logon-port" ? options.logonPort : options.httpPort) = static_cast<int>(n);
        } else if (option == "--idle-timeout") {
            ok = seconds(value, options.idleTimeout);
        } else if (option == "--keepalive") {
            ok = seconds(value, options.keepAliveAfter);
        } else if (option == "--token-lifetime") {
            ok = seconds(value, options.tokenLifetime);
        } else if (option == "--max-connections") {
            ok = number(value, 1, 1000000, options.maxConnections);
        } else if (option == "--max-per-address") {
            ok = number(value, 1, 1000000, options.maxPerAddress);
        } else if (option == "--initial-cards") {
            ok = number(value, 0, 1000000000, options.initialCards);
        } else if (option == "--member-order") {
            ok = number(value, 0, 4, n);
            options.memberOrder = static_cast<int>(n);
        } else if (option == "--notice") {
            size_t equals = value.find('=');
            // The key must be 1 to 32 bytes long. Only the first '=' splits, so the text may
            // contain more of them or be empty.
            ok = equals != std::string::npos && equals > 0 && equals <= 32;
            if (ok) {
                options.notices.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            }
        } else if (option == "--game-server") {
            ListedGameServer server;
            ok = gameServer(value, server);
            options.gameServers.push_back(server);
        } else if (option == "--game-servers") {
            ok = number(value, 0, 89, n);
            options.game.serverCount = static_cast<int>(n);
        } else if (option == "--game-keepalive") {
            // delay() accepts 0 and rounds anything under half a millisecond to 0, so the rounded
            // count is tested. With a zero period GameConnection::keepAlive() would rearm itself
            // without pause.
            ok = delay(value, options.game.keepAlive) && options.game.keepAlive.count() > 0;
        } else if (option == "--bot-delay") {
            ok = delay(value, options.game.botDelay);
        } else if (option == "--bot-think") {
            ok = delay(value, options.game.botThink);
        } else if (option == "--turn-timeout") {
            ok = delay(value, options.game.turnTimeout);
        } else if (option == "--vote-timeout") {
            ok = delay(value, options.game.voteTimeout);
        } else if (option == "--seed") {
            // The upper bound is the largest uint32_t, so the cast below loses nothing.
            ok = number(value, 0, 0xFFFFFFFFLL, n);
            options.game.seed = static_cast<uint32_t>(n);
        } else {
            error = "unknown option: " + option;
            return false;
        }
        if (!ok) {
            error = "bad value for " + option + ": '" + value + "'";
            return false;
        }
    }
    return true;
}

}  // namespace devserver
