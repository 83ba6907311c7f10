/*
 * Turns commands into enciphered packets on one socket, and the socket's byte stream back into
 * commands for a sink. send() builds a packet in m_cbSend, enciphers it in place and queues it.
 * Incoming bytes go from onSocketData() to receivePiece(), which joins them with the pending rest
 * and cuts out whole packets, and on to dispatch(), which answers keep-alives and calls the sink.
 * A sink may disconnect or reconnect inside that call, so resetConnection() changes a counter that
 * the read loop compares.
 */
#include "net/CSocketEngine.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Every engine assembles its reads here: all of them run on the main thread
// and are done with it before a read event returns.
unsigned char s_cbRecvBuffer[SIZE_TCP_BUFFER];
bool s_bReadLog = true;

// Deletes a destroyed engine when the autorelease pool drains at the end of
// the frame: the sink that destroyed it may be inside the engine's read loop.
class EngineDisposal final : public eng::Ref {
public:
    explicit EngineDisposal(ISocketEngine* engine) : m_pEngine(engine) {}
    ~EngineDisposal() override { delete m_pEngine; }

private:
    ISocketEngine* m_pEngine;  // owned
};

// Gives the default constructor something to copy when nothing is installed; m_bHasMaterial, not
// the content, then tells connect() that the material is still missing.
const CipherMaterial& installedOrEmpty() {
    static const CipherMaterial none;
    const CipherMaterial* material = CipherMaterial::installed();
    return material != nullptr ? *material : none;
}

}  // namespace

void CSocketEngine::setReadLog(bool on) {
    s_bReadLog = on;
}

ISocketEngine* ISocketEngine::create() {
    return new CSocketEngine();
}

void ISocketEngine::destory(ISocketEngine* engine) {
    if (engine == nullptr) {
        return;
    }
    // The sink goes first, so that the disconnect below cannot call back into a listener that may
    // be in its own destructor.
    engine->setSocketEngineSink(nullptr);
    engine->disconnect();
    (new EngineDisposal(engine))->autorelease();
}

// Members are initialised in declaration order, so m_kMaterial must stay declared before
// m_kCipher, which is built from it.
CSocketEngine::CSocketEngine()
    : m_bHasMaterial(CipherMaterial::installed() != nullptr),
      m_kMaterial(installedOrEmpty()),
      m_kCipher(m_kMaterial) {
    m_pSocket = new CSocket();
    m_pSocket->setSocketSink(this);
}

CSocketEngine::CSocketEngine(const CipherMaterial& material, CipherState::Clock clock)
    : m_bHasMaterial(true), m_kMaterial(material), m_kCipher(m_kMaterial, std::move(clock)) {
    m_pSocket = new CSocket();
    m_pSocket->setSocketSink(this);
}

CSocketEngine::~CSocketEngine() {
    // The socket is reference-counted and may outlive this engine, so it must lose its pointer to
    // the engine before anything else happens.
    m_pSocket->setSocketSink(nullptr);
    m_pSocket->disconnect();
    m_pSocket->release();
}

bool CSocketEngine::connect(const char* address, int port) {
    // An engine made before the material was installed picks it up here. Once it has material it
    // keeps that copy, whatever is installed later.
    if (!m_bHasMaterial && CipherMaterial::installed() != nullptr) {
        m_kMaterial = *CipherMaterial::installed();
        m_kCipher = CipherState(m_kMaterial);
        m_bHasMaterial = true;
    }
    if (!m_bHasMaterial) {
        eng::log("CSocketEngine::connect: no cipher material installed; load the deployment settings first");
        return false;
    }
    resetConnection();
    eng::log("Connect %s", address != nullptr ? address : "");
    m_pSocket->connect(address, port);
    return true;
}

bool CSocketEngine::disconnect() {
    // Runs even when the socket is already down: the changed counter is what stops a read loop
    // further up the call stack.
    resetConnection();
    if (m_pSocket->isAlive()) {
        m_pSocket->disconnect();
    }
    return true;
}

