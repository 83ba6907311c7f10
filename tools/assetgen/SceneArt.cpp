/*
 * Draws each picture on a fresh canvas and returns it by value. Shapes are mostly placed as
 * fractions of the requested size, so a picture keeps its proportions at other sizes, while thin
 * outlines keep a fixed pixel width. Fills are layered from back to front, so their order decides
 * what stays visible. The methods do not depend on one another; they share only the text painter
 * and the shadow colour. Nothing is random from run to run, as the weave's jitter comes from the
 * caller's seed.
 */
#include "tools/assetgen/SceneArt.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// A small fixed generator so every run draws the same weave.
struct Lcg {
    unsigned state;
    // Uses bits 8 to 23 because the lowest bits of such a generator repeat after a few steps. The
    // result lies between 0 and 1, both included; the unsigned overflow of state is intended and
    // well defined.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    }
};

// Fast at first, then slowing: 0 gives 0, 0.5 gives 0.75 and 1 gives 1. Above 1 the curve falls
// again, so callers have to clamp t.
float easeOut(float t) {
    return 1 - (1 - t) * (1 - t);
}

}  // namespace

Canvas SceneArt::background(int w, int h, const Colour& felt, unsigned seed) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    c.fill(Shape::roundRect(0, 0, W, H, 0),
           radial({W / 2, H * 0.45f}, std::sqrt(W * W + H * H) * 0.55f, felt.shade(1.35f), felt.shade(0.7f)));
    // A woven cloth: faint threads in both diagonals, each thread's strength
    // jittered by seed. Computed per pixel, as a shape per thread would cost
    // a pass over the whole picture each.
    const int pitch = 9;
    Lcg rng{seed};
    // One entry per thread, shared by both directions. The largest index used is (w + h - 1) /
    // pitch, so the two spare entries keep every lookup inside the vector.
    std::vector<float> strength(static_cast<size_t>((w + h) / pitch + 2));
    for (float& v : strength)
        v = 0.03f + rng.next() * 0.03f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // up is constant along one diagonal and down along the other. Adding h keeps down at 1
            // or more, since a negative value would give a negative remainder and index.
            int up = x + y, down = x - y + h;
            // Positive only near a thread's centre line. With pitch 9, remainder 0 gives 4.5 - 3.8
            // = 0.7, while remainders 1 and 8 give 3.5 - 3.8 = -0.3, so each thread is one pixel
            // wide along a row with coverage 0.7.
            float du = std::fabs(static_cast<float>(up % pitch) - pitch / 2.0f) - (pitch / 2.0f - 0.7f);
            float dd = std::fabs(static_cast<float>(down % pitch) - pitch / 2.0f) - (pitch / 2.0f - 0.7f);
            // One direction lightens the felt and the other darkens it, which makes the threads
            // look crossed.
            if (du > 0)
                c.blend(x, y, Colour{1, 1, 1, strength[up / pitch]}, std::min(1.0f, du));
            if (dd > 0)
                c.blend(x, y, Colour{0, 0, 0, strength[down / pitch]}, std::min(1.0f, dd));
        }
    }
    // The playing area: an inset line and a ring round the centre.
    Shape rim = Shape::roundRect(W * 0.04f, H * 0.06f, W * 0.92f, H * 0.88f, H * 0.08f);
    // Subtracting the shape shrunk by 2 leaves only a band 2 pixels wide along its edge; the other
    // outlines in these pictures are made the same way.
    c.fill(rim.minus(rim.grown(-2)), felt.shade(1.6f).withAlpha(0.35f));
    c.fill(Shape::ring(W / 2, H * 0.45f, H * 0.2f, 2), felt.shade(1.6f).withAlpha(0.25f));
    return c;
}

