/*
 * Implements drawing on a grid of float pixels stored row by row, with y growing downwards. Shape
 * fills, straight copies and scaled copies all end in blend, which does the clipping and the
 * source-over arithmetic, so a change there affects each of them. Colours stay straight-alpha
 * between calls and are weighted by alpha only while being mixed. Rotation and flipping return new
 * canvases, and savePng is where floats become bytes.
 */
#include "tools/assetgen/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

// Negative sizes become 0. The pixel count reads the clamped members, which works because they are
// declared before m_kPixels and so are initialised first.
Canvas::Canvas(int width, int height)
    : m_iWidth(std::max(width, 0)),
      m_iHeight(std::max(height, 0)),
      m_kPixels(static_cast<size_t>(m_iWidth) * m_iHeight, Colour{0, 0, 0, 0}) {}

// Outside the picture the result is transparent, which sample relies on when it reads past an
// edge.
Colour Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return {0, 0, 0, 0};
    return m_kPixels[static_cast<size_t>(y) * m_iWidth + x];
}

void Canvas::blend(int x, int y, const Colour& colour, float coverage) {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return;
    // The effective source alpha. Returning when it is 0 also keeps the division by oa below away
    // from zero.
    float sa = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (sa <= 0)
        return;
    Colour& d = m_kPixels[static_cast<size_t>(y) * m_iWidth + x];
    // Half-covered opaque red over opaque blue gives sa 0.5, da 0.5 and oa 1, so red and blue end
    // at 0.5 each. Over a transparent pixel da is 0, and the colour stays pure red with alpha 0.5.
    float da = d.a * (1 - sa);
    float oa = sa + da;
    d.r = (colour.r * sa + d.r * da) / oa;
    d.g = (colour.g * sa + d.g * da) / oa;
    d.b = (colour.b * sa + d.b * da) / oa;
    d.a = oa;
}

void Canvas::fill(const Shape& shape, const Paint& paint, float feather) {
    // The box grows by feather to take in the soft edge and is cut to the canvas, so shapes may
    // lie partly or wholly outside.
    int xa = std::max(0, static_cast<int>(std::floor(shape.x0 - feather)));
    int ya = std::max(0, static_cast<int>(std::floor(shape.y0 - feather)));
    int xb = std::min(m_iWidth, static_cast<int>(std::ceil(shape.x1 + feather)));
    int yb = std::min(m_iHeight, static_cast<int>(std::ceil(shape.y1 + feather)));
    for (int y = ya; y < yb; ++y) {
        for (int x = xa; x < xb; ++x) {
            // Distance and paint are both evaluated at the pixel's centre.
            Vec p{x + 0.5f, y + 0.5f};
            // Coverage falls linearly across the outline over a band feather wide. With feather 1,
            // a distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
            float coverage = std::clamp(0.5f - shape.distance(p) / feather, 0.0f, 1.0f);
            if (coverage > 0)
                blend(x, y, paint(p), coverage);
        }
    }
}

void Canvas::fill(const Shape& shape, const Colour& colour, float feather) {
    fill(shape, solid(colour), feather);
}

// Overwrites the pixels, alpha included, instead of compositing over them.
void Canvas::clear(const Colour& colour) {
    std::fill(m_kPixels.begin(), m_kPixels.end(), colour);
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.m_iHeight; ++sy) {
        for (int sx = 0; sx < src.m_iWidth; ++sx) {
            blend(x + sx, y + sy, src.m_kPixels[static_cast<size_t>(sy) * src.m_iWidth + sx], opacity);
        }
    }
}

// Whole coordinates are pixel centres here. Floor, unlike a cast, rounds down below zero: x =
// -0.25 gives ix -1 and fx 0.75, so a quarter of the weight falls on the transparent outside.
Colour Canvas::sample(float x, float y) const {
    // Bilinear over premultiplied values so transparent neighbours do not darken edges.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float r = 0, g = 0, b = 0, a = 0;
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        Colour c = pixel(ix + offsets[i][0], iy + offsets[i][1]);
        float w = weights[i] * c.a;
        r += c.r * w;
        g += c.g * w;
        b += c.b * w;
        a += w;
    }
    if (a <= 0)
        return {0, 0, 0, 0};
    // Dividing by the summed alpha turns the result back into straight alpha.
    return {r / a, g / a, b / a, a};
}

