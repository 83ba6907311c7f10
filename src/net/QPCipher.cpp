/*
 * Reads and writes the packet header fields and maps packet bytes through the cipher tables, one
 * byte for one byte, so sizes do not change. tcpValidate() combines the steps in a fixed order:
 * header, payload, then enciphering. Main and sub lie inside the mapped range, so on an enciphered
 * packet their getters give the real commands only after decryptBuffer().
 */
#include "net/QPCipher.h"

#include "net/WireBytes.h"

#include <cstring>

void QPCipher::setPackInfo(unsigned char* buffer, int size, int main, int sub) {
    wire::store16(buffer + 2, static_cast<std::uint16_t>(size));
    wire::store16(buffer + 4, static_cast<std::uint16_t>(main));
    wire::store16(buffer + 6, static_cast<std::uint16_t>(sub));
}

unsigned short QPCipher::getPackSize(unsigned char* buffer, int offset) {
    return wire::load16(buffer + offset + 2);
}

unsigned short QPCipher::getMainCommand(unsigned char* buffer, int offset) {
    return wire::load16(buffer + offset + 4);
}

unsigned short QPCipher::getSubConmmand(unsigned char* buffer, int offset) {
    return wire::load16(buffer + offset + 6);
}

unsigned char QPCipher::getCipher(unsigned char* buffer, int offset) {
    return buffer[offset];
}

unsigned char QPCipher::getCipherCode(unsigned char* buffer, int offset) {
    return buffer[offset + 1];
}

void QPCipher::encryptBuffer(const CipherMaterial& material, unsigned char* buffer, int size) {
    unsigned char sum = 0;
    for (int i = 4; i < size; ++i) {
        // The sum must take the byte before the next line replaces it, because the check code
        // covers plaintext.
        sum = static_cast<unsigned char>(sum + buffer[i]);
        buffer[i] = material.sendTable[buffer[i]];
    }
    buffer[0] = static_cast<unsigned char>(buffer[0] | getCipherMode());
    // Plaintext bytes summing to 2 give 0xFE, so sum and check code together come to 0 modulo 256.
    buffer[1] = static_cast<unsigned char>(-sum);
}

void QPCipher::decryptBuffer(const CipherMaterial& material, unsigned char* buffer, int offset, int size) {
    // Starting at byte 4 leaves the data kind, check code and size as they arrived; a size of 4 or
    // less maps nothing.
    for (int i = offset + 4; i < offset + size; ++i) {
        buffer[i] = material.receiveTable[buffer[i]];
    }
}

int QPCipher::tcpValidate(const CipherMaterial& material, unsigned char* buffer, int offset) {
    unsigned char* packet = buffer + offset;
    setPackInfo(packet, kValidationSize, 0, 2);
    // Zeroes all 128 payload bytes first, so a shorter string is followed by zeros rather than old
    // buffer content.
    std::memset(packet + kHeaderSize, 0, kValidationSize - kHeaderSize);
    // 32 code units of the string, the other 32 stay zero.
    const std::size_t count = material.validation.size() < 32 ? material.validation.size() : 32;
    for (std::size_t i = 0; i < count; ++i) {
        // Widens with the sign: '4' becomes 0x0034, while a byte of 0x80 would become 0xFF80.
        auto unit = static_cast<std::int16_t>(static_cast<signed char>(material.validation[i]));
        wire::store16(packet + kHeaderSize + 2 * i, static_cast<std::uint16_t>(unit));
    }
    encryptBuffer(material, packet, kValidationSize);
    return kValidationSize;
}