// winds[0] goes to the bottom side. Entries after the fourth are ignored, and with fewer than four
// the remaining sides stay blank.
Canvas SceneArt::compass(int size, const Colour& colour, const std::vector<std::string>& winds) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    Shape plate = Shape::roundRect(S * 0.04f, S * 0.04f, S * 0.92f, S * 0.92f, S * 0.2f);
    // Drawn before the plate, which then covers all but the edge of the shadow.
    c.fill(plate.grown(1), m_kShadow, 4);
    c.fill(plate, linear({0, 0}, colour.shade(1.3f), {0, S}, colour.shade(0.7f)));
    Shape inner = plate.grown(-S * 0.06f);
    c.fill(inner, radial({m, m}, S * 0.5f, Colour{0.1f, 0.12f, 0.14f, 1}, Colour{0.02f, 0.03f, 0.04f, 1}));
    c.fill(Shape::circle(m, m, S * 0.2f).minus(Shape::circle(m, m, S * 0.17f)), colour.withAlpha(0.8f));
    TextPainter::Style s;
    s.colour = colour.shade(1.4f);
    s.bold = true;
    // Winds at bottom, right, top, left, each turned to face its side.
    for (size_t i = 0; i < winds.size() && i < 4; ++i) {
        Canvas ink =
            m_kText.renderFit(winds[i], S * 0.16f, S * 0.16f, 200, s).rotated(static_cast<int>(4 - i));
        const float offsets[4][2] = {{0, 0.32f}, {0.32f, 0}, {0, -0.32f}, {-0.32f, 0}};
        // The offsets lead from the centre to the middle of each side's text, with y growing
        // downwards. ink is already turned, so its present width and height are the right ones for
        // centring.
        c.draw(ink, static_cast<int>(std::lround(m + offsets[i][0] * S - ink.width() / 2.0f)),
               static_cast<int>(std::lround(m + offsets[i][1] * S - ink.height() / 2.0f)));
    }
    return c;
}

Canvas SceneArt::pointer(int size, const Colour& colour, int side) const {
    // Drawn pointing down, then turned to its side.
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    // A flat trapezoid between 0.78 and 0.88 of the height, 0.6 of the size wide above and 0.4
    // below. On a compass of the same size this band lies round the bottom wind's centre at 0.5 +
    // 0.32 = 0.82.
    Shape wedge = Shape::polygon({{m - S * 0.3f, S * 0.78f},
                                  {m + S * 0.3f, S * 0.78f},
                                  {m + S * 0.2f, S * 0.88f},
                                  {m - S * 0.2f, S * 0.88f}});
    c.fill(wedge.grown(S * 0.02f), colour.withAlpha(0.45f), S * 0.04f);
    c.fill(wedge, linear({0, S * 0.78f}, colour.shade(1.3f), {0, S * 0.88f}, colour));
    return c.rotated(side);
}

Canvas SceneArt::dice(int size, int value, const Colour& pip) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size);
    Shape cube = Shape::roundRect(S * 0.06f, S * 0.06f, S * 0.88f, S * 0.88f, S * 0.18f);
    c.fill(cube.moved(0, S * 0.03f), m_kShadow, 3);
    c.fill(cube, radial({S * 0.35f, S * 0.3f}, S * 0.9f, Colour{1, 1, 1, 1}, Colour{0.85f, 0.84f, 0.8f, 1}));
    c.fill(cube.minus(cube.grown(-1.2f)), Colour{0.5f, 0.48f, 0.45f, 1});
    // Indexed by value, then by pip, as fractions of the size; row 0 only makes the index equal
    // the value.
    static const float pos[7][6][2] = {
        {},
        {{0.5f, 0.5f}},
        {{0.3f, 0.3f}, {0.7f, 0.7f}},
        {{0.28f, 0.28f}, {0.5f, 0.5f}, {0.72f, 0.72f}},
        {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}},
        {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.5f, 0.5f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
        {{0.3f, 0.26f}, {0.7f, 0.26f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.3f, 0.74f}, {0.7f, 0.74f}},
    };
    Colour red{0.8f, 0.1f, 0.12f, 1};
    // A value outside 1 to 6 leaves the face blank; the upper test also keeps pos from being read
    // past its last row.
    for (int i = 0; i < value && value <= 6; ++i) {
        // big decides only the colour, red for 1 and 4. The size depends on the 1 alone: on a 100
        // pixel die its pip has radius 14, the others 8.5.
        bool big = value == 1 || value == 4;
        float r = S * (value == 1 ? 0.14f : 0.085f);
        Colour col = big ? red : pip;
        c.fill(Shape::circle(pos[value][i][0] * S, pos[value][i][1] * S, r),
               radial({pos[value][i][0] * S - r * 0.3f, pos[value][i][1] * S - r * 0.3f}, r * 1.5f,
                      col.shade(1.3f), col.shade(0.7f)));
    }
    return c;
}

