#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/Shape.h"

// A software RGBA picture every asset is drawn into: anti-aliased shape
// fills with any paint, source-over compositing of other canvases (straight
// or scaled), quarter-turn rotation and PNG output. Pixels are straight-alpha
// floats; nothing here depends on time or randomness, so the same calls give
// the same bytes.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    bool empty() const { return m_iWidth == 0 || m_iHeight == 0; }

    Colour pixel(int x, int y) const;
    // Composites colour over the pixel with the given coverage (0..1).
    void blend(int x, int y, const Colour& colour, float coverage);

    // feather widens the anti-aliased edge; large values give soft shadows.
    void fill(const Shape& shape, const Paint& paint, float feather = 1.0f);
    void fill(const Shape& shape, const Colour& colour, float feather = 1.0f);
    void clear(const Colour& colour);

    // Composites src with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Composites src scaled by scale around its centre placed at (cx, cy), bilinear.
    void drawScaled(const Canvas& src, float cx, float cy, float scale, float opacity = 1.0f);
    // Multiplies every pixel's colour by tint (alpha included).
    void tint(const Colour& colour);

    // quarterTurns clockwise (negative turns anticlockwise).
    Canvas rotated(int quarterTurns) const;
    Canvas flippedX() const;

    // Writes a PNG; on failure returns false and sets error.
    bool savePng(const std::string& path, std::string& error) const;

private:
    Colour sample(float x, float y) const;

    int m_iWidth = 0;
    int m_iHeight = 0;
    std::vector<Colour> m_kPixels;
};
