/*
 * Draws small PNGs from nothing but their arguments, so equal input gives an equal picture and
 * nothing needs storing. Both functions paint filled rectangles on an RgbImage and encode it last.
 */
#include "devserver/http/GeneratedPictures.h"

#include "devserver/support/PngWriter.h"

namespace devserver {
namespace {

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::vector<uint8_t> headImagePng(const std::string& seed, int size) {
    uint64_t hash = fnv1a(seed);
    uint32_t background = 0xF0F0F0;
    // The colour comes from bits 40 to 63 and the pattern from bits 0 to 14, so the two do not
    // overlap. The OR keeps each channel at 0x30 or more.
    uint32_t foreground = static_cast<uint32_t>(hash >> 40) | 0x303030;
    RgbImage image(size, size);
    image.fill(0, 0, size, size, background);
    int cell = size / 6;
    // For size 256 a cell is 42 pixels and the margin (256 - 210) / 2 = 23.
    int margin = (size - cell * 5) / 2;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            if ((hash >> (row * 3 + column)) & 1) {
                // Column 0 is mirrored to 4 and 1 to 3; column 2 is its own mirror.
                for (int x : {column, 4 - column}) {
                    int left = margin + x * cell;
                    int top = margin + row * cell;
                    image.fill(left, top, left + cell, top + cell, foreground);
                }
            }
        }
    }
    return encodePng(image);
}

std::vector<uint8_t> logoPng(int index) {
    static const uint32_t kColours[] = {0xC0392B, 0x2471A3, 0x229954, 0xB7950B};
    // The index must be at least 1; 5 takes the first colour again.
    uint32_t colour = kColours[(index - 1) % 4];
    RgbImage image(320, 120);
    image.fill(0, 0, 320, 120, colour);
    image.fill(10, 10, 310, 110, 0xFDFEFE);
    for (int i = 0; i < index; ++i) {
        image.fill(30 + i * 40, 40, 60 + i * 40, 80, colour);
    }
    return encodePng(image);
}

}  // namespace devserver
