#pragma once

#include "net/TQClientInetAddress.h"

// The raw calls of one non-blocking IPv4 TCP socket: create, connect,
// readiness tests with a zero time-out, one read, one write, close. No call
// ever blocks. Writes never raise SIGPIPE: a peer that went away shows as a
// failed write.
class TQClientScoket {
public:
    // Connection test results; the delegate stores them as its status.
    static constexpr int kConnected = 1;
    static constexpr int kConnecting = 2;
    static constexpr int kConnectFailed = 4;

    TQClientScoket() = default;
    ~TQClientScoket();
    TQClientScoket(const TQClientScoket&) = delete;
    TQClientScoket& operator=(const TQClientScoket&) = delete;

    void setInetAddress(const TQClientInetAddress& address) { m_kAddress = address; }
    const TQClientInetAddress& getInetAddress() const { return m_kAddress; }

    // A fresh non-blocking socket without Nagle's delay; false leaves none.
    bool ccInit();
    // Starts connecting to the stored address, creating the socket first if
    // needed; true when it stands or is in progress. False leaves no socket.
    bool ccConnect();
    // kConnecting until writable, then kConnectFailed when the attempt
    // ended in an error, else kConnected. Without a socket: kConnectFailed.
    int ccIsConnected();
    // Readable (true) or writable (false) right now.
    bool ccIsSocketVaild(bool read);
    // One recv / send; -1 without a socket. ccWouldBlock() tells a
    // transient -1 (nothing to read or no room right now) from a failure.
    int ccRead(char* buffer, int length);
    int ccWrite(const char* buffer, int length);
    static bool ccWouldBlock();
    void ccDisconnect();
    void ccClose();

    int getDescriptor() const { return m_nSocket; }

private:
    int m_nSocket = -1;
    TQClientInetAddress m_kAddress;
};
