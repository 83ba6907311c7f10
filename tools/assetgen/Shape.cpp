/*
 * Builds drawable outlines as a bounding box plus a closure giving the signed distance at a point,
 * and paints as closures giving a colour at a point. The combining methods wrap copies of their
 * operands' closures, so a result stays valid after its operands are gone. Boxes carry a one-pixel
 * margin beyond the outline, which leaves room for the soft edge.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

}  // namespace

Shape Shape::roundRect(float x, float y, float w, float h, float radius) {
    // Capped at half the shorter side so the inner half extents cannot go negative: 100 by 40 with
    // radius 30 gives r = 20, hx = 30, hy = 0, a pill.
    float r = std::min({radius, w / 2, h / 2});
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
    return {x - 1, y - 1, x + w + 1, y + h + 1, [=](Vec p) {
                float qx = std::fabs(p.x - cx) - hx;
                float qy = std::fabs(p.y - cy) - hy;
                return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            }};
}

Shape Shape::circle(float cx, float cy, float radius) {
    return {cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1,
            [=](Vec p) { return length(p.x - cx, p.y - cy) - radius; }};
}

Shape Shape::ring(float cx, float cy, float radius, float width) {
    float outer = radius + width / 2 + 1;
    return {cx - outer, cy - outer, cx + outer, cy + outer,
            [=](Vec p) { return std::fabs(length(p.x - cx, p.y - cy) - radius) - width / 2; }};
}

Shape Shape::ellipse(float cx, float cy, float rx, float ry) {
    // Dividing by the radii distorts distance, so this is exact only on the outline. With rx = 20
    // and ry = 10, a point 2 pixels beyond the long end yields 1.
    float k = std::min(rx, ry);
    return {cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1,
            [=](Vec p) { return (length((p.x - cx) / rx, (p.y - cy) / ry) - 1.0f) * k; }};
}

Shape Shape::segment(Vec a, Vec b, float width) {
    float h = width / 2 + 1;
    return {std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h,
            [=](Vec p) {
                float ex = b.x - a.x, ey = b.y - a.y;
                float wx = p.x - a.x, wy = p.y - a.y;
                float len2 = ex * ex + ey * ey;
                // Clamping the projection to the ends makes the round caps; a zero-length segment
                // becomes a dot.
                float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
                return length(wx - ex * t, wy - ey * t) - width / 2;
            }};
}

Shape Shape::polygon(std::vector<Vec> points) {
    Shape s;
    // Starts inverted so the first point sets the box. Without points it stays inverted, and the
    // distance is a large positive value.
    s.x0 = s.y0 = 1e9f;
    s.x1 = s.y1 = -1e9f;
    for (const Vec& v : points) {
        s.x0 = std::min(s.x0, v.x - 1);
        s.y0 = std::min(s.y0, v.y - 1);
        s.x1 = std::max(s.x1, v.x + 1);
        s.y1 = std::max(s.y1, v.y + 1);
    }
    s.distance = [pts = std::move(points)](Vec p) {
        size_t n = pts.size();
        float best = 1e18f, sign = 1;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float ex = pts[j].x - pts[i].x, ey = pts[j].y - pts[i].y;
            float wx = p.x - pts[i].x, wy = p.y - pts[i].y;
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            float bx = wx - ex * t, by = wy - ey * t;
            best = std::min(best, bx * bx + by * by);
            // Even-odd crossing test, so winding direction does not matter. The half-open y range
            // counts a vertex shared by two edges once. In a 10 by 10 square, the centre flips the
            // sign at one side edge only, giving -5.
            bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = ex * wy> ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                sign = -sign;
        }
        return sign * std::sqrt(best);
    };
    return s;
}

Shape Shape::minus(const Shape& other) const {
    auto a = distance, b = other.distance;
    return {x0, y0, x1, y1, [a, b](Vec p) { return std::max(a(p), -b(p)); }};
}

Shape Shape::unite(const Shape& other) const {
    auto a = distance, b = other.distance;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1),
            [a, b](Vec p) { return std::min(a(p), b(p)); }};
}

Shape Shape::grown(float amount) const {
    auto a = distance;
    // Shrinking keeps the old box, which still encloses the smaller outline.
    float g = std::max(amount, 0.0f);
    return {x0 - g, y0 - g, x1 + g, y1 + g, [a, amount](Vec p) { return a(p) - amount; }};
}

Shape Shape::moved(float dx, float dy) const {
    auto a = distance;
    return {x0 + dx, y0 + dy, x1 + dx, y1 + dy, [a, dx, dy](Vec p) { return a({p.x - dx, p.y - dy}); }};
}

Paint solid(Colour colour) {
    return [colour](Vec) { return colour; };
}

Paint linear(Vec p0, Colour c0, Vec p1, Colour c1) {
    float dx = p1.x - p0.x, dy = p1.y - p0.y;
    float len2 = dx * dx + dy * dy;
    return [=](Vec p) {
        // Projection on the gradient axis; coincident end points give t = 0.
        float t = len2 > 0 ? ((p.x - p0.x) * dx + (p.y - p0.y) * dy) / len2 : 0.0f;
        return c0.mix(c1, std::clamp(t, 0.0f, 1.0f));
    };
}

Paint radial(Vec centre, float radius, Colour inner, Colour outer) {
    return [=](Vec p) {
        float t = radius > 0 ? length(p.x - centre.x, p.y - centre.y) / radius : 1.0f;
        return inner.mix(outer, std::clamp(t, 0.0f, 1.0f));
    };
}
