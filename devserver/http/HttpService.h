#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/http/OAuthStandIn.h"
#include "devserver/store/NoticeBoard.h"

namespace httplib {
class Server;
}

// The dev server's HTTP side: the configuration files under "/TarnQiPai"
// (logon-server address, notice, logo list and the logos), the WeChat OAuth
// stand-in ("/sns/oauth2/access_token", "/sns/userinfo" and the desktop
// host's "/devserver/authorize"), generated head images under "/headimg/",
// and plain stand-ins for the product's landing and download pages.
// Requests are logged by method, path and the names of their parameters:
// query values (codes, tokens, secrets) never reach the log.
namespace devserver {

struct HttpContent {
    // The address clients reach this machine at: the body of
    // "ServerAndriodNew12.txt" (the logon server's) and the host of head-image URLs.
    std::string publicHost;
    int logoCount = 2;  // "Logo1.png" … in "Png.txt", version 1 each
    // Paths of the product's pages this server stands in for ("/landing.html").
    std::vector<std::string> pagePaths;
};

class HttpService {
public:
    HttpService(NoticeBoard& notices, OAuthStandIn& oauth, HttpContent content);
    ~HttpService();

    // Binds `host`:`port` (0: any free port). False with a message in `error`.
    bool bind(const std::string& host, int port, std::string& error);
    int port() const { return m_nPort; }
    // "http://publicHost:port", the base of the head-image URLs it hands out.
    const std::string& base() const { return m_kBase; }

    void start();
    void stop();

private:
    void addRoutes();

    NoticeBoard& m_rNotices;
    OAuthStandIn& m_rOAuth;
    HttpContent m_kContent;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_kThread;
    std::atomic<bool> m_bListenEnded{false};  // the listener thread has left listen_after_bind
    int m_nPort = 0;
    std::string m_kBase;
};

}  // namespace devserver
