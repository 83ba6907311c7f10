// The drawing and sound primitives: coverage and anti-aliasing of shapes,
// exact quarter turns, colour parsing, partial runs and the music loop.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Synth.h"

namespace {

// Sums alpha over the canvas. A half-covered pixel adds 0.5, so for an opaque fill the total
// approximates the shape's area in pixels.
float coveredArea(const Canvas& c) {
    float sum = 0;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x)
            sum += c.pixel(x, y).a;
    }
    return sum;
}

// Radius 20 gives an area of about 1256.6 pixels, and the tolerance is 4. A hard-edged circle
// could also come close to that, hence the separate count of partly covered pixels.
TEST(CanvasFill, CircleCoversItsAreaWithSoftEdges) {
    Canvas c(64, 64);
    c.fill(Shape::circle(32, 32, 20), Colour{1, 0, 0, 1});
    EXPECT_NEAR(coveredArea(c), 3.14159f * 400, 400 * 0.01f);
    int partial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float a = c.pixel(x, y).a;
            if (a > 0.05f && a < 0.95f)
                ++partial;
        }
    }
    EXPECT_GE(partial, 40) << "the edge all round is anti-aliased";
    EXPECT_EQ(c.pixel(32, 32).a, 1.0f);
    EXPECT_EQ(c.pixel(2, 2).a, 0.0f);
}

// The shape fills the canvas, so edge pixels away from the corners are fully opaque, while pixel
// (0, 0) lies about 13.4 from the corner's centre at (10, 10), beyond the radius of 10.
TEST(CanvasFill, RoundedCornersStayClear) {
    Canvas c(40, 40);
    c.fill(Shape::roundRect(0, 0, 40, 40, 10), Colour{0, 0, 1, 1});
    EXPECT_EQ(c.pixel(0, 0).a, 0.0f);
    EXPECT_EQ(c.pixel(20, 0).a, 1.0f);
    EXPECT_EQ(c.pixel(39, 20).a, 1.0f);
}

// Red is 1 × 0.5 and blue 1 × (1 - 0.5), while alpha is 0.5 + 1 × 0.5 = 1, so the canvas stays
// opaque.
TEST(CanvasFill, HalfTransparentOverOpaqueMixes) {
    Canvas c(4, 4);
    c.clear(Colour{0, 0, 1, 1});
    c.fill(Shape::roundRect(0, 0, 4, 4, 0), Colour{1, 0, 0, 0.5f});
    Colour p = c.pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5f, 1e-4);
    EXPECT_NEAR(p.b, 0.5f, 1e-4);
    EXPECT_NEAR(p.a, 1.0f, 1e-4);
}

// The canvas is not square, so a turn that forgot to swap width and height would show. One marked
// pixel is enough to tell the directions apart.
TEST(CanvasRotate, QuarterTurnsMoveCornersExactly) {
    Canvas c(3, 2);
    c.blend(0, 0, Colour{1, 0, 0, 1}, 1);  // top-left
    Canvas cw = c.rotated(1);
    ASSERT_EQ(cw.width(), 2);
    ASSERT_EQ(cw.height(), 3);
    EXPECT_EQ(cw.pixel(1, 0).a, 1.0f) << "top-left goes to top-right";
    Canvas ccw = c.rotated(-1);
    EXPECT_EQ(ccw.pixel(0, 2).a, 1.0f) << "top-left goes to bottom-left";
    EXPECT_EQ(c.rotated(2).pixel(2, 1).a, 1.0f);
    EXPECT_EQ(c.rotated(4).pixel(0, 0).a, 1.0f);
    EXPECT_EQ(c.flippedX().pixel(2, 0).a, 1.0f);
}

TEST(ColourParse, AcceptsSixOrEightHexDigitsOnly) {
    auto c = Colour::parse("#ff000080");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1.0f);
    EXPECT_NEAR(c->a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(Colour::parse("#00aaFF"));
    for (const char* bad : {"", "ff0000", "#ff00", "#gg0000", "#ff0000f"})
        EXPECT_FALSE(Colour::parse(bad)) << bad;
}

// An empty list selects everything. Otherwise a name must begin with one of the prefixes, which
// need not end at a folder; "public/" fails because it is shorter than "public/Error".
TEST(OutputSelection, PrefixesLimitTheRun) {
    Output all("/tmp/x", {});
    EXPECT_TRUE(all.wants("anything.png"));
    Output some("/tmp/x", {"raw/orlenta/", "public/Error"});
    EXPECT_TRUE(some.wants("raw/orlenta/g_hu.mp3"));
    EXPECT_TRUE(some.wants("public/Error.png"));
    EXPECT_FALSE(some.wants("raw/putonghua/g_hu.mp3"));
    EXPECT_FALSE(some.wants("public/"));
}

// At 120 beats a minute a beat lasts 0.5 s, so 2 bars of 4 beats make 4 s of samples.
TEST(SynthMusic, IsAWholeNumberOfBarsLoudButNotClipping) {
    Synth::MusicSpec spec{120, 2, 5, 261.63f};
    std::vector<float> a = Synth::music(spec);
    EXPECT_EQ(a.size(), static_cast<size_t>(2 * 4 * 0.5f * Synth::kRate));
    float peak = 0;
    for (float v : a)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.7f, 1e-3);
    EXPECT_EQ(a, Synth::music(spec)) << "the same seed gives the same loop";
    spec.seed = 6;
    EXPECT_NE(a, Synth::music(spec));
}

// An unknown style yields an empty result rather than an error.
TEST(SynthClick, KnowsItsStyles) {
    EXPECT_FALSE(Synth::click("button").empty());
    EXPECT_FALSE(Synth::click("tile").empty());
    EXPECT_TRUE(Synth::click("gong").empty());
}

}  // namespace
