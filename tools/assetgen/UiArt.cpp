/*
 * Paints the interface's controls and icons, each onto a new canvas of the requested size. A
 * control is stacked from the back: shadow, body, highlights and rim, then its mark or label.
 * Measures are mostly fractions of the size, with pixel minimums where a thin line would vanish.
 * Buttons and standalone icons share one icon routine, and buttons, badges and banners share one
 * label style. Coordinates grow to the right and downwards.
 */
#include "tools/assetgen/UiArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// Keep in step with the branches of drawIcon: a name found only here passes the check but draws
// nothing.
const char* const kIcons[] = {"play", "pause", "next", "prev",  "close",
                              "mic",  "gear",  "back", "music", "sound"};

// A circle uses the shorter side and is centred, so a wide box keeps free space at its sides. A
// pill's radius is half the height, which makes the ends half circles. Any other name gives a
// rounded rectangle: 200 × 50 has corners of 11.
Shape plateShape(const std::string& shape, float x, float y, float w, float h) {
    if (shape == "circle")
        return Shape::circle(x + w / 2, y + h / 2, std::min(w, h) / 2);
    float r = shape == "pill" ? h / 2 : std::min(w, h) * 0.22f;
    return Shape::roundRect(x, y, w, h, r);
}

}  // namespace

// The match is exact, including case. Drawing ignores an unknown name silently, so this is the
// place to catch one.
bool UiArt::knownIcon(const std::string& name) {
    for (const char* i : kIcons) {
        if (name == i)
            return true;
    }
    return false;
}

TextPainter::Style UiArt::labelStyle(const Colour& plate, const Colour& ink) const {
    TextPainter::Style s;
    s.colour = ink;
    s.bold = true;
    s.outline = 2;
    // A dark label on a light plate needs no dark rim.
    float luminance = 0.3f * ink.r + 0.59f * ink.g + 0.11f * ink.b;
    // The test looks at the ink, not the plate, and ignores alpha. White ink has luminance 1 and
    // gets a rim of darkened plate colour; black ink has 0 and gets one slightly lighter than the
    // plate.
    s.outlineColour = luminance < 0.5f ? plate.shade(1.1f) : plate.shade(0.45f);
    return s;
}

Canvas UiArt::button(int w, int h, const Colour& colour, const Colour& ink, const std::string& label,
                     const std::string& shape, const std::string& icon, bool pressed) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // A height of 60 gives 4.2 pixels; a height of 30 would give 2.1 and is raised to 3.
    const float lip = std::max(3.0f, H * 0.07f);  // the raised edge under the plate
    // Pressing moves the plate by 70% of the lip, so a little of the edge remains visible under
    // it.
    const float down = pressed ? lip * 0.7f : 0.0f;
    Colour base = pressed ? colour.shade(0.82f) : colour;
    // The same size as the plate but one lip lower. It does not use down, so the button keeps its
    // footprint when pressed.
    Shape under = plateShape(shape, 1, lip + 1, W - 2, H - lip - 2);
    c.fill(under.grown(1), m_kShadow, 3);
    c.fill(under, base.shade(0.55f));
    Shape plate = plateShape(shape, 1, 1 + down, W - 2, H - lip - 2);
    // The gradient's end points move with the plate, so the shading does not slide across it when
    // pressed.
    c.fill(plate, linear({0, down}, base.shade(1.25f), {0, H - lip + down}, base.shade(0.9f)));
    // Gloss on the upper half, a thin rim.
    Shape gloss = plateShape(shape, W * 0.08f, 3 + down, W * 0.84f, (H - lip) * 0.42f);
    // White that fades out towards the middle of the plate, and weaker while pressed.
    c.fill(gloss, linear({0, down}, Colour{1, 1, 1, pressed ? 0.2f : 0.38f}, {0, (H - lip) * 0.5f + down},
                         Colour{1, 1, 1, 0.0f}));
    // The plate minus itself shrunk by 1.5 leaves a line of that thickness along the edge.
    c.fill(plate.minus(plate.grown(-1.5f)), base.shade(0.6f));
    // The middle of the plate, not of the canvas. It includes down, so icon and label sink with
    // the plate. For an unpressed height of 60 it is 1 + 53.8 / 2 = 27.9.
    float cy = 1 + down + (H - lip - 2) / 2;
    if (!icon.empty()) {
        // Alone, the icon is larger and centred. Beside a label it shrinks and starts at a fifth
        // of the width: at 200 × 60 it is about 21 pixels wide and runs from 40 to 61.
        float s = std::min(W, H - lip) * (label.empty() ? 0.5f : 0.38f);
        float cx = label.empty() ? W / 2 : W * 0.2f + s / 2;
        drawIcon(c, icon, cx, cy, s, ink);
        if (!label.empty()) {
            // Takes base and not colour, so the outline darkens together with a pressed plate.
            m_kText.drawFit(c, label, W * 0.6f, cy, W * 0.52f, (H - lip) * 0.6f, 200, labelStyle(base, ink));
        }
    } else if (!label.empty()) {
        m_kText.drawFit(c, label, W / 2, cy, W * 0.8f, (H - lip) * 0.62f, 200, labelStyle(base, ink));
    }
    return c;
}

