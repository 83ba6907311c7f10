/*
 * Wraps a sockaddr_in, converting between host and network byte order and between binary and text,
 * and tracks whether the address is usable. A default-constructed address counts as valid although
 * it is 0.
 */
#include "net/TQClientInetAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>

static_assert(sizeof(sockaddr_in) == 16);

TQClientInetAddress::TQClientInetAddress() {
    m_kAddress.sin_family = AF_INET;
}

TQClientInetAddress::TQClientInetAddress(const char* ip, unsigned short port) : TQClientInetAddress() {
    setIp(ip);
    setPort(port);
}

TQClientInetAddress::TQClientInetAddress(const sockaddr_in& address) : m_kAddress(address) {}

const char* TQClientInetAddress::getIp() const {
    // One buffer serves all objects: the next call overwrites the text, so copy it to keep it.
    static char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &m_kAddress.sin_addr, text, sizeof text);
    return text;
}

unsigned short TQClientInetAddress::getPort() const {
    return ntohs(m_kAddress.sin_port);
}

const char* TQClientInetAddress::getHostAddress() const {
    static char text[64];
    std::snprintf(text, sizeof text, "%s:%u", getIp(), static_cast<unsigned>(getPort()));
    return text;
}

bool TQClientInetAddress::setIp(const char* ip) {
    in_addr parsed{};
    // inet_pton() returns 1 only for a well-formed address; "localhost" gives 0, which clears both
    // the flag and the stored address.
    m_bValid = ip != nullptr && inet_pton(AF_INET, ip, &parsed) == 1;
    m_kAddress.sin_addr.s_addr = m_bValid ? parsed.s_addr : 0;
    return m_bValid;
}

void TQClientInetAddress::setIp(unsigned int ip) {
    // For example, 0x7F000001 becomes 127.0.0.1.
    m_kAddress.sin_addr.s_addr = htonl(ip);
    m_bValid = true;
}

void TQClientInetAddress::setPort(unsigned short port) {
    m_kAddress.sin_port = htons(port);
}

bool TQClientInetAddress::setHost(const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host == nullptr || getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        // Only the flag changes here; unlike setIp(), the previous address bytes stay.
        m_bValid = false;
        return false;
    }
    // The AF_INET hint makes this cast valid. Only the address is copied, before the list is
    // freed, so the port set earlier stays.
    m_kAddress.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    m_bValid = true;
    freeaddrinfo(found);
    return true;
}
