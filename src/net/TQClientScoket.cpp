/*
 * Drives a single TCP descriptor through its life. ccConnect() makes one through ccInit() if there
 * is none and starts the attempt, ccIsConnected() is then polled for the outcome, and ccRead() and
 * ccWrite() pass bytes straight to the system. The descriptor is the shared state: at -1 the
 * tests, reads and writes report failure without a system call.
 */
#include "net/TQClientScoket.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

TQClientScoket::~TQClientScoket() {
    ccClose();
}

bool TQClientScoket::ccInit() {
    eng::log("TQClientScoket::ccInit");
    // Drops a descriptor left from an earlier attempt; overwriting it would leak it.
    ccClose();
    m_nSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_nSocket < 0) {
        m_nSocket = -1;
        return false;
    }
    // O_NONBLOCK is added to the flags already set, and before ccConnect() uses the socket, since
    // connect() would otherwise wait for the handshake.
    const int flags = fcntl(m_nSocket, F_GETFL, 0);
    const int noDelay = 1;
    // select() cannot watch a descriptor at or past FD_SETSIZE.
    if (m_nSocket >= FD_SETSIZE || flags < 0 || fcntl(m_nSocket, F_SETFL, flags | O_NONBLOCK) < 0 ||
        setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) < 0) {
        ccClose();
        return false;
    }
    return true;
}

bool TQClientScoket::ccConnect() {
    eng::log("TQClientScoket::ccConnect");
    if (m_nSocket < 0 && !ccInit()) {
        return false;
    }
    // EINPROGRESS is the usual result on a non-blocking socket. errno is read only after connect()
    // itself has failed, so an old value cannot count.
    if (m_kAddress.isValid() &&
        (::connect(m_nSocket, m_kAddress, static_cast<socklen_t>(m_kAddress.getLength())) == 0 ||
         errno == EINPROGRESS)) {
        return true;
    }
    ccClose();
    return false;
}

int TQClientScoket::ccIsConnected() {
    if (m_nSocket < 0) {
        return kConnectFailed;
    }
    if (!ccIsSocketVaild(false)) {
        return kConnecting;
    }
    int error = 0;
    // Reading SO_ERROR also clears it, so a failed attempt shows its error once and the caller
    // must act on that first answer.
    socklen_t length = sizeof error;
    // Any pending error ends the attempt: a socket that failed to connect is
    // also writable, and reporting it as connected would only fail later.
    if (getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
        return kConnectFailed;
    }
    return kConnected;
}

bool TQClientScoket::ccIsSocketVaild(bool read) {
    if (m_nSocket < 0) {
        return false;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(m_nSocket, &set);
    timeval none{};
    // The first argument is the highest descriptor plus one. The zeroed timeval makes select()
    // return at once, where a null pointer would wait without limit.
    const int ready = select(m_nSocket + 1, read ? &set : nullptr, read ? nullptr : &set, nullptr, &none);
    return ready > 0 && FD_ISSET(m_nSocket, &set);
}

int TQClientScoket::ccRead(char* buffer, int length) {
    if (m_nSocket < 0) {
        return -1;
    }
    // 0 means the peer closed its side; a positive result may be less than length.
    return static_cast<int>(recv(m_nSocket, buffer, static_cast<size_t>(length), 0));
}

int TQClientScoket::ccWrite(const char* buffer, int length) {
    if (m_nSocket < 0) {
        return -1;
    }
    // May accept fewer bytes than length; the caller has to keep the rest.
    return static_cast<int>(send(m_nSocket, buffer, static_cast<size_t>(length), MSG_NOSIGNAL));
}

// Valid only directly after the failed call, before anything else can change errno.
bool TQClientScoket::ccWouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void TQClientScoket::ccDisconnect() {
    eng::log("TQClientScoket::ccDisconnect");
    ccClose();
}

void TQClientScoket::ccClose() {
    if (m_nSocket >= 0) {
        close(m_nSocket);
        // Makes a second close do nothing; the system may already have given the old number to
        // another descriptor.
        m_nSocket = -1;
    }
}
