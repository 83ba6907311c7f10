#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/wire/FramedConnection.h"

// The dev server's TCP side: one thread running one poll() loop over every
// listener (the logon server now, game servers beside it later) and every
// accepted connection. Each listener makes a packet handler per connection;
// a connection that misbehaves or goes silent is dropped alone. stop() may
// be called from any thread (a signal handler's thread included).
namespace devserver {

using HandlerFactory = std::function<std::unique_ptr<PacketHandler>()>;

class TcpServer {
public:
    explicit TcpServer(ConnectionTimes times);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on `host`:`port` (0: any free port) for connections that speak
    // the framed cipher with `material`. Returns the bound port, or 0 with a
    // message in `error`. Call before run().
    int listen(const std::string& name, const std::string& host, int port, const CipherMaterial& material,
               HandlerFactory factory, std::string& error);

    // Serves until stop(); closes every connection and listener on the way out.
    void run();
    void stop();

private:
    struct Listener;
    struct Connection;

    void accept(Listener& listener);
    void service(Connection& connection, short events);
    void flush(Connection& connection);
    void drop(int fd, const char* reason);
    int pollTimeoutMs() const;

    ConnectionTimes m_kTimes;
    int m_aWake[2] = {-1, -1};
    std::vector<std::unique_ptr<Listener>> m_kListeners;
    std::map<int, std::unique_ptr<Connection>> m_kConnections;  // by descriptor
    unsigned m_uNextId = 1;
};

}  // namespace devserver
