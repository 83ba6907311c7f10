#include "engine/core/AutoreleasePool.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/TestPictures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Sampling settings of a texture: the filter reaches every SDL texture made
// of it, and a sprite whose rectangle reaches past its picture tiles it
// (repeat) or stretches the edge texels (clamp to edge).
namespace {

using eng::Color4B;
using eng::TextureFilter;
using eng::TextureWrap;

using namespace testpic;

constexpr Color4B kYellow{255, 255, 0, 255};

// Red, green over blue, yellow: each quarter of `block` x `block` texels
// tells where it came from.
std::unique_ptr<eng::Image> checkerPicture(int block) {
    auto picture = eng::Image::create(2 * block, 2 * block, kRed);
    for (int y = 0; y < 2 * block; ++y) {
        for (int x = 0; x < 2 * block; ++x) {
            const bool right = x >= block, below = y >= block;
            picture->setPixel(x, y, below ? (right ? kYellow : kBlue) : (right ? kGreen : kRed));
        }
    }
    return picture;
}

// Each channel within `tolerance` of the expected one.
::testing::AssertionResult near(Color4B seen, Color4B expected, int tolerance) {
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(seen.r, expected.r) || off(seen.g, expected.g) || off(seen.b, expected.b) ||
        off(seen.a, expected.a)) {
        return ::testing::AssertionFailure()
               << "saw " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << "," << int(seen.a)
               << " for " << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
               << int(expected.a);
    }
    return ::testing::AssertionSuccess();
}

// The picture cell (column, row) a drawn cell (column, row) shows.
using Shows = std::pair<int, int> (*)(int column, int row);

class TextureSamplingTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = eng::OffscreenRenderer::create({100, 100}, 100, 100);
        ASSERT_NE(renderer, nullptr);
        texture = makeTexture(1);
    }
    void TearDown() override {
        for (eng::Texture* made : textures) {
            made->release();
        }
        eng::AutoreleasePool::instance().drain();
    }

    eng::Texture* makeTexture(int block) {
        eng::Texture* made = eng::Texture::createWithImage(checkerPicture(block));
        made->retain();
        textures.push_back(made);
        return made;
    }

    // A rectangle of twice the picture each way from `origin` (in pictures),
    // 80 points square centred on (50, 50), turned `turn` degrees clockwise.
    std::unique_ptr<eng::Image> drawTwiceThePicture(eng::Texture* shown, float turn = 0, bool flipX = false,
                                                    bool flipY = false, eng::Vec2 origin = {}) {
        const eng::Size picture = shown->contentSize();
        eng::Sprite* sprite = eng::Sprite::createWithTexture(
            shown,
            {origin.x * picture.width, origin.y * picture.height, 2 * picture.width, 2 * picture.height});
        sprite->setScale(40 / picture.width);
        sprite->setPosition(50, 50);
        sprite->setRotation(turn);
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
        renderer->beginFrame(kBlack);
        sprite->visit(*renderer, eng::Affine::identity());
        return renderer->readPixels();
    }

    // The colour at the centre of the cell `column`, `row` (from the top) when
    // the drawn rectangle is cut into 4 x 4 cells, one per picture quarter.
    static Color4B cell(const eng::Image& frame, int column, int row) {
        return at(frame, {20.0f + 20 * column, 80.0f - 20 * row});
    }

    // Every cell within `tolerance` of the quarter `shows` names for it.
    void expectCells(const eng::Image& frame, Shows shows, int tolerance = 0) const {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                auto [fromColumn, fromRow] = shows(column, row);
                EXPECT_TRUE(near(cell(frame, column, row), quarters[fromRow % 2][fromColumn % 2], tolerance))
                    << "cell " << column << ", " << row;
            }
        }
    }

    const Color4B quarters[2][2] = {{kRed, kGreen}, {kBlue, kYellow}};  // [row][column]
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    eng::Texture* texture = nullptr;  // 2 x 2 texels
    std::vector<eng::Texture*> textures;
};

std::pair<int, int> sameCell(int column, int row) {
    return {column, row};
}
// Clockwise, the rectangle's left column becomes its top row.
std::pair<int, int> turnedCell(int column, int row) {
    return {row, 3 - column};
}
std::pair<int, int> mirroredColumn(int column, int row) {
    return {3 - column, row};
}
std::pair<int, int> mirroredRow(int column, int row) {
    return {column, 3 - row};
}
std::pair<int, int> halfPictureIn(int column, int row) {
    return {column + 1, row + 1};
}

