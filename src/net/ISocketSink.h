#pragma once

// The listener of one client socket: its five events, raised from the
// socket's per-frame poll (or from its disconnect) on the main thread.
class ISocketSink {
public:
    virtual ~ISocketSink() = default;

    virtual void onSocketLink() = 0;
    // This side closed the connection.
    virtual void onSocketShut() = 0;
    // The attempt did not complete within the socket's time-out.
    virtual void onSocketTimeOut() = 0;
    // A socket status value: -1 peer closed or read failed, 0 write failed, 4 connect failed.
    virtual void onSocketError(int errorCode) = 0;
    // The bytes of one read; valid only during the call.
    virtual void onSocketData(void* data, int dataSize) = 0;
};
