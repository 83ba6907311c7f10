/*
 * Draws a tile's engraving in a fixed design space and maps it to pixels through a Frame that is
 * worked out once per call. The tile's kind selects the routine. Helpers take design coordinates
 * and convert them just before filling, so the layout numbers hold for any canvas size. Colours
 * are looked up in the palette by name, and characters go through the TextPainter passed in at
 * construction. Later fills cover earlier ones, so the order of calls inside a helper is part of
 * the picture.
 */
#include "tools/assetgen/TileFace.h"

#include <cmath>

// Maps the 100 × 136 design box onto the face canvas, centred.
struct TileFace::Frame {
    // Pixels per design unit, and the margin in pixels left of and above the box.
    float scale = 1, ox = 0, oy = 0;
    // For positions: it adds the margin. Radii, widths and box sizes go through len, which must
    // not add it, or they would grow with the empty border.
    Vec at(float x, float y) const { return {ox + x * scale, oy + y * scale}; }
    float len(float v) const { return v * scale; }
};

namespace {

// Floats on purpose, so that dividing the integer canvas size by them in draw keeps the fraction.
constexpr float kBoxW = 100, kBoxH = 136;
constexpr float kPi = 3.14159265f;

// Centre in design units, plus a palette name that is resolved when the dot is drawn.
struct Spot {
    float x, y;
    const char* colour;
};

// A lens-shaped leaf from a to b, for feathers and wings.
Shape leaf(Vec a, Vec b, float width) {
    // The two points must differ, because the distance between them is a divisor below.
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Unit normal of the axis: its direction turned by a quarter.
    float nx = -dy / len, ny = dx / len;
    std::vector<Vec> pts;
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        // Half the leaf's width at t. The sine is 0 at both ends and 1 at t = 0.5, so the outline
        // comes to a point at a and b and is widest in the middle.
        float w = std::sin(t * kPi) * width / 2;
        pts.push_back({a.x + dx * t + nx * w, a.y + dy * t + ny * w});
    }
    // The other side runs back from b to a, which keeps the outline from crossing itself. Both
    // tips are already in the list, so i stops short of them: 11 + 9 = 20 points.
    for (int i = steps - 1; i > 0; --i) {
        float t = static_cast<float>(i) / steps;
        float w = std::sin(t * kPi) * width / 2;
        pts.push_back({a.x + dx * t - nx * w, a.y + dy * t - ny * w});
    }
    return Shape::polygon(pts);
}

}  // namespace

// Both parts are written in decimal, so 0x09 gives "19" and a low nibble above 9 takes two digits:
// 0x1A gives "210". The first part is at least 1 for a code that is not negative, so no such tile
// can take the "00" name of the back.
std::string TileDef::fileCode() const {
    return std::to_string((code >> 4) + 1) + std::to_string(code & 0x0F);
}

Canvas TileFace::draw(const TileDef& tile, int width, int height) const {
    Canvas c(width, height);
    Frame f;
    // The smaller ratio wins, so the whole box fits, and the other direction gets equal margins. A
    // 200 × 200 canvas gives min(2, 1.47) = 1.47, with ox about 26.5 and oy 0.
    f.scale = std::min(width / kBoxW, height / kBoxH);
    f.ox = (width - kBoxW * f.scale) / 2;
    f.oy = (height - kBoxH * f.scale) / 2;
    // Circles and bamboos read the face number as a count, while the other kinds draw their text.
    // A kind that matches no branch returns the canvas with nothing drawn on it.
    if (tile.kind == "circles") {
        dots(c, f, tile.face);
    } else if (tile.kind == "bamboos") {
        sticks(c, f, tile.face);
    } else if (tile.kind == "characters") {
        // Both inks are fixed for this kind, so tile.ink has no effect here.
        text(c, f, tile.text, 50, 36, 78, 52, m_kPalette.named("ink_numeral"));
        text(c, f, "萬", 50, 98, 82, 62, m_kPalette.named("ink_red"));
    } else if (tile.kind == "wind" || tile.kind == "dragon") {
        Colour ink = m_kPalette.named(tile.ink);
        // The frame flag takes precedence over the text, for winds as well as dragons.
        if (tile.frame) {
            whiteDragon(c, f, ink);
        } else {
            text(c, f, tile.text, 50, 68, 86, 112, ink);
        }
    } else if (tile.kind == "flower") {
        Colour ink = m_kPalette.named(tile.ink);
        // The ring goes down first and half transparent, so the character drawn across it stays
        // readable.
        c.fill(Shape::ring(f.at(50, 68).x, f.at(50, 68).y, f.len(40), f.len(3)), ink.withAlpha(0.55f));
        text(c, f, tile.text, 50, 70, 66, 76, ink);
        text(c, f, tile.number, 12, 13, 18, 20, ink);
    }
    return c;
}

