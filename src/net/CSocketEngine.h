#pragma once

#include "net/CSocket.h"
#include "net/CipherState.h"
#include "net/ISocketEngine.h"
#include "net/ISocketSink.h"
#include "net/QPCipher.h"

// Frames one TCP connection: enciphers and frames outgoing commands,
// reassembles incoming packets across reads, deciphers them, answers the
// server's keep-alive (main 0, sub 1) itself and hands every other packet
// to one sink. Every connect and disconnect resets the cipher state and the
// pending bytes, so each connection starts with a fresh first packet.
//
// Receive failures: a data kind other than 2 or a size above 16384 closes
// the connection; a size below 8 or a failed check code discards the rest
// of that read and keeps it; a sink returning false closes it. A read
// larger than the assembly buffer has room for is taken in pieces, so a
// valid stream never overflows it.
class CSocketEngine final : public ISocketEngine, public ISocketSink {
public:
    // Main 0, sub 1: the keep-alive, echoed with its payload.
    static constexpr int kHeartMain = 0;
    static constexpr int kHeartSub = 1;

    // With the process's installed cipher material (none: connect() refuses).
    CSocketEngine();
    CSocketEngine(const CipherMaterial& material, CipherState::Clock clock);
    ~CSocketEngine() override;
    CSocketEngine(const CSocketEngine&) = delete;
    CSocketEngine& operator=(const CSocketEngine&) = delete;

    void setSocketEngineSink(ISocketEngineSink* sink) override { m_pSocketEngineSink = sink; }
    bool connect(const char* address, int port) override;
    bool disconnect() override;
    [[nodiscard]] bool send(int main, int sub, void* data, int size) override;
    bool isAlive() override;
    void setTCPValidate(bool send) override { m_bTCPValidate = send; }

    // The bytes of one read, as the socket hands them over. Public so that
    // benchmarks and fuzzing can feed the receive path without a socket.
    void onSocketData(void* data, int dataSize) override;

    // The "REV-" line logged for every packet handed to a sink; on by
    // default. Off for measuring the receive path without the log's I/O.
    static void setReadLog(bool on);

    int pendingSize() const { return m_nPendingSize; }
    const CipherState& cipher() const { return m_kCipher; }

private:
    enum class ReadResult { Continue, Stop };

    void onSocketLink() override;
    void onSocketShut() override;
    void onSocketTimeOut() override;
    void onSocketError(int errorCode) override;

    // Cipher state and pending bytes back to a fresh connection's.
    void resetConnection();
    // Appends at most what the assembly buffer has room for and takes every
    // complete packet out; sets `used` to the bytes taken from `data`.
    ReadResult receivePiece(const unsigned char* data, int size, int& used);
    ReadResult dispatch(unsigned char* packet, int size);

    ISocketEngineSink* m_pSocketEngineSink = nullptr;  // not owned
    CSocket* m_pSocket = nullptr;                      // owned reference
    bool m_bTCPValidate = false;
    bool m_bHasMaterial = false;
    CipherMaterial m_kMaterial;
    CipherState m_kCipher;
    // Changes on every reset, so a receive loop sees a connection that its
    // own sink closed or replaced.
    unsigned m_nConnection = 0;
    int m_nPendingSize = 0;
    unsigned char m_cbValidate[SIZE_TCP_BUFFER] = {};
    unsigned char m_cbPending[SIZE_TCP_BUFFER] = {};
    // Deciphering writes up to 3 bytes behind the packet.
    unsigned char m_cbPacket[QPCipher::kMaxPacketSize + 4] = {};
    unsigned char m_cbSend[QPCipher::kMaxPacketSize] = {};
};
