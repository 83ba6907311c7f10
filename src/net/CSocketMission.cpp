/*
 * Ties one request object to one socket engine for its whole life: the constructor creates the
 * engine and listens to it, the destructor detaches and destroys it. The address is only stored
 * here and is used when start() has to connect.
 */
#include "net/CSocketMission.h"

#include "engine/core/Log.h"

#include <cstring>

CSocketMission::CSocketMission(const char* address, int port) : m_pSocketEngine(ISocketEngine::create()) {
    m_pSocketEngine->setTCPValidate(false);
    m_pSocketEngine->setSocketEngineSink(this);
    setUrl(address, port);
}

CSocketMission::~CSocketMission() {
    m_pSocketEngine->setSocketEngineSink(nullptr);
    ISocketEngine::destory(m_pSocketEngine);
}

void CSocketMission::setUrl(const char* address, int port) {
    const char* text = address != nullptr ? address : "";
    // Looks at no more than 259 bytes, so the terminator lands at index 259 at the latest, the
    // last one of m_szUrl.
    const size_t length = strnlen(text, kMaxAddressLength);
    std::memcpy(m_szUrl, text, length);
    m_szUrl[length] = '\0';
    m_nPort = port;
}

bool CSocketMission::start() {
    if (m_pSocketEngine->isAlive()) {
        // No link event will come for a connection that already stands, so the handler is called
        // directly, before start() returns.
        onEventTCPSocketLink();
        return true;
    }
    return m_pSocketEngine->connect(m_szUrl, m_nPort);
}

void CSocketMission::stop() {
    m_pSocketEngine->disconnect();
}

bool CSocketMission::isAlive() {
    return m_pSocketEngine->isAlive();
}

bool CSocketMission::send(int main, int sub, void* data, int size) {
    if (!m_pSocketEngine->send(main, sub, data, size)) {
        eng::log("CSocketMission: request %d/%d of %d bytes was not sent", main, sub, size);
        return false;
    }
    return true;
}

bool CSocketMission::send(int main, int sub) {
    return send(main, sub, nullptr, 0);
}
