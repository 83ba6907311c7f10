/*
 * Turns files, byte buffers and SDL surfaces into pictures with direct pixel access. fromFile()
 * and fromMemory() each wrap their source in an SDL_RWops and share decode(), which finds the
 * format from the content and ends in fromSurface(). The paths that build an Image here give it an
 * RGBA32 surface, and pixel() and setPixel() depend on that: four bytes per pixel, in the order r,
 * g, b, a.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>

namespace eng {
namespace {

enum class Format { Png, Jpeg, Unknown };

void initDecoders() {
    // A function-local static runs its initialiser once, so a failure is logged once and the
    // initialisation is not tried again.
    static const bool done = [] {
        int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init returns a set of flags that may hold more than was asked for, so only the
        // wanted bits are compared.
        if ((IMG_Init(wanted) & wanted) != wanted) {
            eng::log("Image: PNG/JPEG decoders unavailable: %s", IMG_GetError());
        }
        return true;
    }();
    (void)done;
}

// Both tests put the stream back where it was, so the second test and the later load start at the
// same position.
Format sniff(SDL_RWops* rw) {
    if (IMG_isPNG(rw) != 0) {
        return Format::Png;
    }
    if (IMG_isJPG(rw) != 0) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

// Decodes and frees `rw`; the name serves the log lines only.
std::unique_ptr<Image> decode(SDL_RWops* rw, const std::string& label) {
    if (rw == nullptr) {
        eng::log("Image: cannot read %s: %s", label.c_str(), SDL_GetError());
        return nullptr;
    }
    initDecoders();
    Format format = sniff(rw);
    if (format == Format::Unknown) {
        SDL_RWclose(rw);
        eng::log("Image: %s is neither a PNG nor a JPEG picture", label.c_str());
        return nullptr;
    }
    // The 1 makes SDL_image close `rw` whether or not decoding succeeds, so the failure branch
    // below must not close it again.
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, format == Format::Png ? "PNG" : "JPG");
    if (surface == nullptr) {
        eng::log("Image: cannot decode %s as %s: %s", label.c_str(), format == Format::Png ? "PNG" : "JPEG",
                 IMG_GetError());
        return nullptr;
    }
    return Image::fromSurface(surface);
}

}  // namespace

Image::~Image() {
    SDL_FreeSurface(m_surface);
}

std::unique_ptr<Image> Image::fromFile(const std::string& path) {
    return decode(SDL_RWFromFile(path.c_str(), "rb"), path);
}

std::unique_ptr<Image> Image::fromMemory(const void* data, size_t size, const std::string& label) {
    if (data == nullptr || size == 0) {
        eng::log("Image: %s is empty", label.c_str());
        return nullptr;
    }
    // SDL_RWFromConstMem takes an int, which a larger size would not fit.
    if (size > static_cast<size_t>(INT_MAX)) {
        eng::log("Image: %s is too large (%zu bytes)", label.c_str(), size);
        return nullptr;
    }
    // SDL reads the caller's bytes in place without copying them; decoding ends before this
    // returns, so they need to live no longer than the call.
    return decode(SDL_RWFromConstMem(data, static_cast<int>(size)), label);
}

std::unique_ptr<Image> Image::create(int width, int height, Color4B fill) {
    if (width < 1 || height < 1) {
        eng::log("Image: cannot create a picture of %dx%d pixels", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        eng::log("Image: cannot create a picture of %dx%d pixels: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, fill.a));
    return std::unique_ptr<Image>(new Image(surface));
}

std::unique_ptr<Image> Image::fromSurface(SDL_Surface* surface) {
    if (surface == nullptr) {
        return nullptr;
    }
    // The surface is already in the right layout, so it is adopted without a copy.
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        return std::unique_ptr<Image>(new Image(surface));
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The source is released before the result is checked, so it is freed on success and on
    // failure alike.
    SDL_FreeSurface(surface);
    if (converted == nullptr) {
        eng::log("Image: cannot convert a picture to RGBA: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Image>(new Image(converted));
}

int Image::width() const {
    return m_surface->w;
}

int Image::height() const {
    return m_surface->h;
}

int Image::pitch() const {
    return m_surface->pitch;
}

const unsigned char* Image::pixels() const {
    return static_cast<const unsigned char*>(m_surface->pixels);
}

unsigned char* Image::pixels() {
    return static_cast<unsigned char*>(m_surface->pixels);
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return {0, 0, 0, 0};
    }
    // Rows are stepped by pitch, which may exceed width * 4. With a pitch of 16, pixel (2, 1)
    // starts at byte 16 + 8 = 24. Widening y first keeps the product from overflowing int.
    const unsigned char* p = pixels() + static_cast<ptrdiff_t>(y) * pitch() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B color) {
    // Writes outside the picture are ignored, so callers may draw over its edges.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    unsigned char* p = pixels() + static_cast<ptrdiff_t>(y) * pitch() + x * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

bool Image::savePng(const std::string& path) const {
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        eng::log("Image: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
