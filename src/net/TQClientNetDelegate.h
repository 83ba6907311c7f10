#pragma once

#include "engine/core/Ref.h"
#include "net/QPCipher.h"
#include "net/TQClientInetAddress.h"
#include "net/TQClientScoket.h"

// One non-blocking TCP connection polled once per frame by the engine's
// scheduler (registered on construction, removed on destruction): a state
// machine over the socket status, a write buffer flushed at each poll and a
// read buffer handed to onMessageReceived() once per read call. It knows
// nothing of packets. Every event is raised from the poll, or from
// disconnect() / close(), on the main thread.
//
// Status: 0 none (also after a failed read or write), 1 connected,
// 2 connecting, 3 disconnected by this side (disconnect or connect
// time-out), 4 the attempt failed. -1 only reaches onExceptionCaught(): a
// read returned 0 (peer closed) or failed; there 0 means a write failed.
class TQClientNetDelegate : public eng::Ref {
public:
    static constexpr int kStatusPeerClosed = -1;
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusConnected = 1;
    static constexpr int kStatusConnecting = 2;
    static constexpr int kStatusDisconnected = 3;
    static constexpr int kStatusConnectFailed = 4;
    static constexpr float kDefaultTimeout = 5.0f;

    void setSoTimeout(float seconds) { m_fSoTimeout = seconds; }
    float getSoTimeout() const { return m_fSoTimeout; }
    void setInetAddress(const TQClientInetAddress& address) { m_kInetAddress = address; }
    const TQClientInetAddress& getInetAddress() const { return m_kInetAddress; }
    int getStatus() const { return m_nStatus; }

    // Starts an attempt unless connected or connecting. One that cannot even
    // start (no socket, unusable address, immediate failure) is reported at
    // the next poll like a refused one.
    void connect();
    // Connected only: status 3, then onDisconnected().
    void disconnect();
    // Connected only: status 0, then onDisconnected().
    void close();
    // Queues bytes for the next poll; connected and non-empty only. Bytes
    // that do not fit the write buffer are refused (false) and the
    // connection fails as a failed write at the next poll, since a stream
    // with a hole in it is useless to the peer.
    [[nodiscard]] bool send(const char* data, int length);
    bool isConnected() const { return m_nStatus == kStatusConnected; }

    // The per-frame poll; `dt` is the frame's duration in seconds.
    void runSchedule(float dt);

protected:
    TQClientNetDelegate();
    ~TQClientNetDelegate() override;

    virtual void onMessageReceived(char* data, unsigned int length) = 0;
    virtual void onConnected() {}
    virtual void onConnectTimeout() {}
    virtual void onDisconnected() {}
    virtual void onExceptionCaught(int status) { (void)status; }

private:
    void pollConnected();
    void pollConnecting(float dt);
    // Closes the socket, status 0, then onExceptionCaught(status).
    void fail(int status);

    float m_fConnectingDuration = 0;
    float m_fSoTimeout = kDefaultTimeout;
    char m_pWriteBuffer[SIZE_TCP_BUFFER] = {};
    int m_nWriteLength = 0;
    bool m_bWriteOverflow = false;
    TQClientInetAddress m_kInetAddress;
    TQClientScoket m_kSocket;
    char m_pReadBuffer[SIZE_TCP_BUFFER] = {};
    int m_nStatus = kStatusNone;
};
