/*
 * Passes the engine's calls down to TQClientNetDelegate and the delegate's events up to the sink,
 * dropping events while no sink is set. In each handler the sink call is the last step, so nothing
 * here depends on what the sink did to the connection.
 */
#include "net/CSocket.h"

#include "engine/core/Log.h"

int CSocket::connect(const char* address, int port) {
    // A connection still open has to end before its target address is replaced.
    disconnect();
    TQClientInetAddress target;
    target.setIp(address);
    target.setPort(static_cast<unsigned short>(port));
    setInetAddress(target);
    TQClientNetDelegate::connect();
    return 0;
}

void CSocket::disconnect() {
    if (isAlive()) {
        TQClientNetDelegate::disconnect();
    }
}

int CSocket::send(const char* data, int length) {
    if (!isAlive()) {
        return -1;
    }
    // CSocketEngine takes 1 alone as success, so the delegate's bool is mapped to 1 or -1.
    return TQClientNetDelegate::send(data, length) ? 1 : -1;
}

void CSocket::onMessageReceived(char* data, unsigned int length) {
    if (m_pSocketSink != nullptr) {
        m_pSocketSink->onSocketData(data, static_cast<int>(length));
    }
}

void CSocket::onConnected() {
    if (m_pSocketSink != nullptr) {
        m_pSocketSink->onSocketLink();
    }
}

void CSocket::onConnectTimeout() {
    eng::log("CSocket::onConnectTimeout %s.\n", sinkState());
    if (m_pSocketSink != nullptr) {
        m_pSocketSink->onSocketTimeOut();
    }
}

void CSocket::onDisconnected() {
    eng::log("CSocket::onDisconnected %s.\n", sinkState());
    if (m_pSocketSink != nullptr) {
        m_pSocketSink->onSocketShut();
    }
}

void CSocket::onExceptionCaught(int status) {
    eng::log("CSocket::onSocketError %s.\n", sinkState());
    if (m_pSocketSink != nullptr) {
        m_pSocketSink->onSocketError(status);
    }
}
