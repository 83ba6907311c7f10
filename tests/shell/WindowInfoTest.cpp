/*
 * Checks how WindowInfo scales and moves nodes, and maps points and sizes, when the window differs
 * from the design size. The fixture stores the design size in ScriptDataManager and prepares a
 * node; the tests then get their WindowInfo from makeFor(), which sets the window first. The
 * WindowInfo, the script values and the director are shared by the whole process, so TearDown puts
 * them back for the next test.
 */
#include "shell/WindowInfo.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "ui/ScriptDataManager.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Nodes are reference counted, so the smart pointer gives back its reference instead of deleting
// the node.
struct NodeRelease {
    void operator()(eng::Node* node) const { node->release(); }
};
using NodePtr = std::unique_ptr<eng::Node, NodeRelease>;

// A design of 1280 x 720 against a chosen window; a node of content height
// 100 at (200, 300) to move.
class WindowInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptDataManager::getInterface()->clear();
        ScriptDataManager::addValue("UseWidth", 1280);
        ScriptDataManager::addValue("UseHeight", 720);
        m_node.reset(eng::Node::create());
        // This is the fixture's own reference. It is released when the fixture is destroyed, which
        // is after TearDown has purged the director.
        m_node->retain();
        // Width and height differ so that a result shows which one was used: the YMode1 case moves
        // by 25, from the height 100, where the width 80 would give 20.
        m_node->setContentSize({80, 100});
        m_node->setPosition(200, 300);
    }
    void TearDown() override {
        delete WindowInfo::Existing();
        eng::Director::instance().setWindowSize({1280, 720});
        ScriptDataManager::getInterface()->clear();
        eng::Director::instance().purge();
    }

    WindowInfo& makeFor(eng::Size window) {
        // The window must be set before the construction, so that the new object meets the chosen
        // size. The previous instance is deleted first, and TearDown finds the new one through
        // Existing().
        eng::Director::instance().setWindowSize(window);
        delete WindowInfo::Existing();
        return *new WindowInfo();
    }

    NodePtr m_node;
};

TEST_F(WindowInfoTest, AtTheDesignSizeNothingScalesOrMoves) {
    WindowInfo& info = makeFor({1280, 720});
    EXPECT_EQ(info.getUseSize(), eng::Size(1280, 720));
    EXPECT_EQ(info.getWinSize(), eng::Size(1280, 720));
    info.changWinSize(m_node.get());
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1);
    // With a scale of 1 the offset vanishes in these modes, for example (1 - 1) * 100 * 0.5 = 0,
    // so the position must stay as SetUp left it.
    for (int mode : {1, 2, 20}) {
        info.BackWinSizeX(m_node.get(), mode);
        info.BackWinSizeY(m_node.get(), mode);
        EXPECT_FLOAT_EQ(m_node->getScaleX(), 1) << "mode " << mode;
        EXPECT_FLOAT_EQ(m_node->getScaleY(), 1) << "mode " << mode;
        EXPECT_EQ(m_node->getPosition(), eng::Vec2(200, 300)) << "mode " << mode;
    }
    EXPECT_FLOAT_EQ(info.getChangeWidthScale(), 1);
    EXPECT_FLOAT_EQ(info.getChangeHeightScale(), 1);
}

TEST_F(WindowInfoTest, TwiceAsWideStretchesXAndMapsPositions) {
    WindowInfo& info = makeFor({2560, 720});
    info.changWinSize(m_node.get());
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1);
    // The scale is replaced, not multiplied: after the 2 from changWinSize the node ends at 1280 /
    // 2560 = 0.5, where multiplying would give 1.
    info.BackWinSize(m_node.get());
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1);

    // Each axis uses its own ratio of window to design: x is 640 * 2560 / 1280 = 1280, and y is
    // 360 * 720 / 720 = 360.
    EXPECT_EQ(info.getRealPos({640, 360}), eng::Vec2(1280, 360));
    EXPECT_EQ(info.getRealSize({100, 50}), eng::Size(200, 50));
    EXPECT_EQ(info.getCenter(), eng::Vec2(640, 360)) << "the window does not enter the centre";
    EXPECT_FLOAT_EQ(info.getChangeWidthScale(), 0.5f);
    EXPECT_FLOAT_EQ(info.getChangeHeightScale(), 2);
    info.changWidthScale(m_node.get());
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 0.5f);
}

