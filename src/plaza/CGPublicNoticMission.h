#pragma once

#include "net/CSocketMission.h"
#include "plaza/CGPublicNoticMissionSink.h"

#include <string>

// Asks the logon server for the text of a notice by its key. The
// connection closes after every reply; errors and shuts are not passed on,
// so a failed request simply shows nothing.
class CGPublicNoticMission final : public CSocketMission {
public:
    CGPublicNoticMission(const char* address, int port);

    // Not owned, may be null.
    void setMissionSink(CGPublicNoticMissionSink* sink) { m_pCGPublicNoticMissionSink = sink; }

    // Dropped while a connection stands; while one is still being made the
    // key replaces the pending one and both calls share one request.
    void PublicNotice(std::string key);

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int errorCode) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) override;

private:
    CGPublicNoticMissionSink* m_pCGPublicNoticMissionSink = nullptr;  // not owned
    std::string m_kKey;
};