Canvas SceneArt::effectFrame(int size, const std::string& word, const Colour& colour, int index,
                             int count) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    // Frame 0 is shown at once, so it already carries the word.
    float t = count > 0 ? static_cast<float>(index + 1) / count : 1.0f;
    // The entrance ends at 45% of the run. With count 10, frame 0 has t = 0.1 and appear of about
    // 0.4; from frame 4 on, appear stays at 1.
    float appear = easeOut(std::min(1.0f, t / 0.45f));
    // Fading starts after 80% of the run and stops at 0.4, so the last frame is still visible.
    // With count 10, frame 8 has t = 0.9 and fade 0.7.
    float fade = t > 0.8f ? 1 - (t - 0.8f) / 0.2f * 0.6f : 1.0f;
    // Rays turning behind the word.
    float turn = t * kPi / 6;
    // Twelve rays stand 30 degrees apart and are 10 degrees wide each. turn reaches 30 degrees at
    // t = 1, exactly one spacing, so the rays end where a neighbour began.
    for (int i = 0; i < 12; ++i) {
        float a0 = turn + i * kPi / 6, a1 = a0 + kPi / 18;
        float r = S * 0.48f * appear;
        c.fill(Shape::polygon({{m, m},
                               {m + std::cos(a0) * r, m + std::sin(a0) * r},
                               {m + std::cos(a1) * r, m + std::sin(a1) * r}}),
               radial({m, m}, r, colour.shade(1.6f).withAlpha(0.7f * fade), colour.withAlpha(0)));
    }
    c.fill(Shape::circle(m, m, S * 0.3f * appear),
           radial({m, m}, S * 0.3f, Colour{1, 1, 0.8f, 0.55f * fade}, Colour{1, 1, 0.8f, 0}));
    TextPainter::Style s;
    s.colour = Colour{1, 0.93f, 0.55f, 1};
    s.bold = true;
    s.outline = std::max(2.0f, S * 0.025f);
    s.outlineColour = colour.shade(0.5f);
    // The word shrinks into place: the factor passed below would be 1.63 at appear 0 and is 1 at
    // appear 1, so the settled word is drawn at the size it was rendered.
    float scale = 1.7f - 0.7f * appear;
    Canvas ink = m_kText.renderFit(word, S * 0.62f, S * 0.5f, 400, s);
    // Opacity is full, apart from fade, once appear reaches two thirds, before the shrinking ends.
    c.drawScaled(ink, m, m, scale * 0.9f + 0.1f, std::min(1.0f, appear * 1.5f) * fade);
    return c;
}

Canvas SceneArt::spinner(int size, int steps, const Colour& colour) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    // Spokes start at the top and run clockwise, growing more opaque. With 8 steps the first has
    // alpha of about 0.26 and the last 1. With 0 steps the loop is skipped, so nothing divides by
    // zero.
    for (int i = 0; i < steps; ++i) {
        float a = -kPi / 2 + i * 2 * kPi / steps;
        float alpha = 0.15f + 0.85f * (static_cast<float>(i + 1) / steps);
        Vec in{m + std::cos(a) * S * 0.22f, m + std::sin(a) * S * 0.22f};
        Vec out{m + std::cos(a) * S * 0.42f, m + std::sin(a) * S * 0.42f};
        c.fill(Shape::segment(in, out, S * 0.08f), colour.withAlpha(alpha));
    }
    return c;
}

