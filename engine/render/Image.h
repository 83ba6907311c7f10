#pragma once

#include "engine/core/Geometry.h"

#include <cstddef>
#include <memory>
#include <string>

struct SDL_Surface;

// A decoded picture in memory: 8-bit RGBA pixels, rows from the top, not
// premultiplied. Decodes PNG and JPEG from a file or from bytes (downloaded
// head images) by their content, not by their name: a JPEG served under a PNG
// name still decodes. Saves PNG (screen captures). Failures return null or
// false and log one line naming the picture and the reason.
namespace eng {

class Image {
public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static std::unique_ptr<Image> fromFile(const std::string& path);
    // `label` names the bytes in log lines (a URL, a file name).
    static std::unique_ptr<Image> fromMemory(const void* data, size_t size, const std::string& label);
    // A picture of the given size, every pixel `fill`; null for a size below 1.
    static std::unique_ptr<Image> create(int width, int height, Color4B fill = {0, 0, 0, 0});
    // Takes ownership of `surface` and converts it to RGBA; null (surface freed) when that fails.
    static std::unique_ptr<Image> fromSurface(SDL_Surface* surface);

    int width() const;
    int height() const;
    // Bytes from one row to the next.
    int pitch() const;
    const unsigned char* pixels() const;
    unsigned char* pixels();
    // The pixel at column x, row y counted from the top; transparent black outside the picture.
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    // Writes the picture as a PNG file; false (and a log line) when it cannot.
    [[nodiscard]] bool savePng(const std::string& path) const;

    SDL_Surface* surface() const { return m_surface; }

private:
    explicit Image(SDL_Surface* rgbaSurface) : m_surface(rgbaSurface) {}

    SDL_Surface* m_surface;  // owned, SDL_PIXELFORMAT_RGBA32
};

}  // namespace eng