void TileFace::text(Canvas& c, const Frame& f, const std::string& utf8, float x, float y, float w, float h,
                    const Colour& colour) const {
    TextPainter::Style style;
    style.colour = colour;
    style.bold = true;
    // The position goes through at and the box size through len, so the text moves and scales with
    // the rest of the design.
    Vec p = f.at(x, y);
    m_kText.drawFit(c, utf8, p.x, p.y, f.len(w), f.len(h), 400, style);
}

void TileFace::dot(Canvas& c, const Frame& f, float x, float y, float r, const Colour& colour) const {
    // A coin: coloured disc, white ring, coloured core and a light centre.
    Vec p = f.at(x, y);
    // Everything below is a fraction of this pixel radius, so a coin keeps its proportions at any
    // size.
    float R = f.len(r);
    Colour white = m_kPalette.named("ivory");
    // The gradient's centre sits up and to the left, as if lit from there. The far rim is about
    // 0.42R + R = 1.42R away from it, so a radius of 1.4R spreads the shading over the whole disc.
    c.fill(Shape::circle(p.x, p.y, R),
           radial({p.x - R * 0.3f, p.y - R * 0.3f}, R * 1.4f, colour.shade(1.25f), colour.shade(0.8f)));
    // Below R = 5 the ring would be thinner than 0.8 pixels and fade out on small tiles, hence the
    // minimum.
    c.fill(Shape::ring(p.x, p.y, R * 0.66f, std::max(R * 0.16f, 0.8f)), white);
    // The coloured core needs no fill of its own: it is the first disc showing between the ring
    // and this centre.
    c.fill(Shape::circle(p.x, p.y, R * 0.26f), white.withAlpha(0.9f));
}

void TileFace::bigDot(Canvas& c, const Frame& f) const {
    // The middle of the design box. Radius 40 leaves 10 units free at the left and right.
    Vec p = f.at(50, 68);
    float R = f.len(40);
    Colour green = m_kPalette.named("dot_green"), red = m_kPalette.named("dot_red");
    Colour blue = m_kPalette.named("dot_blue"), white = m_kPalette.named("ivory");
    // Painted from the outside in: each smaller disc covers the middle of the one before, so these
    // fills cannot be reordered.
    c.fill(Shape::circle(p.x, p.y, R), radial({p.x, p.y}, R, green.shade(1.2f), green.shade(0.8f)));
    c.fill(Shape::ring(p.x, p.y, R * 0.86f, R * 0.07f), white);
    // Petals around the core.
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees. The petals reach from 0.57R to 0.79R, which keeps them
        // between the red disc at 0.52R and the white ring. Neighbours are about 0.35R apart and
        // 0.22R wide, so they do not touch.
        float a = i * kPi / 6;
        c.fill(Shape::circle(p.x + std::cos(a) * R * 0.68f, p.y + std::sin(a) * R * 0.68f, R * 0.11f), white);
    }
    c.fill(Shape::circle(p.x, p.y, R * 0.52f),
           radial({p.x, p.y}, R * 0.52f, red.shade(1.2f), red.shade(0.85f)));
    c.fill(Shape::ring(p.x, p.y, R * 0.36f, R * 0.06f), white);
    c.fill(Shape::circle(p.x, p.y, R * 0.22f), blue);
    c.fill(Shape::circle(p.x, p.y, R * 0.08f), white);
}

void TileFace::dots(Canvas& c, const Frame& f, int count) const {
    // Indexed directly by the count. The first two entries are empty so that index and count
    // agree; a count of one is drawn by bigDot.
    static const std::vector<Spot> layouts[10] = {
        {},
        {},
        {{50, 36, "dot_green"}, {50, 100, "dot_blue"}},
        {{24, 28, "dot_blue"}, {50, 68, "dot_red"}, {76, 108, "dot_green"}},
        {{28, 38, "dot_blue"}, {72, 38, "dot_green"}, {28, 98, "dot_green"}, {72, 98, "dot_blue"}},
        {{26, 30, "dot_blue"},
         {74, 30, "dot_green"},
         {50, 68, "dot_red"},
         {26, 106, "dot_green"},
         {74, 106, "dot_blue"}},
        {{30, 24, "dot_green"},
         {70, 24, "dot_green"},
         {30, 74, "dot_red"},
         {70, 74, "dot_red"},
         {30, 112, "dot_red"},
         {70, 112, "dot_red"}},
        {{22, 18, "dot_green"},
         {50, 36, "dot_green"},
         {78, 54, "dot_green"},
         {30, 86, "dot_red"},
         {70, 86, "dot_red"},
         {30, 118, "dot_red"},
         {70, 118, "dot_red"}},
        {{30, 19, "dot_blue"},
         {70, 19, "dot_blue"},
         {30, 52, "dot_blue"},
         {70, 52, "dot_blue"},
         {30, 85, "dot_blue"},
         {70, 85, "dot_blue"},
         {30, 118, "dot_blue"},
         {70, 118, "dot_blue"}},
        {{20, 26, "dot_blue"},
         {50, 26, "dot_blue"},
         {80, 26, "dot_blue"},
         {20, 68, "dot_red"},
         {50, 68, "dot_red"},
         {80, 68, "dot_red"},
         {20, 110, "dot_green"},
         {50, 110, "dot_green"},
         {80, 110, "dot_green"}},
    };
    // Radius per count, in step with the layouts above: a larger value can make dots touch. The
    // nine has centres 30 apart, so radius 14 leaves 2 units between coins.
    static const float radii[10] = {0, 0, 24, 18, 19, 17, 16, 13, 15, 14};
    if (count == 1) {
        bigDot(c, f);
        return;
    }
    // Guards the index into both tables. Any other count leaves the face blank.
    if (count < 2 || count > 9)
        return;
    for (const Spot& s : layouts[count])
        dot(c, f, s.x, s.y, radii[count], m_kPalette.named(s.colour));
}

