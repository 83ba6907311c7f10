/*
 * Drives one client socket from the per-frame scheduler and reports what happens through its event
 * methods. connect() only starts an attempt; later polls decide the outcome, and once connected
 * each poll reads before it writes. send() just copies into a fixed buffer, which the polls empty
 * as the socket accepts bytes. The status is updated before each life-cycle event is raised, so a
 * listener that reacts from inside the event finds the new state.
 */
#include "net/TQClientNetDelegate.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <cstring>

TQClientNetDelegate::TQClientNetDelegate() {
    eng::Director::instance().getScheduler().scheduleUpdate(this, eng::framephase::kSockets,
                                                            [this](float dt) { runSchedule(dt); });
}

TQClientNetDelegate::~TQClientNetDelegate() {
    // The scheduled callback captures `this`, so it must be gone before the object is.
    eng::Director::instance().getScheduler().unscheduleUpdate(this);
}

void TQClientNetDelegate::connect() {
    // disconnect() and close() leave waiting bytes behind; without this reset they would go out on
    // the new connection.
    m_nWriteLength = 0;
    m_bWriteOverflow = false;
    if (m_nStatus == kStatusConnected || m_nStatus == kStatusConnecting) {
        return;
    }
    m_kSocket.setInetAddress(m_kInetAddress);
    // A failed start leaves no socket; the next poll's test reports it.
    m_kSocket.ccConnect();
    m_nStatus = kStatusConnecting;
    m_fConnectingDuration = 0;
}

void TQClientNetDelegate::disconnect() {
    if (m_nStatus != kStatusConnected) {
        return;
    }
    m_kSocket.ccDisconnect();
    m_nStatus = kStatusDisconnected;
    onDisconnected();
}

void TQClientNetDelegate::close() {
    if (m_nStatus != kStatusConnected) {
        return;
    }
    m_kSocket.ccClose();
    m_nStatus = kStatusNone;
    onDisconnected();
}

bool TQClientNetDelegate::send(const char* data, int length) {
    if (m_nStatus != kStatusConnected || length <= 0) {
        return false;
    }
    // Exactly filling the buffer is allowed: with 20000 of 20480 bytes waiting, 480 more fit and
    // 481 do not.
    if (m_bWriteOverflow || length > SIZE_TCP_BUFFER - m_nWriteLength) {
        if (!m_bWriteOverflow) {
            eng::log("TQClientNetDelegate::send: %d bytes do not fit the write buffer (%d waiting)", length,
                     m_nWriteLength);
        }
        // The flag stays set, so a smaller packet cannot slip in after the refused one and leave a
        // gap in the stream. The next connected poll then fails the connection.
        m_bWriteOverflow = true;
        return false;
    }
    std::memcpy(m_pWriteBuffer + m_nWriteLength, data, static_cast<size_t>(length));
    m_nWriteLength += length;
    return true;
}

void TQClientNetDelegate::runSchedule(float dt) {
    if (m_nStatus == kStatusConnected) {
        pollConnected();
    } else if (m_nStatus == kStatusConnecting) {
        pollConnecting(dt);
    }
}

void TQClientNetDelegate::pollConnected() {
    if (m_bWriteOverflow) {
        fail(kStatusNone);
        return;
    }
    // A listener may disconnect (or reconnect) from inside a read event.
    while (m_nStatus == kStatusConnected && m_kSocket.ccIsSocketVaild(true)) {
        std::memset(m_pReadBuffer, 0, sizeof m_pReadBuffer);
        const int count = m_kSocket.ccRead(m_pReadBuffer, SIZE_TCP_BUFFER);
        if (count > 0) {
            onMessageReceived(m_pReadBuffer, static_cast<unsigned int>(count));
        } else if (count < 0 && TQClientScoket::ccWouldBlock()) {
            break;
        } else {
            // Reached when the read returns 0, which is how a closed peer shows, or on an error
            // other than would-block.
            fail(kStatusPeerClosed);
            return;
        }
    }
    // The status is tested again because a read event above may have ended the connection.
    while (m_nStatus == kStatusConnected && m_nWriteLength != 0 && m_kSocket.ccIsSocketVaild(false)) {
        const int written = m_kSocket.ccWrite(m_pWriteBuffer, m_nWriteLength);
        if (written < 0 && TQClientScoket::ccWouldBlock()) {
            break;
        }
        if (written < 0) {
            fail(kStatusNone);
            return;
        }
        // A write may take only part: with 100 bytes waiting and 60 written, the other 40 move to
        // the front and stay in order. The ranges can overlap, hence memmove.
        m_nWriteLength -= written;
        std::memmove(m_pWriteBuffer, m_pWriteBuffer + written, static_cast<size_t>(m_nWriteLength));
    }
}

void TQClientNetDelegate::pollConnecting(float dt) {
    switch (m_kSocket.ccIsConnected()) {
        case TQClientScoket::kConnected:
            m_nStatus = kStatusConnected;
            onConnected();
            break;
        case TQClientScoket::kConnectFailed:
            m_kSocket.ccClose();
            m_nStatus = kStatusConnectFailed;
            onExceptionCaught(kStatusConnectFailed);
            break;
        default:
            // The test comes before the addition, so the time-out fires on the poll after the
            // limit was passed. With a limit of 10 and a dt of 1, the eleventh poll brings the sum
            // to 11 and the twelfth reports it.
            if (m_fConnectingDuration > m_fSoTimeout) {
                m_kSocket.ccClose();
                m_nStatus = kStatusDisconnected;
                m_fConnectingDuration = 0;
                onConnectTimeout();
            } else {
                m_fConnectingDuration += dt;
            }
            break;
    }
}

void TQClientNetDelegate::fail(int status) {
    m_kSocket.ccClose();
    m_nStatus = kStatusNone;
    m_nWriteLength = 0;
    m_bWriteOverflow = false;
    // Raised last, with the socket closed and the buffer state reset, so that a connect() made
    // from inside the event is not undone here. `status` is only the reported code; the object's
    // own status is kStatusNone by then.
    onExceptionCaught(status);
}
