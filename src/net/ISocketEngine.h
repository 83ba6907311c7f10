#pragma once

#include "net/ISocketEngineSink.h"

// One framed, enciphered TCP connection to a logon or game server, as its
// users see it. Outcomes of connect() arrive as events on the sink; sends
// are queued and written at the next per-frame poll. create() makes the
// engine with the process's installed cipher material.
class ISocketEngine {
public:
    virtual ~ISocketEngine() = default;

    // The listener; not owned, may be null.
    virtual void setSocketEngineSink(ISocketEngineSink* sink) = 0;
    // Starts a connection to a dotted IPv4 address; true once started (the
    // outcome arrives as an event), false when the engine has no cipher material.
    virtual bool connect(const char* address, int port) = 0;
    // Closes the connection if one stands; the sink hears onEventTCPSocketShut().
    virtual bool disconnect() = 0;
    // Queues one packet of main, sub and `size` payload bytes; false (nothing
    // queued) while not connected or when the payload does not fit a packet.
    [[nodiscard]] virtual bool send(int main, int sub, void* data, int size) = 0;
    virtual bool isAlive() = 0;
    // Sends the validation packet first on every connection; off by default.
    virtual void setTCPValidate(bool send) = 0;

    static ISocketEngine* create();
    // Detaches the sink and closes the connection at once (the sink hears
    // nothing more), and deletes the engine at the end of the frame, when
    // the autorelease pool drains: a sink may destroy its engine from inside
    // any of its events. Null is ignored.
    static void destory(ISocketEngine* engine);
};