void Canvas::drawScaled(const Canvas& src, float cx, float cy, float scale, float opacity) {
    if (scale <= 0 || src.empty())
        return;
    float w = src.m_iWidth * scale, h = src.m_iHeight * scale;
    int xa = std::max(0, static_cast<int>(std::floor(cx - w / 2)));
    int ya = std::max(0, static_cast<int>(std::floor(cy - h / 2)));
    int xb = std::min(m_iWidth, static_cast<int>(std::ceil(cx + w / 2)));
    int yb = std::min(m_iHeight, static_cast<int>(std::ceil(cy + h / 2)));
    for (int y = ya; y < yb; ++y) {
        for (int x = xa; x < xb; ++x) {
            // Maps the centre of a target pixel into source coordinates; the last 0.5 moves from
            // pixel corners to centres. For a source 2 wide at scale 2 with cx = 2, target columns
            // 0 and 1 read from -0.25 and 0.25.
            float sx = (x + 0.5f - (cx - w / 2)) / scale - 0.5f;
            float sy = (y + 0.5f - (cy - h / 2)) / scale - 0.5f;
            blend(x, y, src.sample(sx, sy), opacity);
        }
    }
}

void Canvas::tint(const Colour& colour) {
    for (Colour& c : m_kPixels) {
        c = {c.r * colour.r, c.g * colour.g, c.b * colour.b, c.a * colour.a};
    }
}

Canvas Canvas::rotated(int quarterTurns) const {
    // The remainder of a negative number is negative in C++, so 4 is added: -1 becomes 3, three
    // turns clockwise.
    int turns = ((quarterTurns % 4) + 4) % 4;
    bool swap = turns % 2 == 1;
    Canvas out(swap ? m_iHeight : m_iWidth, swap ? m_iWidth : m_iHeight);
    for (int y = 0; y < m_iHeight; ++y) {
        for (int x = 0; x < m_iWidth; ++x) {
            int nx = x, ny = y;
            // In a 3 by 2 picture one turn sends the top-left pixel (0, 0) to (1, 0), the
            // top-right corner of the 2 by 3 result.
            if (turns == 1) {
                nx = m_iHeight - 1 - y;
                ny = x;
            } else if (turns == 2) {
                nx = m_iWidth - 1 - x;
                ny = m_iHeight - 1 - y;
            } else if (turns == 3) {
                nx = y;
                ny = m_iWidth - 1 - x;
            }
            out.m_kPixels[static_cast<size_t>(ny) * out.m_iWidth + nx] =
                m_kPixels[static_cast<size_t>(y) * m_iWidth + x];
        }
    }
    return out;
}

Canvas Canvas::flippedX() const {
    Canvas out(m_iWidth, m_iHeight);
    for (int y = 0; y < m_iHeight; ++y) {
        for (int x = 0; x < m_iWidth; ++x) {
            out.m_kPixels[static_cast<size_t>(y) * m_iWidth + (m_iWidth - 1 - x)] =
                m_kPixels[static_cast<size_t>(y) * m_iWidth + x];
        }
    }
    return out;
}

bool Canvas::savePng(const std::string& path, std::string& error) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m_iWidth, m_iHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = std::string("cannot create a surface: ") + SDL_GetError();
        return false;
    }
    // Rounds to the nearest step after clamping, so 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < m_iHeight; ++y) {
        // Rows are found through pitch, since SDL may pad them beyond width * 4 bytes.
        Uint8* row = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < m_iWidth; ++x) {
            const Colour& c = m_kPixels[static_cast<size_t>(y) * m_iWidth + x];
            // Fully transparent pixels carry no colour, so equal pictures compress equally.
            bool clearPixel = byte(c.a) == 0;
            row[x * 4 + 0] = clearPixel ? 0 : byte(c.r);
            row[x * 4 + 1] = clearPixel ? 0 : byte(c.g);
            row[x * 4 + 2] = clearPixel ? 0 : byte(c.b);
            row[x * 4 + 3] = byte(c.a);
        }
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        error = "cannot write " + path + ": " + IMG_GetError();
    // The surface is released whether or not the write succeeded.
    SDL_FreeSurface(surface);
    return ok;
}