// Twice as wide: BackWinSizeX gives s = 2, BackWinSizeY s = 0.5.
struct BackCase {
    const char* name;
    // True calls BackWinSizeX, false BackWinSizeY.
    bool xForm;
    int mode;
    eng::Vec2 scale;
    // Where the node should end, having started at (200, 300).
    eng::Vec2 position;
};

class BackWinSizeTest : public WindowInfoTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackWinSizeTest, ScalesAndMovesByMode) {
    const BackCase& c = GetParam();
    // The window is the same for every row, so s depends only on which of the two functions the
    // row picks.
    WindowInfo& info = makeFor({2560, 720});
    if (c.xForm) {
        info.BackWinSizeX(m_node.get(), c.mode);
    } else {
        info.BackWinSizeY(m_node.get(), c.mode);
    }
    EXPECT_FLOAT_EQ(m_node->getScaleX(), c.scale.x);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), c.scale.y);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), c.position.x);
    EXPECT_FLOAT_EQ(m_node->getPositionY(), c.position.y);
}

// In mode 1, X adds d to y (300 - 50 = 250) and Y subtracts it from x (200 - 25 = 175). Mode 2
// subtracts d from y in both: 300 + 50 = 350 and 300 - 25 = 275. The rows for 15, -20 and 12 fit a
// shift of (1 - s) * mode along y: -15, +20 and +6.
INSTANTIATE_TEST_SUITE_P(TwiceAsWide, BackWinSizeTest,
                         ::testing::Values(
                             // d = int((1 - 2) * 100 * 0.5) = -50
                             BackCase{"XMode1MovesDown", true, 1, {1, 2}, {200, 250}},
                             BackCase{"XMode2MovesUp", true, 2, {1, 2}, {200, 350}},
                             BackCase{"XMode15", true, 15, {1, 2}, {200, 285}},
                             BackCase{"XModeMinus20", true, -20, {1, 2}, {200, 320}},
                             BackCase{"XMode3ScalesOnly", true, 3, {1, 2}, {200, 300}},
                             // d = int((1 - 0.5) * 100 * 0.5) = 25, on the content height
                             BackCase{"YMode1MovesLeft", false, 1, {0.5f, 1}, {175, 300}},
                             BackCase{"YMode2MovesAlongY", false, 2, {0.5f, 1}, {200, 275}},
                             BackCase{"YMode12", false, 12, {0.5f, 1}, {200, 306}},
                             BackCase{"YMode10ScalesOnly", false, 10, {0.5f, 1}, {200, 300}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowInfoTest, ShowSizeIsKeptAsSet) {
    WindowInfo& info = makeFor({1280, 720});
    EXPECT_EQ(info.getShowSize(), eng::Size());
    info.setShowSize({300, 200});
    EXPECT_EQ(info.getShowSize(), eng::Size(300, 200));
    // Instance() must return the object made by makeFor(), not create another.
    EXPECT_EQ(WindowInfo::Instance(), &info);
}

TEST_F(WindowInfoTest, MissingDesignSizeFallsBackToTheWindowAndSaysSo) {
    // Removes the design size that SetUp stored; this has to happen before makeFor() builds the
    // object. The log capture also starts first, so that the message is caught.
    ScriptDataManager::getInterface()->clear();
    LogLines log;
    WindowInfo& info = makeFor({1024, 768});
    EXPECT_EQ(info.getUseSize(), eng::Size(1024, 768));
    EXPECT_TRUE(log.contains("WindowInfo: no design size"));
    info.changWinSize(m_node.get());
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 1) << "finite scales, nothing stretched";
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 1);
}

}  // namespace
