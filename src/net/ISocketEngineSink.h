#pragma once

// The listener of one socket engine: the connection's life-cycle and every
// deciphered packet except the keep-alive, which the engine answers itself.
// Implemented by the missions and the game-server client. Every call comes
// from the engine's per-frame poll on the main thread. A sink may
// disconnect, reconnect or destroy (ISocketEngine::destory) its engine from
// any event; a destroyed engine lives until the end of the frame.
class ISocketEngineSink {
public:
    virtual ~ISocketEngineSink() = default;

    // The connection stands (after the validation packet, when switched on, was queued).
    virtual void onEventTCPSocketLink() = 0;
    // This side closed the connection.
    virtual void onEventTCPSocketShut() = 0;
    // The connection failed: 0 after a connect time-out, otherwise the
    // socket status value (-1 peer closed or read failed, 0 write failed,
    // 4 connect failed).
    virtual void onEventTCPSocketError(int errorCode) = 0;
    // One packet; `data` is valid only during the call. False closes the connection.
    virtual bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) = 0;
    // A keep-alive arrived and was answered.
    virtual void onEventTCPHeartTick() {}
};
