#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes an 8-bit RGB picture as a PNG file (stored deflate blocks: the
// pictures are small and generated, so compression is not worth a library).
namespace devserver {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width × height × 3, rows top to bottom

    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}
    void fill(int x0, int y0, int x1, int y1, uint32_t rgb);
};

std::vector<uint8_t> encodePng(const RgbImage& image);

}  // namespace devserver
