#pragma once

#include <cstdint>

// Appends optional strings behind a fixed request structure, each as a
// 16-bit size, a 16-bit data type and the bytes without terminator
// (little-endian). The caller places the buffer directly behind its
// structure, sets the maximum to the free room and sends the structure's
// size plus GetDataSize().
class CSendPacketHelper {
public:
    // `buffer` is not owned and holds maxSize bytes.
    CSendPacketHelper(char* buffer, unsigned short maxSize);

    // Appends `text` with its type. An empty string adds nothing and
    // succeeds; a string that does not fit adds nothing and fails.
    bool AddPacket(const char* text, unsigned short type);

    unsigned short GetDataSize() const { return m_wDataSize; }
    unsigned short GetMaxSize() const { return m_wMaxSize; }
    char* GetDataBuffer() const { return m_pcbBuffer; }

private:
    unsigned short m_wDataSize = 0;
    unsigned short m_wMaxSize = 0;
    char* m_pcbBuffer = nullptr;  // not owned
};
