#pragma once

#include "net/CipherMaterial.h"

// Capacity of a connection's receive assembly buffer and of each socket buffer.
inline constexpr int SIZE_TCP_BUFFER = 20480;

// The 8-byte packet header both servers speak, its size limits, and the
// mapped-only form of the cipher with the validation packet built on it.
// Static functions over a raw packet buffer; where one takes an offset the
// packet starts at buffer + offset. The stream cipher of a connection is
// CipherState.
//
// Header, little-endian:
//   0  data kind     2 on stream-enciphered packets; bit 0 marks the mapped-only form
//   1  check code    negated 8-bit sum of the plaintext bytes from offset 4 on
//   2  packet size   16 bits, header included, never enciphered
//   4  main command  16 bits
//   6  sub command   16 bits
//   8  payload
class QPCipher {
public:
    static constexpr int kHeaderSize = 8;
    static constexpr int kMaxPacketSize = 16384;
    // Header, first-packet key and up to 4 bytes of padding leave this much room.
    static constexpr int kMaxPayloadSize = 16368;
    static constexpr int kValidationSize = 136;
    static constexpr unsigned char kStreamDataKind = 2;

    // Writes size, main and sub into bytes 2-7, each truncated to 16 bits.
    static void setPackInfo(unsigned char* buffer, int size, int main, int sub);
    static unsigned short getPackSize(unsigned char* buffer, int offset);
    static unsigned short getMainCommand(unsigned char* buffer, int offset);
    static unsigned short getSubConmmand(unsigned char* buffer, int offset);
    static unsigned char getCipher(unsigned char* buffer, int offset);
    static unsigned char getCipherCode(unsigned char* buffer, int offset);
    // The data-kind bit of the mapped-only form.
    static int getCipherMode() { return 1; }

    // Mapped-only enciphering of bytes 4 .. size - 1 through the send table
    // (no step, no XOR); sets the mode bit and the check code. Bytes 2-3 must
    // already hold the size.
    static void encryptBuffer(const CipherMaterial& material, unsigned char* buffer, int size);
    // Mapped-only deciphering of bytes offset + 4 .. offset + size - 1 through
    // the receive table. The check code is not tested.
    static void decryptBuffer(const CipherMaterial& material, unsigned char* buffer, int offset, int size);
    // Builds the 136-byte validation packet at buffer + offset (main 0, sub 2,
    // the validation string as UTF-16LE), mapped-only enciphered. Byte 0 keeps
    // its other bits. Returns the packet size.
    static int tcpValidate(const CipherMaterial& material, unsigned char* buffer, int offset);
};