void TileFace::stick(Canvas& c, const Frame& f, float x, float y, float length, float angle,
                     const Colour& colour) const {
    // The angle is in radians from the vertical, and x, y is the middle of the stick. A positive
    // angle moves the lower end to the right and the upper end to the left.
    float dx = std::sin(angle) * length / 2, dy = std::cos(angle) * length / 2;
    Vec a = f.at(x - dx, y - dy), b = f.at(x + dx, y + dy);
    float w = f.len(15);
    // Lit from the left: darker rim, lighter core, a pale highlight line.
    c.fill(Shape::segment(a, b, w), colour.shade(0.7f));
    // Narrower than the stroke below it, so 0.19w of the darker rim stays visible on either side.
    c.fill(Shape::segment(a, b, w * 0.62f), colour);
    // Shifted straight left rather than across the stick, so tilted sticks appear lit from the
    // same side as upright ones.
    Vec ha{a.x - w * 0.12f, a.y}, hb{b.x - w * 0.12f, b.y};
    c.fill(Shape::segment(ha, hb, w * 0.18f), colour.shade(1.5f).withAlpha(0.8f));
    // The joints: at both ends and in the middle.
    float nx = std::cos(angle) * w * 0.62f, ny = -std::sin(angle) * w * 0.62f;
    // The offset nx, ny is at right angles to the stick, so the joints turn with it. They are
    // 1.24w long and stick out past both sides.
    for (float t : {0.12f, 0.5f, 0.88f}) {
        Vec p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        c.fill(Shape::segment({p.x - nx, p.y - ny}, {p.x + nx, p.y + ny}, std::max(w * 0.2f, 0.9f)),
               colour.shade(0.55f));
    }
}

void TileFace::sticks(Canvas& c, const Frame& f, int count) const {
    Colour green = m_kPalette.named("stick_green"), red = m_kPalette.named("stick_red");
    Colour blue = m_kPalette.named("stick_blue");
    // Tall sticks serve two rows: centres 38 and 98 give 18 to 58 and 78 to 118. Three rows need
    // the short length: 24, 68 and 112 leave 19 units between sticks. The tilt is about 24
    // degrees.
    const float tall = 40, shortLen = 25, tilt = 0.42f;
    switch (count) {
        case 1:
            bird(c, f);
            break;
        case 2:
            stick(c, f, 50, 38, tall, 0, green);
            stick(c, f, 50, 98, tall, 0, blue);
            break;
        case 3:
            stick(c, f, 50, 38, tall, 0, green);
            stick(c, f, 30, 98, tall, 0, blue);
            stick(c, f, 70, 98, tall, 0, blue);
            break;
        case 4:
            for (float x : {30.0f, 70.0f}) {
                // The two rows swap colours, so equal colours face each other diagonally.
                stick(c, f, x, 38, tall, 0, x < 50 ? green : blue);
                stick(c, f, x, 98, tall, 0, x < 50 ? blue : green);
            }
            break;
        case 5:
            for (float x : {24.0f, 76.0f}) {
                stick(c, f, x, 38, tall, 0, x < 50 ? green : blue);
                stick(c, f, x, 98, tall, 0, x < 50 ? blue : green);
            }
            stick(c, f, 50, 68, tall, 0, red);
            break;
        case 6:
            for (float x : {22.0f, 50.0f, 78.0f}) {
                stick(c, f, x, 38, tall, 0, green);
                stick(c, f, x, 98, tall, 0, blue);
            }
            break;
        case 7:
            stick(c, f, 50, 24, shortLen, 0, red);
            for (float x : {22.0f, 50.0f, 78.0f}) {
                stick(c, f, x, 68, shortLen, 0, green);
                stick(c, f, x, 112, shortLen, 0, blue);
            }
            break;
        case 8:
            // An M over a W, the classic eight.
            for (float y : {38.0f, 98.0f}) {
                // Flips the tilt for the lower row. Above, the inner sticks lean so that their
                // lower ends close in from 38 and 62 to about 46 and 54, which makes the M. Below,
                // the upper ends meet instead, which makes the W.
                float s = y < 68 ? 1.0f : -1.0f;
                Colour col = y < 68 ? green : blue;
                stick(c, f, 12, y, tall, 0, col);
                stick(c, f, 38, y, tall, s * tilt, col);
                stick(c, f, 62, y, tall, -s * tilt, col);
                stick(c, f, 88, y, tall, 0, col);
            }
            break;
        case 9:
            for (float x : {22.0f, 50.0f, 78.0f}) {
                // Comparing floats exactly works here because x comes straight from the list and
                // 50 has an exact float value.
                for (float y : {24.0f, 68.0f, 112.0f})
                    stick(c, f, x, y, shortLen, 0, x == 50 ? red : green);
            }
            break;
        default:
            break;
    }
}