Canvas SceneArt::talkFrame(int size, const Colour& colour, int index, int count) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    Shape plate = Shape::roundRect(S * 0.05f, S * 0.05f, S * 0.9f, S * 0.9f, S * 0.14f);
    c.fill(plate, Colour{0, 0, 0, 0.6f});
    // The microphone on the left, sound waves growing with the frame.
    float mx = S * 0.36f;
    Shape head = Shape::roundRect(mx - S * 0.08f, S * 0.24f, S * 0.16f, S * 0.3f, S * 0.08f);
    // Cutting away everything above the ring's centre leaves a U that holds the lower part of the
    // head.
    Shape cup =
        Shape::ring(mx, S * 0.42f, S * 0.14f, S * 0.03f).minus(Shape::roundRect(0, 0, S, S * 0.42f, 0));
    // Starts at 0.56, the cup's centre 0.42 plus its radius 0.14, so stem and cup join without a
    // gap.
    Shape stem =
        Shape::segment({mx, S * 0.56f}, {mx, S * 0.68f}, S * 0.03f)
            .unite(Shape::segment({mx - S * 0.08f, S * 0.69f}, {mx + S * 0.08f, S * 0.69f}, S * 0.03f));
    c.fill(head.unite(cup).unite(stem), Colour{1, 1, 1, 1});
    // Frame 0 shows one wave and each later frame adds one, up to count. The radii are 0.12, 0.21,
    // 0.30 of the size and so on.
    for (int i = 0; i <= index && i < count; ++i) {
        float r = S * (0.12f + 0.09f * i);
        Shape arc = Shape::ring(m + S * 0.02f, S * 0.42f, r, S * 0.035f)
                        .minus(Shape::roundRect(0, 0, m + S * 0.02f, S, 0))
                        .minus(Shape::polygon({{m, S * 0.42f}, {S, S * 0.42f - S}, {S, 0}}))
                        .minus(Shape::polygon({{m, S * 0.42f}, {S, S * 0.42f + S}, {S, S}}));
        c.fill(arc, colour);
    }
    return c;
}

Canvas SceneArt::marker(int w, int h, const Colour& colour) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Shape arrow = Shape::polygon({{W * 0.1f, H * 0.05f}, {W * 0.9f, H * 0.05f}, {W * 0.5f, H * 0.92f}});
    c.fill(arrow.moved(0, 1.5f), m_kShadow, 2);
    c.fill(arrow, linear({0, 0}, colour.shade(1.3f), {0, H}, colour.shade(0.8f)));
    // Comes last, as the gradient fill would otherwise cover the outline.
    c.fill(arrow.minus(arrow.grown(-1.5f)), colour.shade(0.5f));
    return c;
}

Canvas SceneArt::logo(int w, int h, const Colour& colour, const std::string& title,
                      const std::string& subtitle) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Shape plate = Shape::roundRect(4, 4, W - 8, H - 8, H * 0.16f);
    c.fill(plate.grown(1), m_kShadow, 5);
    c.fill(plate, linear({0, 0}, colour.shade(1.3f), {0, H}, colour.shade(0.7f)));
    Shape rim = plate.grown(-H * 0.05f);
    c.fill(rim.minus(rim.grown(-2)), Colour{1, 0.9f, 0.6f, 0.9f});
    TextPainter::Style s;
    s.colour = Colour{1, 0.92f, 0.6f, 1};
    s.bold = true;
    s.outline = std::max(2.0f, H * 0.02f);
    s.outlineColour = colour.shade(0.35f);
    // Without a subtitle the title sits in the middle. With one and H = 200, the title may fill 38
    // to 130 and the subtitle 136 to 168, so the two cannot meet.
    m_kText.drawFit(c, title, W / 2, H * (subtitle.empty() ? 0.5f : 0.42f), W * 0.8f, H * 0.46f, 400, s);
    if (!subtitle.empty()) {
        s.colour = Colour{1, 1, 1, 0.95f};
        s.outline = 1;
        m_kText.drawFit(c, subtitle, W / 2, H * 0.76f, W * 0.7f, H * 0.16f, 200, s);
    }
    return c;
}

