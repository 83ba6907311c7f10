#pragma once

#include <netinet/in.h>

// One IPv4 socket address (family, port in network byte order, address;
// 16 bytes). Addresses are dotted IPv4 texts only: setIp() does no name
// lookup, and a text that is not a dotted address leaves the address
// unusable (isValid() false), so a connect to it fails instead of reaching
// some other host.
class TQClientInetAddress {
public:
    // AF_INET, port 0, address 0.
    TQClientInetAddress();
    TQClientInetAddress(const char* ip, unsigned short port);
    explicit TQClientInetAddress(const sockaddr_in& address);

    operator const sockaddr*() const { return reinterpret_cast<const sockaddr*>(&m_kAddress); }

    // Dotted text of the address.
    const char* getIp() const;
    // Host byte order.
    unsigned short getPort() const;
    // "address:port", in a text buffer shared by every address.
    const char* getHostAddress() const;
    // False, and the address unusable, when `ip` is not a dotted IPv4 text.
    bool setIp(const char* ip);
    // Host byte order.
    void setIp(unsigned int ip);
    void setPort(unsigned short port);
    // Resolves a host name and takes its first IPv4 address; false when it does not resolve.
    bool setHost(const char* host);
    int getLength() const { return static_cast<int>(sizeof(m_kAddress)); }
    bool isValid() const { return m_bValid; }

private:
    sockaddr_in m_kAddress{};
    bool m_bValid = true;
};
