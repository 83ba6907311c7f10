#pragma once

#include "net/CSocketMission.h"
#include "net/CallBase.h"
#include "net/SubCommandTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A mission written with callbacks instead of overridden handlers. A
// request is a link call (a function that sends it) added before start();
// link calls run once when the link stands and are dropped then or when the
// connection ends, so a failed connection runs none of them. Net calls,
// registered once by the concrete mission, handle replies by sub command
// alone (the main command is not compared); a reply without one closes the
// connection.
class CCallMission : public CSocketMission {
public:
    using NetCall = std::function<void(void* data, int size)>;

    CCallMission(std::string name, const char* address, int port);
    ~CCallMission() override;

    void addLinkCallFun(std::function<void()> function);
    void addNetCall(NetCall function, int sub);
    void clearCall();

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int errorCode) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) override;

    size_t linkCallCount() const { return m_kLinkCalls.size(); }

private:
    std::string m_kName;  // prefix of the log lines
    std::vector<std::unique_ptr<CallBase>> m_kLinkCalls;
    SubCommandTable m_kNetCalls;
};
