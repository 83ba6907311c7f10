#pragma once

#include <functional>
#include <vector>

#include "tools/assetgen/Colour.h"

// Shapes as signed distance fields (negative inside, in pixels) with a
// bounding box, and paints as colour-by-position functions. Edges are
// anti-aliased from the distance, so every shape keeps a smooth outline at
// any size without supersampling.
struct Vec {
    float x = 0, y = 0;
};

struct Shape {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box
    std::function<float(Vec)> distance;

    static Shape roundRect(float x, float y, float w, float h, float radius);
    static Shape circle(float cx, float cy, float radius);
    static Shape ring(float cx, float cy, float radius, float width);
    static Shape ellipse(float cx, float cy, float rx, float ry);
    // A straight stroke with round ends.
    static Shape segment(Vec a, Vec b, float width);
    static Shape polygon(std::vector<Vec> points);

    // The part of this shape outside other.
    Shape minus(const Shape& other) const;
    Shape unite(const Shape& other) const;
    // Grows (positive) or shrinks (negative) the outline by amount pixels.
    Shape grown(float amount) const;
    Shape moved(float dx, float dy) const;
};

using Paint = std::function<Colour(Vec)>;

Paint solid(Colour colour);
// From c0 at p0 to c1 at p1, constant across the direction.
Paint linear(Vec p0, Colour c0, Vec p1, Colour c1);
Paint radial(Vec centre, float radius, Colour inner, Colour outer);
