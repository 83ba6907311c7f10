/*
 * Packs typed strings one after another into a caller's buffer.
 */
#include "net/CSendPacketHelper.h"

#include "net/WireBytes.h"

#include <cstring>

CSendPacketHelper::CSendPacketHelper(char* buffer, unsigned short maxSize)
    : m_wMaxSize(maxSize), m_pcbBuffer(buffer) {}

bool CSendPacketHelper::AddPacket(const char* text, unsigned short type) {
    const std::size_t length = std::strlen(text);
    if (length == 0) {
        return true;
    }
    // Passing this check also proves that length fits its 16-bit field.
    if (m_wDataSize + length + 4 > m_wMaxSize) {
        return false;
    }
    // "abc" with type 7 becomes 03 00 07 00 61 62 63, 7 bytes in all.
    auto* at = reinterpret_cast<unsigned char*>(m_pcbBuffer + m_wDataSize);
    wire::store16(at, static_cast<std::uint16_t>(length));
    wire::store16(at + 2, type);
    std::memcpy(at + 4, text, length);
    m_wDataSize = static_cast<unsigned short>(m_wDataSize + length + 4);
    return true;
}
