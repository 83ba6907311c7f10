/*
 * Checks that setting "UV" on a picture widget changes how its texture is sampled, both in the
 * texture's settings and in drawn pixels. Each case builds a 40 x 10 widget over a 20 x 10
 * picture, applies its values in order, then renders the sprite offscreen and reads one pixel in
 * each quarter. The texture is shared through the cache, so a case must drop it at the end or its
 * settings would carry over into the next case.
 */
#include "support/WidgetFixture.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "ui/WidgetFun.h"

#include <optional>
#include <string>
#include <vector>

// "UV" of a picture widget: the sampling of its texture, seen in the
// settings and in a frame where the widget's rectangle is twice its picture.
namespace {

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kBlue{0, 0, 255, 255};

struct UVCase {
    const char* name;
    std::vector<std::string> values;  // "UV" applied in this order
    eng::TextureWrap wrap;
    // Empty when no accepted value was applied, since the filter is then left unset.
    std::optional<eng::TextureFilter> filter;
    eng::Color4B third;  // the third quarter of the rectangle: the picture again, or its edge stretched
};

class WidgetImagicUVTest : public WidgetFixture, public ::testing::WithParamInterface<UVCase> {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // 20 x 10 texels, the left half red and the right half blue.
        static const bool written = [] {
            // Static, so the folder outlives the lambda; the picture is written once and later
            // cases load the same file.
            static TempDir pictures;
            auto picture = eng::Image::create(20, 10, kRed);
            for (int y = 0; y < 10; ++y) {
                for (int x = 10; x < 20; ++x) {
                    picture->setPixel(x, y, kBlue);
                }
            }
            eng::FileUtils::instance().addSearchPath(pictures.path());
            return picture->savePng(pictures / "halves20x10.png");
        }();
        ASSERT_TRUE(written);
        ASSERT_TRUE(loadSkinText(R"(<Skin><WidgetImagic Name="Tiled" TextureInfo="halves20x10.png">
            <Property Key="Rect" Value="0 0 40 10"/></WidgetImagic></Skin>)"));
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        // Objects waiting in the pool are released before the texture leaves the cache.
        eng::AutoreleasePool::instance().drain();
        // The next case loads the picture with no settings.
        if (!picturePath.empty()) {
            eng::TextureCache::instance().removeTextureForKey(picturePath);
        }
    }

    // Stays empty if the test stops before it has a texture; TearDown then has nothing to remove.
    std::string picturePath;
};

TEST_P(WidgetImagicUVTest, SetsTheSamplingOfTheWidgetsPicture) {
    const UVCase& c = GetParam();
    eng::Node* root = buildSceneText(R"(<S><Widget Name="W" SkinTempName="Tiled"/></S>)");
    auto* sprite = dynamic_cast<eng::Sprite*>(WidgetFun::getChildWidget(root, "W"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    picturePath = sprite->getTexture()->path();
    // Created after the scene is built, so the log check concerns the "UV" calls.
    LogLines log;
    for (const std::string& value : c.values) {
        WidgetFun::setWidgetProperty(sprite, "UV", value);
    }
    EXPECT_EQ(sprite->getTexture()->wrap(), c.wrap);
    EXPECT_EQ(sprite->getTexture()->filter(), c.filter);
    // The last value alone decides: an unknown one must be logged, a known one must not be.
    const bool known = c.values.back() == "GL_REPEAT" || c.values.back() == "GL_CLAMP_TO_EDGE";
    EXPECT_EQ(log.contains("UV: " + c.values.back()), !known);

    // 40 x 10 texels drawn two points a texel, from (10, 40).
    auto renderer = eng::OffscreenRenderer::create({100, 100}, 100, 100);
    ASSERT_NE(renderer, nullptr);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(10, 40);
    sprite->setScale(2);
    renderer->beginFrame({0, 0, 0, 255});
    sprite->visit(*renderer, eng::Affine::identity());
    auto frame = renderer->readPixels();
    ASSERT_NE(frame, nullptr);
    // The sprite covers x 10 to 90 and y 40 to 60, so height 50 is its middle; counted from the
    // other end of 100 rows that is row 49.
    const int row = 100 - 1 - 50;
    EXPECT_EQ(frame->pixel(20, row), kRed) << "first quarter";
    EXPECT_EQ(frame->pixel(40, row), kBlue) << "second quarter";
    // x 60 is texel (60 - 10) / 2 = 25, beyond the 20 of the picture: repeating gives texel 5,
    // red, and clamping gives texel 19, blue.
    EXPECT_EQ(frame->pixel(60, row), c.third) << "third quarter";
    EXPECT_EQ(frame->pixel(80, row), kBlue) << "fourth quarter";
}

INSTANTIATE_TEST_SUITE_P(
    Values, WidgetImagicUVTest,
    ::testing::Values(
        UVCase{"Repeat", {"GL_REPEAT"}, eng::TextureWrap::Repeat, eng::TextureFilter::Linear, kRed},
        UVCase{"ClampAfterRepeat",
               {"GL_REPEAT", "GL_CLAMP_TO_EDGE"},
               eng::TextureWrap::ClampToEdge,
               eng::TextureFilter::Linear,
               kBlue},
        UVCase{"UnknownValueKeepsRepeat",
               {"GL_REPEAT", "GL_MIRRORED_REPEAT"},
               eng::TextureWrap::Repeat,
               eng::TextureFilter::Linear,
               kRed},
        UVCase{"UnknownValueAlone", {"repeat"}, eng::TextureWrap::ClampToEdge, std::nullopt, kBlue}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