// y is the top of the current line. It is not checked against h, so the caller has to choose a
// page tall enough for the sum of the line steps.
Canvas SceneArt::textPage(int w, int h, const Colour& colour, const std::vector<std::string>& lines,
                          int size) const {
    Canvas c(w, h);
    float y = size * 0.4f;
    for (const std::string& line : lines) {
        bool heading = !line.empty() && line[0] == '#';
        std::string text = heading ? line.substr(1) : line;
        TextPainter::Style s;
        s.colour = heading ? colour.shade(0.6f) : colour;
        s.bold = heading;
        // With size 20 a heading is 25 pixels and moves y by 40, a normal line by 32.
        int px = heading ? size + size / 4 : size;
        if (!text.empty()) {
            Canvas ink = m_kText.render(text, px, s);
            // Lines wider than the page are scaled down rather than cut.
            float scale = ink.width() > w - 20 ? (w - 20.0f) / ink.width() : 1.0f;
            // The position is a centre, so half the scaled width is added to the 10 pixel margin
            // to align lines on the left. On a 300 pixel page, ink 560 wide gets scale 0.5 and
            // centre 150.
            c.drawScaled(ink, 10 + ink.width() * scale / 2, y + px / 2.0f, scale);
        }
        // Outside the test above, so an empty line still leaves a gap.
        y += px * 1.6f;
    }
    return c;
}

Canvas SceneArt::errorPicture(int size) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            Colour col = (x + y) % 2 ? Colour{1, 0, 1, 1} : Colour{0.15f, 0.15f, 0.15f, 1};
            c.fill(Shape::roundRect(x * S / 4, y * S / 4, S / 4, S / 4, 0), col);
        }
    }
    c.fill(Shape::segment({S * 0.15f, S * 0.15f}, {S * 0.85f, S * 0.85f}, S * 0.1f), Colour{1, 1, 1, 1});
    c.fill(Shape::segment({S * 0.85f, S * 0.15f}, {S * 0.15f, S * 0.85f}, S * 0.1f), Colour{1, 1, 1, 1});
    return c;
}

Canvas SceneArt::head(int size, const Colour& colour) const {
    Canvas c(size, size);
    const float S = static_cast<float>(size), m = S / 2;
    Shape frame = Shape::roundRect(0, 0, S, S, S * 0.12f);
    c.fill(frame, linear({0, 0}, colour.shade(1.25f), {0, S}, colour.shade(0.8f)));
    Colour figure{1, 1, 1, 0.9f};
    // Only the top of the ellipse is kept, as shoulders from 0.68 to 0.96 of the height. The
    // head's circle ends at 0.59, which leaves a gap for the neck.
    Shape body =
        Shape::ellipse(m, S * 0.98f, S * 0.36f, S * 0.3f).minus(Shape::roundRect(0, S * 0.96f, S, S, 0));
    c.fill(Shape::circle(m, S * 0.4f, S * 0.19f).unite(body), figure);
    c.fill(frame.minus(frame.grown(-2)), colour.shade(0.6f));
    return c;
}

Canvas SceneArt::inputBox(int w, int h, const Colour& colour) const {
    Canvas c(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // The one pixel margin keeps the rounded edge off the canvas border.
    Shape box = Shape::roundRect(1, 1, W - 2, H - 2, H * 0.25f);
    c.fill(box, colour);
    c.fill(box.minus(box.grown(-1.5f)), colour.shade(0.5f));
    return c;
}