Canvas UiArt::panel(int w, int h, const Colour& fill, const Colour& edge, float radius) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // The inset of 2 pixels leaves room on the canvas for the shadow around the panel.
    Shape outer = Shape::roundRect(2, 2, W - 4, H - 4, radius);
    c.fill(outer.grown(1), m_kShadow, 3);
    c.fill(outer, linear({0, 0}, edge.shade(1.2f), {0, H}, edge.shade(0.85f)));
    // The edge colour has already filled the whole panel; covering this smaller shape leaves it as
    // a frame. Radius 20 gives a frame of 6 pixels, and a radius below 10 gives the minimum of 3.
    Shape inner = outer.grown(-std::max(3.0f, radius * 0.3f));
    c.fill(inner, linear({0, 0}, fill.shade(1.03f), {0, H}, fill.shade(0.95f)));
    c.fill(inner.minus(inner.grown(-1.5f)), edge.shade(0.7f).withAlpha(0.6f));
    return c;
}

Canvas UiArt::checkbox(int size, const Colour& colour, bool checked) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size);
    Shape box = Shape::roundRect(2, 2, S - 4, S - 4, S * 0.2f);
    c.fill(box, linear({0, 0}, Colour{1, 1, 1, 1}, {0, S}, Colour{0.88f, 0.86f, 0.82f, 1}));
    // The border is 7% of the size, but at least 2 pixels, which applies below a size of about 29.
    c.fill(box.minus(box.grown(-std::max(2.0f, S * 0.07f))), colour.shade(0.8f));
    if (checked) {
        float w = S * 0.13f;
        // The two strokes share the point (0.43, 0.72), so the tick has no gap at its corner.
        c.fill(Shape::segment({S * 0.24f, S * 0.52f}, {S * 0.43f, S * 0.72f}, w), colour);
        c.fill(Shape::segment({S * 0.43f, S * 0.72f}, {S * 0.8f, S * 0.28f}, w), colour);
    }
    return c;
}

Canvas UiArt::toggle(int w, int h, const Colour& colour, bool on) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Shape track = Shape::roundRect(1, 1, W - 2, H - 2, H / 2);
    // The off state is a fixed grey and ignores the colour passed in.
    Colour fill = on ? colour : Colour{0.62f, 0.62f, 0.64f, 1};
    c.fill(track, linear({0, 0}, fill.shade(0.85f), {0, H}, fill.shade(1.1f)));
    c.fill(track.minus(track.grown(-1.5f)), fill.shade(0.6f));
    // The knob sits in the rounded end of the track with 3 pixels around it, so the height must be
    // more than 6. At 100 × 40 the radius is 17, with the centre at 80 when on and at 20 when off.
    float r = H / 2 - 3, cx = on ? W - H / 2 : H / 2;
    c.fill(Shape::circle(cx, H / 2 + 1.5f, r), m_kShadow, 2);
    c.fill(Shape::circle(cx, H / 2, r), radial({cx - r * 0.3f, H / 2 - r * 0.3f}, r * 1.5f,
                                               Colour{1, 1, 1, 1}, Colour{0.85f, 0.85f, 0.85f, 1}));
    TextPainter::Style s;
    s.colour = Colour{1, 1, 1, 0.95f};
    s.bold = true;
    // The word goes in the part the knob leaves free: for 100 × 40 at x = 30 when on and 70 when
    // off.
    float textX = on ? (W - H) / 2 : W - (W - H) / 2;
    m_kText.drawFit(c, on ? "开" : "关", textX, H / 2, (W - H) * 0.7f, H * 0.6f, 100, s);
    return c;
}

