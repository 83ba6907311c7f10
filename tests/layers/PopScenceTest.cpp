/*
 * Tests a pop-up layer with two panels: a confirmation dialog with one or two buttons, and a
 * player information panel. The dialog tests open it with a target object and member functions,
 * step the engine, tap fixed screen positions and check which widgets show and which functions
 * ran. A small recording object counts those calls. One test also fetches a head picture through
 * the download manager from a test server, and the last one checks the drawn dialog pixel by
 * pixel.
 */
#include "layers/PopScence.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/HttpWait.h"
#include "support/LayersFixture.h"
#include "support/PictureServer.h"
#include "web/ImagicDownManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A screen that asks the pop-up layer for confirmations.
class Asker : public eng::Ref {
public:
    void accept(eng::Ref* sender, WidgetUserInfo* info) {
        ++accepts;
        // Once a call brings an argument that isn't null the flag stays false, so later calls
        // can't cover it up.
        nullArguments = nullArguments && sender == nullptr && info == nullptr;
        // The hook runs inside the button's callback, after the call has been counted, which lets
        // a test open another dialog from there.
        if (onAccept) {
            onAccept();
        }
    }
    void cancel(eng::Ref* sender, WidgetUserInfo* info) {
        ++cancels;
        nullArguments = nullArguments && sender == nullptr && info == nullptr;
    }

    int accepts = 0;
    int cancels = 0;
    bool nullArguments = true;
    std::function<void()> onAccept;
};

// Button centres in screen coordinates. They have to match the layout the layer loads: one button
// in the middle, or two placed 140 to either side of x = 640.
constexpr eng::Vec2 kOkAlone{640, 250};
constexpr eng::Vec2 kOkOfTwo{500, 250};
constexpr eng::Vec2 kCancelOfTwo{780, 250};

class PopScenceTest : public LayersFixture {
protected:
    void SetUp() override {
        LayersFixture::SetUp();
        pop = new PopScence();
        scene->addChild(pop);
    }
    void TearDown() override {
        // Gives up the scene's reference and then the fixture's own one from new, while the scene
        // still exists.
        pop->removeFromParent();
        pop->release();
        LayersFixture::TearDown();
    }

    bool shown(const char* path) const {
        // A widget that can't be found counts as not shown, so a misspelt path would satisfy a
        // check for hidden; the tests also expect each of these paths to be shown somewhere.
        eng::Node* node = WidgetFun::getChildWidget(pop, path);
        return node != nullptr && node->isVisible();
    }
    bool dialogOpen() const { return shown("AccessPlane"); }

    PopScence* pop = nullptr;  // one reference of ours
    // A member of the fixture, so it is destroyed only after TearDown has let go of the layer that
    // was given its address.
    Asker asker;
};

TEST_F(PopScenceTest, StartsWithEverythingHidden) {
    EXPECT_EQ(PopScence::Existing(), pop);
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(shown("PlayerInfoPlane"));
}

TEST_F(PopScenceTest, OneButtonDialogShowsOnlyTheAcceptRowAndCallsItOnce) {
    pop->showAccessPlane("Leave the room?", &asker, &Asker::accept);
    step(0.25f);
    EXPECT_TRUE(dialogOpen());
    EXPECT_TRUE(shown("ACPlane1"));
    EXPECT_FALSE(shown("ACPlane2"));
    EXPECT_EQ(WidgetFun::getText(pop, "AccessTxt"), "Leave the room?");
    // Taps where the accept button of the two-button row would be, to show that a hidden row
    // doesn't react.
    tap(kOkOfTwo);
    EXPECT_EQ(asker.accepts, 0) << "the hidden row's buttons take no touch";
    tap(kOkAlone);
    EXPECT_EQ(asker.accepts, 1);
    EXPECT_TRUE(asker.nullArguments);
    step(0.25f);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(asker.cancels, 0);
}

struct ButtonCase {
    const char* name;
    eng::Vec2 press;
    int accepts;
    int cancels;
};

// Each row gives a tap position and the counts expected after it; exactly one of the two is 1, so
// a swapped or doubled call fails.
class PopScenceTwoButtonTest : public PopScenceTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PopScenceTwoButtonTest, EachButtonClosesTheDialogAndCallsItsOwnFunction) {
    const ButtonCase& c = GetParam();
    pop->showAccessPlane("Dismiss the room?", &asker, &Asker::accept, &Asker::cancel);
    step(0.25f);
    EXPECT_FALSE(shown("ACPlane1"));
    EXPECT_TRUE(shown("ACPlane2"));
    tap(c.press);
    step(0.25f);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(asker.accepts, c.accepts);
    EXPECT_EQ(asker.cancels, c.cancels);
    EXPECT_TRUE(asker.nullArguments);
}