bool CSocketEngine::send(int main, int sub, void* data, int size) {
    if (!isAlive()) {
        return false;
    }
    // Has to come before the header size is added and the payload copied, since m_cbSend holds one
    // packet of the largest size.
    if (size < 0 || size > QPCipher::kMaxPayloadSize || (size > 0 && data == nullptr)) {
        eng::log("CSocketEngine::send: payload of %d bytes for %d/%d does not fit a packet", size, main, sub);
        return false;
    }
    const int dataSize = size + QPCipher::kHeaderSize;
    QPCipher::setPackInfo(m_cbSend, dataSize, main, sub);
    if (size > 0) {
        std::memcpy(m_cbSend + QPCipher::kHeaderSize, data, static_cast<size_t>(size));
    }
    // A 5-byte payload gives dataSize 13; it goes out as 17 bytes in the first packet of a
    // connection, which also carries the key, and as 13 in later ones.
    const unsigned short wireSize = m_kCipher.EncryptBuffer(m_cbSend, static_cast<unsigned short>(dataSize),
                                                            static_cast<unsigned short>(sizeof m_cbSend));
    return wireSize != 0 && m_pSocket->send(reinterpret_cast<const char*>(m_cbSend), wireSize) == 1;
}

bool CSocketEngine::isAlive() {
    return m_pSocket->isAlive();
}

void CSocketEngine::resetConnection() {
    m_kCipher.reset();
    m_nPendingSize = 0;
    ++m_nConnection;
}

void CSocketEngine::onSocketLink() {
    // Sent straight through the socket, so it is neither enciphered nor counted, and before the
    // sink's link event, so it precedes every request the sink sends from there.
    if (m_bTCPValidate) {
        std::memset(m_cbValidate, 0, sizeof m_cbValidate);
        const int size = QPCipher::tcpValidate(m_kMaterial, m_cbValidate, 0);
        if (m_pSocket->send(reinterpret_cast<const char*>(m_cbValidate), size) != 1) {
            eng::log("CSocketEngine: the validation packet was not queued");
        }
    }
    if (m_pSocketEngineSink != nullptr) {
        m_pSocketEngineSink->onEventTCPSocketLink();
    }
}

void CSocketEngine::onSocketShut() {
    if (m_pSocketEngineSink != nullptr) {
        m_pSocketEngineSink->onEventTCPSocketShut();
    }
}

void CSocketEngine::onSocketTimeOut() {
    if (m_pSocketEngineSink != nullptr) {
        // A timeout has no status of its own and reaches the sink as error 0.
        m_pSocketEngineSink->onEventTCPSocketError(0);
    }
}

void CSocketEngine::onSocketError(int errorCode) {
    if (m_pSocketEngineSink != nullptr) {
        m_pSocketEngineSink->onEventTCPSocketError(errorCode);
    }
}

void CSocketEngine::onSocketData(void* data, int dataSize) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    int offset = 0;
    while (offset < dataSize) {
        int used = 0;
        if (receivePiece(bytes + offset, dataSize - offset, used) == ReadResult::Stop) {
            return;
        }
        offset += used;
    }
}

