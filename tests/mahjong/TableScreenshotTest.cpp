#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TableFixture.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"

namespace {

// Headless frames of the whole table at 1280 x 720, written under
// build/table-screens/ and compared with the pictures that should show.
class TableScreenshotTest : public TableFixture {
protected:
    std::unique_ptr<eng::Image> screenshot(const std::string& name) {
        auto renderer = eng::OffscreenRenderer::create({1280, 720}, 1280, 720);
        EXPECT_NE(renderer, nullptr);
        if (!renderer) {
            return nullptr;
        }
        std::filesystem::create_directories(MAHJONG_BINARY_DIR "/table-screens");
        const std::string path = MAHJONG_BINARY_DIR "/table-screens/" + name + ".png";
        bool written = false;
        renderer->captureScreen(path, [&](bool ok, const std::string&) { written = ok; });
        renderer->beginFrame({0, 0, 0, 255});
        eng::Director::instance().render(*renderer);
        renderer->endFrame();
        EXPECT_TRUE(written) << path;
        return eng::Image::fromFile(path);
    }
    // The frame's pixel at a design point (y up).
    static eng::Color4B at(const eng::Image& frame, float x, float y) {
        return frame.pixel(int(x), frame.height() - 1 - int(y));
    }
    // A picture's pixel at an offset from its centre (y up).
    static eng::Color4B pictureAt(const std::string& file, int dx, int dy) {
        auto picture = eng::Image::fromFile(std::string(MAHJONG_SOURCE_DIR "/assets/") + file);
        EXPECT_NE(picture, nullptr) << file;
        return picture ? picture->pixel(picture->width() / 2 + dx, picture->height() / 2 - dy)
                       : eng::Color4B{0, 0, 0, 0};
    }
    // Within the drift of the felt's smooth shading under scaling.
    static bool near(eng::Color4B a, eng::Color4B b) {
        return std::abs(a.r - b.r) < 16 && std::abs(a.g - b.g) < 16 && std::abs(a.b - b.b) < 16;
    }
    void deal() {
        seatUsers(0);
        table->EnterScence();
        CMD_S_SetCaiShen magic{};
        magic.cbCaiShenCard = 0x35;
        send(SUB_S_SET_CAISHEN, magic);
        CMD_S_GameStart start{};
        const uint8_t tiles[13] = {0x01, 0x02, 0x03, 0x05, 0x05, 0x11, 0x12,
                                   0x13, 0x21, 0x22, 0x23, 0x31, 0x35};
        std::memcpy(start.cbCardData, tiles, sizeof(tiles));
        start.cbLeftCardCount = 83;
        send(SUB_S_GAME_START, start);
        send(SUB_S_SEND_CARD, CMD_S_SendCard{0x27, 0, 0, 0, 0, 0});
    }
};

TEST_F(TableScreenshotTest, TheDealShowsEveryHandOnTheFelt) {
    deal();
    step(0.1f);
    auto frame = screenshot("deal");
    ASSERT_NE(frame, nullptr);
    // The local hand's first tile (the magic tile sorts first) at (110, 70) and the drawn tile after the gap.
    EXPECT_EQ(table->selfSeat()->handCards()[0], 0x35);
    EXPECT_TRUE(near(at(*frame, 110, 60), pictureAt("NewUI/NewUI/GameOZMJ/self/hand_45.png", 0, -10)));
    const float drawn = 110 + 12 * 80 + 100;
    EXPECT_TRUE(near(at(*frame, drawn, 60), pictureAt("NewUI/NewUI/GameOZMJ/self/hand_37.png", 0, -10)));
    // The backs of the right, top and left hands at their first tiles.
    EXPECT_TRUE(near(at(*frame, 1150, 170), pictureAt("NewUI/NewUI/GameOZMJ/right/hand_00.png", 0, 0)));
    EXPECT_TRUE(near(at(*frame, 960, 655), pictureAt("NewUI/NewUI/GameOZMJ/top/hand_00.png", 0, 0)));
    EXPECT_TRUE(near(at(*frame, 130, 610), pictureAt("NewUI/NewUI/GameOZMJ/left/hand_00.png", 0, 0)));
    // Felt between the seats.
    for (eng::Vec2 p : {eng::Vec2{400, 400}, eng::Vec2{880, 400}, eng::Vec2{640, 200}}) {
        const eng::Color4B felt =
            pictureAt("NewUI/NewUI/GameOZMJ/bg/DiBan1.png", int(p.x) - 640, int(p.y) - 360);
        const eng::Color4B shown = at(*frame, p.x, p.y);
        EXPECT_TRUE(near(shown, felt))
            << p.x << " " << p.y << ": " << int(shown.r) << " " << int(shown.g) << " " << int(shown.b)
            << " against " << int(felt.r) << " " << int(felt.g) << " " << int(felt.b);
    }
}

TEST_F(TableScreenshotTest, TheResultPanelCoversTheTableThreeSecondsAfterTheEnd) {
    deal();
    CMD_S_GameEnd end{};
    end.dwChiHuRight[0] = 1 | 0x2;
    end.wProvideUser[0] = 0;
    end.lGameScore[0] = 36;
    end.lGameScore[1] = -12;
    end.lGameScore[2] = -12;
    end.lGameScore[3] = -12;
    end.wWinnerFlowerCount = 3;
    end.cbCardCount[0] = 14;
    const uint8_t tiles[14] = {0x01, 0x02, 0x03, 0x05, 0x05, 0x11, 0x12,
                               0x13, 0x21, 0x22, 0x23, 0x31, 0x31, 0x31};
    std::memcpy(end.cbCardData[0], tiles, sizeof(tiles));
    send(SUB_S_GAME_END, end);
    step(3.1f);
    auto frame = screenshot("result");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(visible("GameJieSuanNode"));
    EXPECT_TRUE(cellShows(0, "p_hua"));
    EXPECT_FALSE(cellShows(0, "zimo")) << "a self-drawn win shows its flowers instead";
    // The winner's fourteen tiles and one win-type picture in its cell.
    EXPECT_EQ(WidgetFun::getChildWidget(cell(0), "cardnode")->getChildren().size(), 15u);
    // The panel dims the felt: the top-right corner is darker than the felt picture.
    const eng::Color4B felt = pictureAt("NewUI/NewUI/GameOZMJ/bg/DiBan1.png", 620, 340);
    const eng::Color4B shown = at(*frame, 1260, 700);
    EXPECT_LT(shown.g, felt.g);
}

}  // namespace