Canvas UiArt::badge(int w, int h, const Colour& colour, const std::string& label, bool round) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Shape plate = round ? Shape::circle(W / 2, H / 2, std::min(W, H) / 2 - 2)
                        : Shape::roundRect(2, 2, W - 4, H - 4, std::min(W, H) * 0.25f);
    c.fill(plate.grown(1), m_kShadow, 2.5f);
    c.fill(plate, linear({0, 0}, colour.shade(1.2f), {0, H}, colour.shade(0.85f)));
    // A white line set in from the edge. With a shorter side of 100 it lies 7 pixels in and is 3
    // wide; small badges use the minimums.
    Shape rim = plate.grown(-std::max(2.0f, std::min(W, H) * 0.07f));
    c.fill(rim.minus(rim.grown(-std::max(1.0f, std::min(W, H) * 0.03f))), Colour{1, 1, 1, 0.8f});
    m_kText.drawFit(c, label, W / 2, H / 2, W * (round ? 0.6f : 0.8f), H * 0.62f, 200,
                    labelStyle(colour, m_kTextColour));
    return c;
}

Canvas UiArt::digit(int size, const Colour& colour, const std::string& glyph) const {
    TextPainter::Style s;
    s.colour = colour;
    s.bold = true;
    s.outline = std::max(1.0f, size * 0.08f);
    s.outlineColour = colour.shade(0.3f);
    Canvas ink = m_kText.renderFit(glyph, size * 0.8f, static_cast<float>(size), size * 2, s);
    // Every digit of a set has the same cell so numbers line up.
    Canvas cell(static_cast<int>(std::lround(size * 0.72f)), size);
    // Ink wider than the cell gives a negative offset and so stays centred: 40 in a cell of 36
    // starts at -2.
    cell.draw(ink, (cell.width() - ink.width()) / 2, (cell.height() - ink.height()) / 2);
    return cell;
}

Canvas UiArt::banner(int w, int h, const Colour& colour, const std::string& label) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // How far the V at each end cuts into the ribbon: 28 pixels for a height of 80.
    float notch = H * 0.35f;
    Shape ribbon = Shape::polygon({{0, H * 0.1f},
                                   {W, H * 0.1f},
                                   {W - notch, H * 0.5f},
                                   {W, H * 0.9f},
                                   {0, H * 0.9f},
                                   {notch, H * 0.5f}});
    c.fill(ribbon.moved(0, 2), m_kShadow, 3);
    c.fill(ribbon, linear({0, 0}, colour.shade(1.25f), {0, H}, colour.shade(0.8f)));
    Shape band = Shape::roundRect(notch * 0.8f, H * 0.17f, W - notch * 1.6f, H * 0.66f, H * 0.1f);
    c.fill(band.minus(band.grown(-1.5f)), Colour{1, 0.95f, 0.75f, 0.8f});
    // The label's width leaves out 1.2 notches per end, which keeps the text clear of the cuts.
    m_kText.drawFit(c, label, W / 2, H / 2, W - notch * 2.4f, H * 0.56f, 300,
                    labelStyle(colour, m_kTextColour));
    return c;
}

Canvas UiArt::icon(int size, const std::string& name, const Colour& colour) const {
    Canvas c(size, size);
    // At 80% of the canvas, the icon has a tenth of the size as margin on each side, which leaves
    // room for its shadow.
    drawIcon(c, name, size / 2.0f, size / 2.0f, size * 0.8f, colour);
    return c;
}

