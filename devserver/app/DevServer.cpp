/*
 * Builds the server's parts in the order they depend on each other, binds the ports, starts the
 * threads and later stops them. start() loads the settings and opens the database first, because
 * the stores, the logon service, the game servers and the HTTP service build on them. The logon
 * and game listeners are added before the loop thread exists, so setup does not compete with
 * running handlers. stop() ends the TCP loop before the HTTP service.
 */
#include "devserver/app/DevServer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "devserver/support/DevLog.h"

namespace devserver {
namespace {

// The explicit cast is needed because fractional seconds do not convert implicitly to the clock's
// whole ticks; 0.5 becomes the ticks of 500 ms.
std::chrono::steady_clock::duration secondsOf(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

// The path of `url` when it names the configuration server (this server's HTTP side).
std::optional<std::string> localPath(const std::string& url, const std::string& configServerAddress) {
    // The closing slash makes the address match as a whole: port 80 does not match a URL with port
    // 8080.
    std::string prefix = "http://" + configServerAddress + "/";
    if (url.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    // The cut starts one character before the prefix ends, so the path keeps its leading slash.
    std::string path = url.substr(prefix.size() - 1);
    // Only plain paths: the route is matched as a pattern.
    if (path.find_first_not_of("/._-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
        std::string::npos) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

DevServer::DevServer(Options options) : m_kOptions(std::move(options)) {}

DevServer::~DevServer() {
    stop();
}

bool DevServer::start(std::string& error) {
    if (!loadDeploymentFile(m_kOptions.configPath, m_kDeployment, error)) {
        return false;
    }
    // Creates only the last directory of the path, so a missing parent is an error. An existing
    // directory is accepted and keeps its mode.
    if (mkdir(m_kOptions.dataDir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = m_kOptions.dataDir + ": cannot create the data directory: " + std::strerror(errno);
        return false;
    }
    if (!m_kDatabase.open(m_kOptions.dataDir + "/devserver.sqlite", error)) {
        return false;
    }
    AccountDefaults defaults{m_kOptions.initialCards, static_cast<uint8_t>(m_kOptions.memberOrder)};
    m_pAccounts = std::make_unique<AccountBook>(m_kDatabase, defaults);
    m_pNotices = std::make_unique<NoticeBoard>(m_kDatabase);
    m_pRecords = std::make_unique<RoomRecords>(m_kDatabase);
    m_pPlayers = std::make_unique<WeChatPlayers>(m_kDatabase);
    if (!m_pNotices->seedDefaults()) {
        error = "cannot store the default notices";
        return false;
    }
    // Stored after the defaults, so the command line has the last word on a key.
    for (const auto& [key, text] : m_kOptions.notices) {
        if (!m_pNotices->set(key, text)) {
            error = "cannot store the notice " + key;
            return false;
        }
    }
    for (const ListedGameServer& server : m_kOptions.gameServers) {
        m_kGameServers.add(server);
    }

    OAuthTimes oauthTimes;
    oauthTimes.tokenLifetime = secondsOf(m_kOptions.tokenLifetime);
    m_pOAuth = std::make_unique<OAuthStandIn>(*m_pPlayers, oauthTimes);
    m_pLogon = std::make_unique<LogonService>(
        LogonParts{*m_pAccounts, *m_pNotices, *m_pRecords, m_kGameServers, m_kSeats});

    ConnectionTimes times;
    times.idleLimit = secondsOf(m_kOptions.idleTimeout);
    times.keepAliveAfter = secondsOf(m_kOptions.keepAliveAfter);
    m_pTcp = std::make_unique<TcpServer>(times);
    ConnectionLimits limits;
    limits.maxConnections = static_cast<size_t>(m_kOptions.maxConnections);
    limits.maxPerAddress = static_cast<size_t>(m_kOptions.maxPerAddress);
    m_pTcp->setLimits(limits);
    // --ephemeral wins even over an explicit port; otherwise the option comes before the
    // deployment file. Port 0 asks the system to choose, and listen() returns the port in use, or
    // 0 on failure.
    int logonPort = m_kOptions.ephemeral ? 0 : m_kOptions.logonPort.value_or(m_kDeployment.logonPort);
    m_nLogonPort = m_pTcp->listen(
        "logon", m_kOptions.host, logonPort, m_kDeployment.cipher,
        [this] { return m_pLogon->newConnectionHandler(); }, error);
    if (m_nLogonPort == 0) {
        return false;
    }

    // Listening on every address, the server hands out the deployment's logon address.
    std::string publicHost = m_kOptions.host == "0.0.0.0" ? m_kDeployment.logonAddress : m_kOptions.host;
    if (!startGameServers(publicHost, error)) {
        return false;
    }
    HttpContent content{publicHost, 2, {}};
    // Pages hosted elsewhere, or with characters outside the plain set, get no path here.
    for (const std::string& page : {m_kDeployment.landingPage, m_kDeployment.downloadPage}) {
        if (std::optional<std::string> path = localPath(page, m_kDeployment.configServerAddress)) {
            content.pagePaths.push_back(*path);
        }
    }
    m_pHttp = std::make_unique<HttpService>(*m_pNotices, *m_pOAuth, content);
    int httpPort = m_kOptions.ephemeral ? 0 : m_kOptions.httpPort.value_or(m_kDeployment.configServerPort());
    if (!m_pHttp->bind(m_kOptions.host, httpPort, error)) {
        return false;
    }
    m_pHttp->start();
    // Started last, once everything the loop's handlers use has been built and the ports are
    // bound.
    m_kTcpThread = std::thread([this] { m_pTcp->run(); });
    log("logon server on %s:%d, HTTP on %s, state in %s", m_kOptions.host.c_str(), m_nLogonPort,
        m_pHttp->base().c_str(), m_kOptions.dataDir.c_str());
    return true;
}

bool DevServer::startGameServers(const std::string& publicHost, std::string& error) {
    // The clock runs on the TCP loop, so m_pTcp must already exist.
    m_pGameClock = std::make_unique<game::LoopGameClock>(*m_pTcp);
    game::GameServiceParts parts{m_kDatabase,    *m_pAccounts, *m_pRecords,
                                 m_kGameServers, m_kSeats,     *m_pGameClock};
    m_pGames = std::make_unique<game::GameService>(parts, m_kOptions.game);
    if (!m_pGames->prepare(error)) {
        return false;
    }
    for (size_t i = 0; i < m_pGames->count(); ++i) {
        game::GameServer& server = m_pGames->server(i);
        // Game ports are chosen by the system even without --ephemeral, so the real port can be
        // passed to listed() only after this call. The handler factory keeps a reference to the
        // server, which m_pGames must therefore keep alive as long as the listener.
        int port = m_pTcp->listen(
            "game " + std::to_string(server.id()), m_kOptions.host, 0, m_kDeployment.cipher,
            [&server] { return server.newConnection(); }, error);
        if (port == 0) {
            return false;
        }
        m_pGames->listed(i, publicHost, static_cast<uint16_t>(port));
        log("game server %u on %s:%d", server.id(), m_kOptions.host.c_str(), port);
    }
    return true;
}

void DevServer::stop() {
    // The thread is not joinable before start() succeeds or after an earlier join, so the
    // destructor can follow an explicit stop(). Once joined, no loop handler is running when the
    // members are destroyed.
    if (m_kTcpThread.joinable()) {
        m_pTcp->stop();
        m_kTcpThread.join();
    }
    if (m_pHttp) {
        m_pHttp->stop();
    }
}

// Nothing is escaped: parseCommandLine() accepts only a dotted IPv4 address as host. Before
// start() both ports read 0 and the server list is empty.
std::string DevServer::addressLine() const {
    return "{\"host\":\"" + m_kOptions.host + "\",\"logon_port\":" + std::to_string(m_nLogonPort) +
           ",\"http_port\":" + std::to_string(m_pHttp ? m_pHttp->port() : 0) + "," +
           (m_pGames ? m_pGames->addressJson() : "\"game_servers\":[]") + "}";
}

}  // namespace devserver
