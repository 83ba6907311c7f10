#pragma once

#include "net/ISocketEngine.h"

// Base of every request object of the logon server. It owns one socket
// engine and is its listener; start() reuses the open connection or opens
// a new one, and a concrete mission sends the request it stored from its
// onEventTCPSocketLink(), parses the replies in onEventTCPSocketRead()
// (false for a reply it does not know: the engine then closes) and calls
// stop() after its final reply.
class CSocketMission : public ISocketEngineSink {
public:
    // Longest server address kept; longer ones are cut.
    static constexpr int kMaxAddressLength = 259;

    CSocketMission(const char* address, int port);
    ~CSocketMission() override;
    CSocketMission(const CSocketMission&) = delete;
    CSocketMission& operator=(const CSocketMission&) = delete;

    // Null gives an empty address.
    void setUrl(const char* address, int port);
    // On an open connection the request goes out at once through
    // onEventTCPSocketLink(); otherwise the engine connects.
    bool start();
    void stop();
    bool isAlive();
    // Queues one request; a refusal (no connection, too large) is logged
    // here, so requests sent from onEventTCPSocketLink() need no check.
    bool send(int main, int sub, void* data, int size);
    bool send(int main, int sub);

    const char* address() const { return m_szUrl; }
    int port() const { return m_nPort; }

protected:
    ISocketEngine* m_pSocketEngine = nullptr;  // owned

private:
    char m_szUrl[kMaxAddressLength + 1] = {};
    int m_nPort = 0;
};
