#include "tools/assetgen/TileArt.h"

#include <algorithm>
#include <cmath>

float TileArt::radius(const TileForm& form) const {
    return std::max(2.0f, std::min(form.width, form.height) * 0.13f);
}

Canvas TileArt::face(const TileForm& form, const TileDef& tile) const {
    return laid(form, &tile);
}

Canvas TileArt::back(const TileForm& form) const {
    if (form.look == "back")
        return standingBack(form);
    if (form.look == "side")
        return side(form);
    return laid(form, nullptr);
}

Canvas TileArt::laid(const TileForm& form, const TileDef* tile) const {
    const float W = static_cast<float>(form.width), H = static_cast<float>(form.height);
    const float D = static_cast<float>(form.depth), R = radius(form);
    Colour ivory = m_kPalette.named("ivory"), ivoryShade = m_kPalette.named("ivory_shade");
    Colour back = m_kPalette.named("back"), backShade = m_kPalette.named("back_shade");
    Colour edge = m_kPalette.named("edge");
    Canvas c(form.width, form.height);

    // The edge: face up shows the ivory layer over the back layer; face down the reverse.
    Shape body = Shape::roundRect(0, 0, W, H, R);
    Colour lower = tile ? backShade : ivoryShade, upper = tile ? ivoryShade : backShade;
    c.fill(body, linear({0, H - D}, lower.shade(1.1f), {0, H}, lower.shade(0.8f)));
    Shape upperEdge = Shape::roundRect(0, 0, W, H - D * 0.55f, R);
    c.fill(upperEdge, upper);

    // A standing tile seen from above shows its back layer as a cap over the face.
    const float cap = tile ? static_cast<float>(form.cap) : 0.0f;
    if (cap > 0)
        c.fill(Shape::roundRect(0, 0, W, H - D, R), linear({0, 0}, back.shade(1.2f), {0, cap}, back));
    Shape top = Shape::roundRect(0, cap, W, H - D - cap, R);
    if (tile) {
        c.fill(top, linear({0, cap}, ivory.shade(1.04f), {W * 0.3f, H - D}, ivory.mix(ivoryShade, 0.35f)));
    } else {
        c.fill(top, linear({0, 0}, back.shade(1.2f), {W * 0.4f, H - D}, back.shade(0.9f)));
    }
    c.fill(top.minus(top.grown(-std::max(1.0f, W * 0.02f))), Colour{1, 1, 1, 0.55f});
    c.fill(body.minus(body.grown(-1.0f)), edge);

    if (tile) {
        // The face art is drawn upright and turned to the seat's "up".
        float margin = std::max(2.0f, std::min(W, H - D - cap) * 0.07f);
        int fw = static_cast<int>(std::lround(W - 2 * margin));
        int fh = static_cast<int>(std::lround(H - D - cap - 2 * margin));
        bool sideways = (form.turn % 2) != 0;
        Canvas art = m_kFace.draw(*tile, sideways ? fh : fw, sideways ? fw : fh).rotated(form.turn);
        c.draw(art, static_cast<int>(std::lround(margin)), static_cast<int>(std::lround(cap + margin)));
    } else {
        // A faint diamond on the back so a face-down tile does not read as a blank.
        float cx = W / 2, cy = (H - D) / 2, s = std::min(W, H - D) * 0.22f;
        Shape diamond = Shape::polygon({{cx, cy - s}, {cx + s, cy}, {cx, cy + s}, {cx - s, cy}});
        c.fill(diamond.minus(diamond.grown(-std::max(1.0f, s * 0.18f))), back.shade(1.45f).withAlpha(0.7f));
    }
    return c;
}

Canvas TileArt::standingBack(const TileForm& form) const {
    const float W = static_cast<float>(form.width), H = static_cast<float>(form.height);
    const float D = static_cast<float>(form.depth), R = radius(form);
    Colour back = m_kPalette.named("back"), ivoryShade = m_kPalette.named("ivory_shade");
    Canvas c(form.width, form.height);
    Shape body = Shape::roundRect(0, 0, W, H, R);
    // Seen from behind, the ivory face layer shows as a band along the bottom.
    c.fill(body, linear({0, H - D}, ivoryShade, {0, H}, ivoryShade.shade(0.8f)));
    Shape top = Shape::roundRect(0, 0, W, H - D, R);
    c.fill(top, linear({0, 0}, back.shade(1.25f), {0, H - D}, back.shade(0.85f)));
    c.fill(top.minus(top.grown(-std::max(1.0f, W * 0.03f))), Colour{1, 1, 1, 0.4f});
    c.fill(body.minus(body.grown(-1.0f)), m_kPalette.named("edge"));
    return c;
}

Canvas TileArt::side(const TileForm& form) const {
    const float W = static_cast<float>(form.width), H = static_cast<float>(form.height);
    const float D = static_cast<float>(form.depth), R = radius(form) * 0.7f;
    Colour back = m_kPalette.named("back"), ivory = m_kPalette.named("ivory");
    Colour ivoryShade = m_kPalette.named("ivory_shade");
    Canvas c(form.width, form.height);
    Shape body = Shape::roundRect(0, 0, W, H, R);
    c.fill(body, back.shade(0.75f));
    // Edge-on: the face layer (towards its player) and the back layer side by side.
    float split = W * 0.58f;
    c.fill(Shape::roundRect(0, 0, split + R, H - D, R), linear({0, 0}, ivory, {split, 0}, ivoryShade));
    c.fill(Shape::roundRect(split, 0, W - split, H - D, R),
           linear({split, 0}, back.shade(1.2f), {W, 0}, back));
    c.fill(body.minus(body.grown(-1.0f)), m_kPalette.named("edge"));
    return form.mirror ? c.flippedX() : c;
}