CSocketEngine::ReadResult CSocketEngine::receivePiece(const unsigned char* data, int size, int& used) {
    // Pending bytes are at most one incomplete packet (below 16384), so
    // every piece takes at least 4096 new bytes.
    int buffered = m_nPendingSize;
    std::memcpy(s_cbRecvBuffer, m_cbPending, static_cast<size_t>(buffered));
    // Cleared at once, so that each Stop below drops the rest of the read; only the end of this
    // method stores a new remainder.
    m_nPendingSize = 0;
    used = std::min(size, SIZE_TCP_BUFFER - buffered);
    std::memcpy(s_cbRecvBuffer + buffered, data, static_cast<size_t>(used));
    buffered += used;

    const unsigned connection = m_nConnection;
    int at = 0;
    // Kind and size can be read only once a whole header is buffered.
    while (buffered - at >= QPCipher::kHeaderSize) {
        const unsigned char kind = QPCipher::getCipher(s_cbRecvBuffer, at);
        const int packetSize = QPCipher::getPackSize(s_cbRecvBuffer, at);
        // The size limit also keeps the copy into m_cbPacket within bounds.
        if (kind != QPCipher::kStreamDataKind || packetSize > QPCipher::kMaxPacketSize) {
            disconnect();
            return ReadResult::Stop;
        }
        // A size of 0 would never move `at` forward, and the loop would not end.
        if (packetSize < QPCipher::kHeaderSize) {
            return ReadResult::Stop;
        }
        if (buffered - at < packetSize) {
            break;
        }
        m_kCipher.countReceivedPacket();
        // Deciphering may write up to 3 bytes behind the packet. In the assembly buffer those
        // bytes would be the start of the next packet, hence the copy.
        std::memcpy(m_cbPacket, s_cbRecvBuffer + at, static_cast<size_t>(packetSize));
        at += packetSize;
        if (m_kCipher.CrevasseBuffer(m_cbPacket, static_cast<unsigned short>(packetSize)) == 0) {
            return ReadResult::Stop;
        }
        // A sink that closed or replaced the connection ends this read: the
        // rest belongs to a cipher state that no longer exists.
        if (dispatch(m_cbPacket, packetSize) == ReadResult::Stop || m_nConnection != connection) {
            return ReadResult::Stop;
        }
    }
    // With 100 bytes buffered and one packet of 60 taken out, 40 stay pending; when everything was
    // used this is 0.
    m_nPendingSize = buffered - at;
    std::memcpy(m_cbPending, s_cbRecvBuffer + at, static_cast<size_t>(m_nPendingSize));
    return ReadResult::Continue;
}

CSocketEngine::ReadResult CSocketEngine::dispatch(unsigned char* packet, int size) {
    const int main = QPCipher::getMainCommand(packet, 0);
    const int sub = QPCipher::getSubConmmand(packet, 0);
    unsigned char* payload = packet + QPCipher::kHeaderSize;
    const int payloadSize = size - QPCipher::kHeaderSize;
    if (main == kHeartMain && sub == kHeartSub) {
        // The payload lies in m_cbPacket and send() builds its packet in m_cbSend, so the echo
        // does not overwrite its own source.
        if (!send(kHeartMain, kHeartSub, payload, payloadSize)) {
            eng::log("CSocketEngine: the keep-alive answer was not queued");
        }
        if (m_pSocketEngineSink != nullptr) {
            m_pSocketEngineSink->onEventTCPHeartTick();
        }
        // Also returned when the sink disconnected in its tick handler; receivePiece() notices
        // that by the changed m_nConnection.
        return ReadResult::Continue;
    }
    if (s_bReadLog) {
        eng::log("REV- --main command---- %d -- Sub Command ----%d---\n", main, sub);
    }
    if (m_pSocketEngineSink == nullptr) {
        return ReadResult::Continue;
    }
#ifdef MAHJONG_EXACT_PAYLOADS
    // Fuzz builds hand the sink a heap copy of exactly the payload's size:
    // inside the packet buffer, a read past the payload goes unseen.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[static_cast<size_t>(payloadSize)]);
    std::memcpy(exact.get(), payload, static_cast<size_t>(payloadSize));
    payload = exact.get();
#endif
    // The payload points into a buffer that the next packet overwrites, so a sink must copy what
    // it wants to keep.
    if (!m_pSocketEngineSink->onEventTCPSocketRead(main, sub, payload, payloadSize)) {
        disconnect();
        return ReadResult::Stop;
    }
    return ReadResult::Continue;
}
