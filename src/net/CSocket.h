#pragma once

#include "net/ISocketSink.h"
#include "net/TQClientNetDelegate.h"

// The client socket with one listener: every event of the delegate is
// passed on to the ISocketSink. Reference-counted like every scheduled
// engine object: `new CSocket` leaves the creator holding its reference,
// which it gives up with release().
class CSocket final : public TQClientNetDelegate {
public:
    CSocket() = default;

    // Not owned, may be null.
    void setSocketSink(ISocketSink* sink) { m_pSocketSink = sink; }
    // Disconnects first, then starts an attempt to a dotted IPv4 address;
    // always 0, the outcome arrives as an event.
    int connect(const char* address, int port);
    void disconnect();
    // -1 when not connected (or the bytes do not fit), otherwise 1.
    [[nodiscard]] int send(const char* data, int length);
    bool isAlive() const { return isConnected(); }

private:
    void onMessageReceived(char* data, unsigned int length) override;
    void onConnected() override;
    void onConnectTimeout() override;
    void onDisconnected() override;
    void onExceptionCaught(int status) override;

    const char* sinkState() const { return m_pSocketSink == nullptr ? "null" : "no null"; }

    ISocketSink* m_pSocketSink = nullptr;  // not owned
};