TEST_P(PopScenceTwoButtonTest, WithEmptyFunctionsEachButtonOnlyCloses) {
    // The class is named explicitly because nullptr gives the compiler nothing from which to
    // deduce the type of a member function pointer.
    pop->showAccessPlane<Asker>("Nothing to do", &asker, nullptr, nullptr);
    step(0.25f);
    tap(GetParam().press);
    step(0.25f);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(asker.accepts + asker.cancels, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PopScenceTwoButtonTest,
                         ::testing::Values(ButtonCase{"Accept", kOkOfTwo, 1, 0},
                                           ButtonCase{"Cancel", kCancelOfTwo, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PopScenceTest, DialogOpenedFromTheAcceptFunctionStaysOpen) {
    Asker second;
    // This runs while the first dialog's button is still being handled. If the layer hid its
    // dialog after calling back instead of before, it would hide the new one too.
    asker.onAccept = [&] { pop->showAccessPlane("Really?", &second, &Asker::accept); };
    pop->showAccessPlane("Sure?", &asker, &Asker::accept, &Asker::cancel);
    step(0.25f);
    tap(kOkOfTwo);
    step(0.25f);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(WidgetFun::getText(pop, "AccessTxt"), "Really?");
    // The first dialog used the two-button row, so this also shows that the second one switched
    // the rows.
    EXPECT_TRUE(shown("ACPlane1"));
    tap(kOkAlone);
    EXPECT_EQ(second.accepts, 1);
    // Still 1 after the second tap: the new dialog's target has replaced the old one.
    EXPECT_EQ(asker.accepts, 1);
}

TEST_F(PopScenceTest, PlayerInformationHidesTheDialogAndClosesByItsBindings) {
    pop->showAccessPlane("Sure?", &asker, &Asker::accept, &Asker::cancel);
    step(0.25f);
    ASSERT_TRUE(dialogOpen());
    pop->showIPInfo("Player", "1234", "10.0.0.7", "");
    EXPECT_FALSE(dialogOpen()) << "the open dialog is hidden first";
    EXPECT_TRUE(shown("PlayerInfoPlane"));
    EXPECT_EQ(WidgetFun::getText(pop, "PopName"), "Player");
    EXPECT_EQ(WidgetFun::getText(pop, "PopID"), "1234");
    EXPECT_EQ(WidgetFun::getText(pop, "PopIP"), "10.0.0.7");
    tap({910, 490});  // the close button
    EXPECT_FALSE(shown("PlayerInfoPlane"));
    pop->showIPInfo("Player", "1234", "10.0.0.7", "");
    tap({100, 100});  // outside the panel
    EXPECT_FALSE(shown("PlayerInfoPlane"));
    // The accept button of the dialog opened at the start was here; hiding that dialog for the
    // information panel must leave it dead to touches.
    tap({kOkOfTwo});
    EXPECT_EQ(asker.accepts, 0) << "the hidden dialog's buttons take no touch";
}

TEST_F(PopScenceTest, PlayerInformationHeadComesThroughTheDownloadManager) {
    const std::string source = dir.path() + "head.png";
    // Saved to disk and read back as bytes so that the server can answer with a properly encoded
    // PNG. A single colour stays the same when scaled, which allows exact colour checks later.
    ASSERT_TRUE(eng::Image::create(40, 40, {10, 200, 30, 255})->savePng(source));
    std::ifstream in(source, std::ios::binary);
    PictureServer server;
    // Registered under a path ending in 132, while the panel is given one ending in 0. The picture
    // arrives only if the last part is replaced by the wanted size before the request.
    server.set("/head/pop/132", {200, std::string(std::istreambuf_iterator<char>(in), {})});
    auto* head = dynamic_cast<eng::Sprite*>(WidgetFun::getChildWidget(pop, "HeadImagic"));
    ASSERT_NE(head, nullptr);
    // Measured before the download, because the 40 x 40 picture that replaces the texture has to
    // be scaled to this size.
    const eng::Size shownSize = head->getWorldBoundingBox().size;

    pop->showIPInfo("Player", "4321", "10.0.0.8", server.url("/head/pop/0"));
    awaitHttpReplies();
    step(1.0f / 60);
    const eng::Image& picture = head->getTexture()->image();
    EXPECT_EQ(picture.pixel(20, 20), eng::Color4B(10, 200, 30, 255)) << "the downloaded head";
    EXPECT_NEAR(head->getWorldBoundingBox().size.width, shownSize.width, 0.5) << "shown at the panel's size";
    // The cached file's name is built from the numeric id and the address as passed in, ending in
    // 0, not from the address actually requested.
    EXPECT_TRUE(std::filesystem::exists(
        dir.path() + "data/" + ImagicDownManager::headFileName(4321, server.url("/head/pop/0")) + ".png"));
    auto shot = screenshot("player_info");
    ASSERT_NE(shot, nullptr);
    // The sample of 100 x 100 lies wholly inside the head, which covers x 404 to 536 and y 304 to
    // 436, so nearly all of its 10000 pixels must match.
    EXPECT_GT(countPixels(*shot, {420, 320, 100, 100},
                          [](eng::Color4B c) { return c.r == 10 && c.g == 200 && c.b == 30; }),
              9000)
        << "the head, 132 x 132 around (470, 370)";
}

TEST_F(PopScenceTest, ScreenshotShowsTheTwoButtonDialogOverAScreen) {
    addScreen({40, 110, 70, 255});
    pop->showAccessPlane("Dismiss the room?", &asker, &Asker::accept, &Asker::cancel);
    step(0.25f);
    auto shot = screenshot("two_button_dialog");
    ASSERT_NE(shot, nullptr);
    const eng::Color4B panelFill{0xfd, 0xf1, 0xd0, 255};
    auto isPanel = [&](eng::Color4B c) { return near(c, panelFill, 16); };
    // The 640 x 380 panel centred on (640, 360): its fill just inside each edge, none just outside.
    EXPECT_TRUE(isPanel(at(*shot, 640, 360 + 150)));
    EXPECT_TRUE(isPanel(at(*shot, 340, 360)));
    EXPECT_TRUE(isPanel(at(*shot, 940, 360)));
    // The panel spans x 320 to 960. Each inner strip has 20 x 360 = 7200 pixels, of which 5000
    // must have the fill colour.
    EXPECT_GT(countPixels(*shot, {330, 180, 20, 360}, isPanel), 5000) << "left edge inside";
    EXPECT_GT(countPixels(*shot, {930, 180, 20, 360}, isPanel), 5000) << "right edge inside";
    // The outer strips stop 4 pixels short of the panel, at 316 and 964, so blended edge pixels
    // don't count.
    EXPECT_EQ(countPixels(*shot, {300, 180, 16, 360}, isPanel), 0) << "nothing outside on the left";
    EXPECT_EQ(countPixels(*shot, {964, 180, 16, 360}, isPanel), 0) << "nothing outside on the right";
    // The screen below shows dimmed around the dialog.
    const eng::Color4B corner = at(*shot, 50, 50);
    EXPECT_LT(corner.g, 110);
    // Together the two limits ask for a darkened screen, not an unchanged or a black one.
    EXPECT_GT(corner.g, 30);
    // Both buttons where the script puts them (200 x 76 at (500, 250) and (780, 250)), their titles inked.
    const eng::Color4B green{0x3a, 0xa0, 0x5a, 255};
    const eng::Color4B grey{0x8a, 0x8f, 0x98, 255};
    // The sample lies 10 pixels inside the button's sides and holds 10800 pixels; asking for 3000
    // leaves room for the title and shading.
    EXPECT_GT(countPixels(*shot, {410, 220, 180, 60}, [&](eng::Color4B c) { return near(c, green, 40); }),
              3000);
    EXPECT_GT(countPixels(*shot, {690, 220, 180, 60}, [&](eng::Color4B c) { return near(c, grey, 40); }),
              3000);
    EXPECT_GT(countPixels(*shot, {440, 225, 120, 50}, white), 100) << "the accept title";
    EXPECT_GT(countPixels(*shot, {720, 225, 120, 50}, white), 100) << "the cancel title";
    // The buttons end at x = 600 and begin again at 680. The single-button row has its button
    // centred at 640, so it would show up in this gap.
    EXPECT_EQ(countPixels(*shot, {600, 225, 80, 50}, [&](eng::Color4B c) { return near(c, green, 40); }), 0)
        << "no button between them";
}

}  // namespace
