/*
 * Checks that a bare screen starts without layouts and that closing hides the parent of the
 * pressed node.
 */
#include "shell/AppParent.h"

#include "engine/core/Director.h"

#include <gtest/gtest.h>

namespace {

class Screen final : public AppParent {
public:
    static Screen* create() {
        auto* screen = new Screen();
        // Hands the screen to the engine's pool, so the test does not delete it; the purge at its
        // end clears up.
        screen->autorelease();
        return screen;
    }
};

TEST(AppParentTest, StartsWithoutLayoutsAndCloseHidesThePressedWidgetsPanel) {
    Screen* screen = Screen::create();
    EXPECT_EQ(screen->getRootWidget(), nullptr);
    EXPECT_EQ(screen->getSecondLayout(), nullptr);
    EXPECT_EQ(screen->getThirdLayout(), nullptr);

    eng::Node* panel = eng::Node::create();
    eng::Node* close = eng::Node::create();
    screen->addChild(panel);
    panel->addChild(close);
    // Hides the parent of the node it is given, here the panel, and goes no further up to the
    // screen.
    screen->Button_Close(close);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(close->isVisible()) << "the button itself keeps its own flag";
    EXPECT_TRUE(screen->isVisible());

    eng::Node* orphan = eng::Node::create();
    screen->Button_Close(orphan);  // no parent: nothing to hide
    screen->Button_Close(nullptr);
    eng::Director::instance().purge();
}

}  // namespace