void UiArt::drawIcon(Canvas& c, const std::string& name, float cx, float cy, float s,
                     const Colour& colour) const {
    // Shapes are laid out from the centre in units of h, half the icon's size. Strokes are at
    // least 2 pixels, which applies below a size of about 17.
    float h = s / 2, line = std::max(2.0f, s * 0.12f);
    Colour shadow = m_kShadow;
    // Draws a slightly lowered shadow copy, then the shape itself. Icons made of several parts are
    // united first; drawn one by one, a later part would cast its shadow on an earlier one.
    auto both = [&](const Shape& shape) {
        c.fill(shape.moved(0, std::max(1.0f, s * 0.04f)), shadow);
        c.fill(shape, colour);
    };
    if (name == "play") {
        both(Shape::polygon({{cx - h * 0.6f, cy - h}, {cx + h, cy}, {cx - h * 0.6f, cy + h}}));
    } else if (name == "pause") {
        // The bars run from -0.75h to -0.25h and from 0.25h to 0.75h, so the gap is as wide as a
        // bar.
        both(Shape::roundRect(cx - h * 0.75f, cy - h, h * 0.5f, s, h * 0.1f)
                 .unite(Shape::roundRect(cx + h * 0.25f, cy - h, h * 0.5f, s, h * 0.1f)));
    } else if (name == "next" || name == "prev") {
        // The sign mirrors the arrow. A rectangle is given by its left edge, so the bar needs its
        // own two values: 0.55h to 0.85h for next, -0.85h to -0.55h for prev.
        float d = name == "next" ? 1.0f : -1.0f;
        both(Shape::polygon(
                 {{cx - d * h, cy - h * 0.8f}, {cx + d * h * 0.5f, cy}, {cx - d * h, cy + h * 0.8f}})
                 .unite(Shape::roundRect(d > 0 ? cx + h * 0.55f : cx - h * 0.85f, cy - h * 0.8f, h * 0.3f,
                                         h * 1.6f, h * 0.08f)));
    } else if (name == "close") {
        both(Shape::segment({cx - h * 0.7f, cy - h * 0.7f}, {cx + h * 0.7f, cy + h * 0.7f}, line * 1.4f)
                 .unite(Shape::segment({cx + h * 0.7f, cy - h * 0.7f}, {cx - h * 0.7f, cy + h * 0.7f},
                                       line * 1.4f)));
    } else if (name == "back") {
        // The shaft starts 0.1h inside the arrowhead, so the two join without a seam.
        both(Shape::polygon({{cx - h, cy}, {cx, cy - h * 0.8f}, {cx, cy + h * 0.8f}})
                 .unite(Shape::roundRect(cx - h * 0.1f, cy - h * 0.3f, h * 1.1f, h * 0.6f, h * 0.1f)));
    } else if (name == "mic") {
        Shape head = Shape::roundRect(cx - h * 0.38f, cy - h, h * 0.76f, h * 1.25f, h * 0.38f);
        // The rectangle taken away ends at the ring's centre height, so just the lower half
        // remains as the cup under the head.
        Shape cup = Shape::ring(cx, cy - h * 0.05f, h * 0.62f, line)
                        .minus(Shape::roundRect(cx - h, cy - h * 1.2f, s, h * 1.15f, 0));
        Shape stem = Shape::segment({cx, cy + h * 0.55f}, {cx, cy + h * 0.9f}, line);
        Shape foot = Shape::segment({cx - h * 0.4f, cy + h * 0.92f}, {cx + h * 0.4f, cy + h * 0.92f}, line);
        both(head.unite(cup).unite(stem).unite(foot));
    } else if (name == "gear") {
        Shape gear = Shape::circle(cx, cy, h * 0.7f);
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            // Each tooth starts at 0.5h, inside the disc of 0.7h, and so merges with it. Eight
            // steps of 45 degrees complete the wheel.
            gear = gear.unite(Shape::segment({cx + std::cos(a) * h * 0.5f, cy + std::sin(a) * h * 0.5f},
                                             {cx + std::cos(a) * h * 0.92f, cy + std::sin(a) * h * 0.92f},
                                             h * 0.32f));
        }
        // The hole is cut last, from the finished wheel.
        both(gear.minus(Shape::circle(cx, cy, h * 0.3f)));
    } else if (name == "music") {
        // Each stem stands 0.05h inside the right edge of its note head, so they overlap, and the
        // beam joins the upper ends of the stems.
        Shape note =
            Shape::ellipse(cx - h * 0.45f, cy + h * 0.6f, h * 0.35f, h * 0.27f)
                .unite(Shape::ellipse(cx + h * 0.55f, cy + h * 0.4f, h * 0.35f, h * 0.27f))
                .unite(Shape::segment({cx - h * 0.15f, cy + h * 0.6f}, {cx - h * 0.15f, cy - h * 0.8f}, line))
                .unite(Shape::segment({cx + h * 0.85f, cy + h * 0.4f}, {cx + h * 0.85f, cy - h}, line))
                .unite(
                    Shape::segment({cx - h * 0.15f, cy - h * 0.8f}, {cx + h * 0.85f, cy - h}, line * 1.5f));
        both(note);
    } else if (name == "sound") {
        Shape speaker = Shape::polygon({{cx - h, cy - h * 0.35f},
                                        {cx - h * 0.5f, cy - h * 0.35f},
                                        {cx, cy - h * 0.85f},
                                        {cx, cy + h * 0.85f},
                                        {cx - h * 0.5f, cy + h * 0.35f},
                                        {cx - h, cy + h * 0.35f}});
        // Whole rings with everything left of the centre removed, so the waves begin at the
        // speaker's front and open to the right.
        Shape waves = Shape::ring(cx, cy, h * 0.45f, line * 0.8f)
                          .unite(Shape::ring(cx, cy, h * 0.85f, line * 0.8f))
                          .minus(Shape::roundRect(cx - s, cy - s, s, 2 * s, 0));
        both(speaker.unite(waves));
    }
}
