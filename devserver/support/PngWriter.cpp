/*
 * Draws filled rectangles into an RGB buffer and serializes it as a PNG. encodePng() writes the
 * signature, then the header, data and end chunks in that order; chunk() frames each one with its
 * length and CRC. The pixel rows are first gathered into one scanline buffer, which zlibStored()
 * wraps without compressing, so the output is slightly larger than the raw pixels.
 */
#include "devserver/support/PngWriter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "devserver/support/ByteWriter.h"

namespace devserver {
namespace {

// Table-driven CRC-32 with the reflected polynomial. The table is built once, on first use. The
// returned value lacks the final inversion, which chunk() applies.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

void bigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the CRC below covers the type and the data but not
    // the length.
    bigEndian32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    bigEndian32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    // These two bytes are the zlib header; as a big-endian number, 0x7801 is divisible by 31,
    // which zlib readers check.
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // needs.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, with
        // the final flag on the second.
        size_t block = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + block == raw.size();
        ByteWriter header;
        // Deflate wants the length and its complement in little-endian order, unlike the
        // big-endian PNG fields and checksum.
        header.u8(last ? 1 : 0).u16(static_cast<uint16_t>(block)).u16(static_cast<uint16_t>(~block));
        out.insert(out.end(), header.bytes().begin(), header.bytes().end());
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + block));
        at += block;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, ending the stream. A single byte 1 gives a = 2 and b =
    // 2, so 0x00020002.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian32(out, b << 16 | a);
    return out;
}

}  // namespace

// Colours the half-open rectangle from (x0, y0) up to but excluding (x1, y1), clipped to the
// picture: x from −5 to 3 paints columns 0 to 2. `rgb` is 0xRRGGBB.
void RgbImage::fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(rgb >> 16);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb);
        }
    }
}

std::vector<uint8_t> encodePng(const RgbImage& image) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    bigEndian32(header, static_cast<uint32_t>(image.width));
    bigEndian32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    chunk(out, "IHDR", header);

    std::vector<uint8_t> scanlines;
    size_t row = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // Each scanline starts with its filter type; 0 means the pixels follow unchanged.
        scanlines.push_back(0);
        auto begin = image.pixels.begin() + static_cast<long>(y * row);
        scanlines.insert(scanlines.end(), begin, begin + static_cast<long>(row));
    }
    chunk(out, "IDAT", zlibStored(scanlines));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace devserver
