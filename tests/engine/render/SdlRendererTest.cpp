/*
 * Draws triangles straight through the renderer, without nodes or sprites, and checks the
 * resulting pixels, the log and the capture callback. SetUp has already begun a black frame, so a
 * test can draw at once and read back with frame() while that frame is still open; the capture
 * tests are the ones that go on to endFrame. The surface is 100x80 points on as many pixels unless
 * a test makes its own renderer. Drawing uses world points with y up, whereas Image::pixel counts
 * rows from the top.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/render/Texture.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::Image;
using eng::OffscreenRenderer;
using eng::Rect;
using eng::Vec2;
using eng::Vertex;

using namespace testpic;

// Draws an axis-aligned flat rectangle in world points.
void fillRect(eng::Renderer& renderer, const Rect& r, Color4B color, BlendMode blend = BlendMode::Alpha) {
    // Corners run counter-clockwise from the bottom left. v runs against y, because picture rows
    // count down from the top, so the lower corners get v = 1.
    Vertex v[4] = {{{r.minX(), r.minY()}, color, {0, 1}},
                   {{r.maxX(), r.minY()}, color, {1, 1}},
                   {{r.maxX(), r.maxY()}, color, {1, 0}},
                   {{r.minX(), r.maxY()}, color, {0, 0}}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // With a null texture the triangles take their vertex colour alone.
    renderer.drawTriangles(nullptr, v, 4, indices, 6, blend);
}

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = OffscreenRenderer::create({100, 80}, 100, 80);
        ASSERT_NE(renderer, nullptr);
        renderer->beginFrame(kBlack);
    }
    std::unique_ptr<Image> frame() { return renderer->readPixels(); }

    std::unique_ptr<OffscreenRenderer> renderer;
};

TEST_F(SdlRendererTest, WorldOriginIsTheBottomLeftCorner) {
    fillRect(*renderer, {0, 0, 10, 10}, kRed);
    auto image = frame();
    // Row 77 from the top is world y 2 to 3 on a surface 80 high, inside the square, which fills
    // rows 70 to 79.
    EXPECT_EQ(image->pixel(2, 77), kRed) << "bottom rows of the picture";
    EXPECT_EQ(image->pixel(2, 2), kBlack) << "top rows stay clear";
    EXPECT_EQ(at(*image, {5, 5}), kRed);
    EXPECT_EQ(at(*image, {15, 5}), kBlack);
}

TEST_F(SdlRendererTest, DesignSizeIsStretchedOntoTheOutputPixels) {
    renderer = OffscreenRenderer::create({100, 80}, 200, 40);
    // The frame begun in SetUp belonged to the renderer just replaced, so this one needs its own.
    renderer->beginFrame(kBlack);
    EXPECT_EQ(renderer->surfaceSize(), (eng::Size{100, 80}));
    fillRect(*renderer, {50, 40, 50, 40}, kRed);  // the top-right quarter of the world
    auto image = frame();
    // x doubles and y halves, so the rectangle covers pixels 100..200 x 0..20. The two black
    // checks fall to the left of it and below it.
    EXPECT_EQ(image->pixel(150, 10), kRed);
    EXPECT_EQ(image->pixel(90, 10), kBlack);
    EXPECT_EQ(image->pixel(150, 30), kBlack);
}

TEST_F(SdlRendererTest, NestedClipsIntersectAndPopRestoresTheOuterOne) {
    renderer->pushClip({10, 10, 50, 50});
    // On its own this clip would span 40..90 x 40..70, but the outer one ends at 60 both ways.
    renderer->pushClip({40, 40, 50, 30});  // leaves 40..60 x 40..60
    fillRect(*renderer, {0, 0, 100, 80}, kRed);
    renderer->popClip();
    fillRect(*renderer, {0, 0, 30, 30}, kGreen);  // only 10..30 inside the outer clip
    renderer->popClip();
    auto image = frame();
    EXPECT_EQ(at(*image, {50, 50}), kRed);
    EXPECT_EQ(at(*image, {35, 50}), kBlack) << "left of the inner clip";
    // Within the inner clip's own rectangle, so this would be red if the second push replaced the
    // first instead of narrowing it.
    EXPECT_EQ(at(*image, {50, 65}), kBlack) << "above the outer clip";
    EXPECT_EQ(at(*image, {20, 20}), kGreen);
    // Green would show here if the first pop had dropped clipping altogether.
    EXPECT_EQ(at(*image, {5, 5}), kBlack) << "outside the outer clip";
}

TEST_F(SdlRendererTest, ClipAlsoCutsTexturedQuadsUprightAndTurned) {
    eng::Texture* texture = eng::Texture::createWithImage(quarterPicture());
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const Color4B white{255, 255, 255, 255};
    // SDL copies upright quads as rectangles and rasterises turned ones: both obey the clip.
    Vertex upright[4] = {{{0, 0}, white, {0, 1}},
                         {{80, 0}, white, {1, 1}},
                         {{80, 80}, white, {1, 0}},
                         {{0, 80}, white, {0, 0}}};
    // A diamond around (50, 50) that holds the points where |x - 50| + |y - 50| is under 70. The
    // probe (10, 35) gives 40 + 15 = 55, so the quad does reach it and black there is the clip's
    // doing.
    Vertex turned[4] = {{{50, -20}, white, {0, 1}},
                        {{120, 50}, white, {1, 1}},
                        {{50, 120}, white, {1, 0}},
                        {{-20, 50}, white, {0, 0}}};
    for (const Vertex* quad : {upright, turned}) {
        // Starts again from black, or the upright quad's pixels would still be there when the
        // turned one is checked.
        renderer->beginFrame(kBlack);
        renderer->pushClip({20, 20, 30, 30});
        renderer->drawTriangles(texture, quad, 4, indices, 6, BlendMode::Alpha);
        renderer->popClip();
        auto image = frame();
        // Compared with black rather than a set colour, because on the turned quad this point has
        // v = 0.5, right where the green and red quarters meet.
        EXPECT_NE(at(*image, {35, 35}), kBlack) << (quad == upright ? "upright" : "turned");
        for (Vec2 p : {Vec2{10, 35}, Vec2{60, 35}, Vec2{35, 10}, Vec2{35, 60}}) {
            EXPECT_EQ(at(*image, p), kBlack)
                << (quad == upright ? "upright " : "turned ") << p.x << "," << p.y;
        }
    }
}

TEST_F(SdlRendererTest, DisjointClipsDrawNothing) {
    renderer->pushClip({0, 0, 20, 20});
    // 0..20 and 50..70 share nothing. The empty result has to go on blocking what is drawn, not be
    // taken for having no clip.
    renderer->pushClip({50, 50, 20, 20});
    fillRect(*renderer, {0, 0, 100, 80}, kRed);
    renderer->popClip();
    renderer->popClip();
    auto image = frame();
    // One point in the first clip, one in the second and one in neither.
    for (Vec2 p : {Vec2{10, 10}, Vec2{60, 60}, Vec2{90, 5}}) {
        EXPECT_EQ(at(*image, p), kBlack) << p.x << "," << p.y;
    }
}

TEST_F(SdlRendererTest, BlendModesMixWithWhatIsBelow) {
    fillRect(*renderer, {0, 0, 100, 80}, {0, 0, 200, 255});
    fillRect(*renderer, {0, 0, 30, 80}, {255, 0, 0, 128}, BlendMode::Alpha);
    fillRect(*renderer, {30, 0, 30, 80}, {0, 50, 0, 255}, BlendMode::Additive);
    fillRect(*renderer, {60, 0, 30, 80}, {255, 0, 0, 128}, BlendMode::None);
    auto image = frame();
    Color4B alpha = at(*image, {10, 10});
    // Red is 255 * 128 / 255 = 128, and blue keeps the remaining share of 200: 200 * 127 / 255 is
    // about 100.
    EXPECT_NEAR(alpha.r, 128, 2);
    EXPECT_NEAR(alpha.b, 100, 2);
    // Channels add up: green 0 + 50, beside the blue 200 already there.
    EXPECT_EQ(at(*image, {40, 10}), (Color4B{0, 50, 200, 255}));
    // Without blending the source replaces what was there: its alpha of 128 does not dim the red,
    // and no blue is left.
    EXPECT_EQ(at(*image, {70, 10}).r, 255);
    EXPECT_EQ(at(*image, {70, 10}).b, 0);
}

TEST_F(SdlRendererTest, TexturedTrianglesSampleTheTopLeftOfThePictureAtUvZero) {
    eng::Texture* texture = eng::Texture::createWithImage(quarterPicture());
    texture->retain();
    // White vertices leave the texel colours as they are, which allows exact comparison below.
    Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 1}},
                   {{40, 0}, {255, 255, 255, 255}, {1, 1}},
                   {{40, 40}, {255, 255, 255, 255}, {1, 0}},
                   {{0, 40}, {255, 255, 255, 255}, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->drawTriangles(texture, v, 4, indices, 6, BlendMode::Alpha);
    auto image = frame();
    // In the 40-point quad (10, 30) has u = 0.25 and v = 1 - 0.75 = 0.25, in the green quarter.
    EXPECT_EQ(at(*image, {10, 30}), kGreen) << "top-left quarter of the quad";
    EXPECT_EQ(at(*image, {30, 30}), kBlue);
    EXPECT_EQ(at(*image, {10, 10}), kRed);
    texture->release();
}

TEST_F(SdlRendererTest, BadIndicesDrawNothingAndAreLoggedOnce) {
    LogLines log;
    Vertex v[3] = {{{0, 0}, kRed, {}}, {{50, 0}, kRed, {}}, {{0, 50}, kRed, {}}};
    // Three vertices allow indices 0 to 2. Both triangles hold one bad index, 7 past the end and
    // -1 before the start, so neither can be drawn.
    const int indices[6] = {0, 1, 7, 0, 2, -1};
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
        renderer->drawTriangles(nullptr, v, 3, indices, 6, BlendMode::Alpha);
    }
    EXPECT_EQ(at(*frame(), {5, 5}), kBlack);
    // Three identical calls leave one line, so a scene that repeats the mistake does not flood the
    // log.
    EXPECT_EQ(log.all().size(), 1u);
    EXPECT_TRUE(log.contains("triangles not drawn"));
}

TEST_F(SdlRendererTest, CaptureWritesTheFinishedFrameAndReportsThePath) {
    TempDir dir;
    std::vector<std::pair<bool, std::string>> reports;
    renderer->captureScreen((dir / "shot.png"),
                            [&](bool ok, const std::string& path) { reports.emplace_back(ok, path); });
    fillRect(*renderer, {0, 0, 50, 80}, kRed);  // drawn after the request, still in the capture
    EXPECT_TRUE(reports.empty()) << "nothing is written before the frame ends";
    renderer->endFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].first);
    EXPECT_EQ(reports[0].second, (dir / "shot.png"));
    auto written = Image::fromFile(dir / "shot.png");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->width(), 100);
    EXPECT_EQ(at(*written, {10, 10}), kRed);
    EXPECT_EQ(at(*written, {90, 10}), kBlack);

    renderer->beginFrame(kBlack);
    renderer->endFrame();
    EXPECT_EQ(reports.size(), 1u) << "a capture is written once";
}

TEST_F(SdlRendererTest, CaptureToAnUnwritablePathReportsFailure) {
    LogLines log;
    // Expectations inside a callback pass silently if it never runs, so the flag proves that it
    // did.
    bool called = false;
    renderer->captureScreen("/nonexistent/dir/shot.png", [&](bool ok, const std::string& path) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(path, "/nonexistent/dir/shot.png");
    });
    renderer->endFrame();
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.contains("/nonexistent/dir/shot.png"));
}

}  // namespace
