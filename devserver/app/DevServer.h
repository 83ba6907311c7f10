#pragma once

#include <memory>
#include <string>
#include <thread>

#include "devserver/app/CommandLine.h"
#include "devserver/game/GameService.h"
#include "devserver/game/LoopGameClock.h"
#include "devserver/http/HttpService.h"
#include "devserver/logon/LogonService.h"
#include "devserver/net/TcpServer.h"
#include "devserver/settings/DeploymentFile.h"

// One running dev server: the state database, the logon server on the TCP
// loop thread and the HTTP service on its own threads, built from the
// options and the deployment file. All logon and game state lives on the
// loop thread (TcpServer's rule); the HTTP handlers use only the store,
// which has its own lock. A game server joins the same TCP loop: start()
// adds its listener with tcp().listen() before the loop thread starts, and
// it lists itself in gameServers(), reports seats to seats() and stores
// finished rooms in records(), all from the loop thread.
namespace devserver {

class DevServer {
public:
    explicit DevServer(Options options);
    ~DevServer();

    // Reads the deployment file, opens the state and binds every port.
    // False with a message in `error`; nothing is left running then.
    bool start(std::string& error);
    void stop();

    // {"host":"127.0.0.1","logon_port":N,"http_port":N,"game_servers":[{"id":1,"port":N}]}
    std::string addressLine() const;

    TcpServer& tcp() { return *m_pTcp; }
    GameServerDirectory& gameServers() { return m_kGameServers; }
    SeatRegistry& seats() { return m_kSeats; }
    RoomRecords& records() { return *m_pRecords; }

private:
    bool startGameServers(const std::string& publicHost, std::string& error);

    Options m_kOptions;
    DeploymentFile m_kDeployment;
    StateDatabase m_kDatabase;
    GameServerDirectory m_kGameServers;
    SeatRegistry m_kSeats;
    std::unique_ptr<AccountBook> m_pAccounts;
    std::unique_ptr<NoticeBoard> m_pNotices;
    std::unique_ptr<RoomRecords> m_pRecords;
    std::unique_ptr<WeChatPlayers> m_pPlayers;
    std::unique_ptr<OAuthStandIn> m_pOAuth;
    std::unique_ptr<LogonService> m_pLogon;
    std::unique_ptr<HttpService> m_pHttp;
    // The game servers outlive the loop, whose connections hold their handlers.
    std::unique_ptr<game::LoopGameClock> m_pGameClock;
    std::unique_ptr<game::GameService> m_pGames;
    std::unique_ptr<TcpServer> m_pTcp;
    std::thread m_kTcpThread;
    int m_nLogonPort = 0;
};

}  // namespace devserver