TEST_F(TextureSamplingTest, AnOrdinarySpriteShowsEveryTexelWhereItBelongs) {
    texture->setFilter(TextureFilter::Nearest);
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    sprite->setScale(40);
    sprite->setPosition(50, 50);
    renderer->beginFrame(kBlack);
    sprite->visit(*renderer, eng::Affine::identity());
    auto frame = renderer->readPixels();
    ASSERT_NE(frame, nullptr);
    // The 80-point picture covers the middle cells (1, 1) to (2, 2), one texel each.
    for (int row = 1; row <= 2; ++row) {
        for (int column = 1; column <= 2; ++column) {
            EXPECT_TRUE(near(cell(*frame, column, row), quarters[row - 1][column - 1], 0))
                << "cell " << column << ", " << row;
        }
    }
}

TEST_F(TextureSamplingTest, RepeatShowsThePictureTwiceEachWay) {
    texture->setWrap(TextureWrap::Repeat);
    // Software linear scaling lands a little off the texel centres.
    for (auto [filter, tolerance] : {std::pair{TextureFilter::Nearest, 0}, {TextureFilter::Linear, 16}}) {
        SCOPED_TRACE(filter == TextureFilter::Linear ? "linear" : "nearest");
        texture->setFilter(filter);
        auto frame = drawTwiceThePicture(texture);
        ASSERT_NE(frame, nullptr);
        expectCells(*frame, sameCell, tolerance);
    }
}

TEST_F(TextureSamplingTest, ClampStretchesTheEdgeTexels) {
    texture->setFilter(TextureFilter::Nearest);
    ASSERT_EQ(texture->wrap(), TextureWrap::ClampToEdge);
    auto frame = drawTwiceThePicture(texture);
    ASSERT_NE(frame, nullptr);
    // The right column and the bottom row of texels reach to the rectangle's edges.
    expectCells(*frame, [](int column, int row) { return std::pair{std::min(column, 1), std::min(row, 1)}; });
}

struct TileCase {
    const char* name;
    int block;  // texels a quarter of the picture is wide
    float turn;
    bool flipX, flipY;
    eng::Vec2 origin;  // of the rectangle, in pictures
    Shows shows;
};

class TiledSpriteTest : public TextureSamplingTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TiledSpriteTest, EachCellShowsItsQuarter) {
    const TileCase& c = GetParam();
    eng::Texture* picture = c.block == 1 ? texture : makeTexture(c.block);
    picture->setFilter(TextureFilter::Nearest);
    picture->setWrap(TextureWrap::Repeat);
    auto frame = drawTwiceThePicture(picture, c.turn, c.flipX, c.flipY, c.origin);
    ASSERT_NE(frame, nullptr);
    expectCells(*frame, c.shows);
}

// A quarter turn goes through SDL's triangles, which sample tiny pictures a texel off.
INSTANTIATE_TEST_SUITE_P(
    Tiles, TiledSpriteTest,
    ::testing::Values(TileCase{"QuarterTurn", 16, 90, false, false, {}, turnedCell},
                      TileCase{"FlippedX", 1, 0, true, false, {}, mirroredColumn},
                      TileCase{"FlippedY", 1, 0, false, true, {}, mirroredRow},
                      // The first and last repetitions are cut.
                      TileCase{"CutAtBothEnds", 1, 0, false, false, {0.5f, 0.5f}, halfPictureIn}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TextureSamplingTest, FilterReachesTheSdlTexturesMadeBeforeAndAfter) {
    SDL_Renderer* sdl = renderer->sdlRenderer();
    SDL_ScaleMode mode = SDL_ScaleModeBest;
    // Made before the setting: changed in place.
    ASSERT_EQ(SDL_GetTextureScaleMode(texture->sdlTexture(sdl), &mode), 0);
    texture->setFilter(TextureFilter::Linear);
    ASSERT_EQ(SDL_GetTextureScaleMode(texture->sdlTexture(sdl), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    texture->setFilter(TextureFilter::Nearest);
    ASSERT_EQ(SDL_GetTextureScaleMode(texture->sdlTexture(sdl), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);

    // A renderer that comes later makes its texture with the setting.
    texture->setFilter(TextureFilter::Linear);
    auto later = eng::OffscreenRenderer::create({10, 10}, 10, 10);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(SDL_GetTextureScaleMode(texture->sdlTexture(later->sdlRenderer()), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    // New pixels are uploaded anew, with the setting too.
    texture->setImage(checkerPicture(1));
    ASSERT_EQ(SDL_GetTextureScaleMode(texture->sdlTexture(sdl), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    EXPECT_EQ(texture->filter(), TextureFilter::Linear);
}

}  // namespace