void TileFace::bird(Canvas& c, const Frame& f) const {
    Colour green = m_kPalette.named("stick_green"), red = m_kPalette.named("stick_red");
    Colour blue = m_kPalette.named("stick_blue"), gold = m_kPalette.named("gold");
    Colour ink = m_kPalette.named("ink_numeral");
    // Tail feathers fanned behind the body.
    const float fan[5][2] = {{22, 132}, {36, 136}, {52, 136}, {68, 134}, {82, 126}};
    for (int i = 0; i < 5; ++i) {
        Colour col = i % 2 == 0 ? blue : green;
        c.fill(leaf(f.at(52, 84), f.at(fan[i][0], fan[i][1]), f.len(16)), col);
        // The gold eye lies 85% of the way from the root at (52, 84) to the tip. For the first
        // feather that is (26.5, 124.8).
        Vec eye = f.at(52 + (fan[i][0] - 52) * 0.85f, 84 + (fan[i][1] - 84) * 0.85f);
        c.fill(Shape::circle(eye.x, eye.y, f.len(3.4f)), gold);
    }
    Vec body = f.at(52, 74);
    // Comes after the tail so that it hides the point where the feathers meet.
    c.fill(Shape::ellipse(body.x, body.y, f.len(21), f.len(26)),
           radial(f.at(46, 66), f.len(30), green.shade(1.3f), green.shade(0.75f)));
    Vec breast = f.at(45, 76);
    c.fill(Shape::ellipse(breast.x, breast.y, f.len(11), f.len(17)), red);
    c.fill(leaf(f.at(56, 60), f.at(72, 96), f.len(15)), green.shade(0.6f));
    Vec head = f.at(42, 40);
    c.fill(Shape::circle(head.x, head.y, f.len(12)), green.shade(1.1f));
    // The base of the beak lies about on the rim of the head, which reaches x = 30, so no gap
    // shows.
    c.fill(Shape::polygon({f.at(31, 36), f.at(18, 43), f.at(31, 45)}), gold);
    Vec eye = f.at(39, 37);
    c.fill(Shape::circle(eye.x, eye.y, f.len(3.6f)), m_kPalette.named("ivory"));
    c.fill(Shape::circle(eye.x, eye.y, f.len(1.8f)), ink);
    for (int i = 0; i < 3; ++i) {
        // Three crest dots, with the middle one raised by 4 units.
        Vec p = f.at(40 + i * 6.0f, 25 - (i == 1 ? 4.0f : 0.0f));
        c.fill(Shape::circle(p.x, p.y, f.len(3.8f)), red);
    }
    // The legs start just inside the lower edge of the body, so they join it without a gap.
    c.fill(Shape::segment(f.at(46, 98), f.at(42, 112), f.len(2.6f)), gold);
    c.fill(Shape::segment(f.at(56, 98), f.at(58, 112), f.len(2.6f)), gold);
}

void TileFace::whiteDragon(Canvas& c, const Frame& f, const Colour& colour) const {
    Vec a = f.at(14, 16), b = f.at(86, 120);
    float w = b.x - a.x, h = b.y - a.y;
    Shape outer = Shape::roundRect(a.x, a.y, w, h, f.len(6));
    // Taking a shrunken copy away leaves a band 7 units thick and the middle unpainted.
    c.fill(outer.minus(outer.grown(-f.len(7))), colour);
    // Starts 11 units in, which leaves 4 units between the outer band and the thin inner line.
    Shape inner = outer.grown(-f.len(11));
    c.fill(inner.minus(inner.grown(-f.len(2.5f))), colour);
}
