/*
 * Builds widgets from skin descriptions, starts their scripted actions and checks the nodes after
 * a number of frames of 1/60 s. Some actions start when the widget is built, while saved ones wait
 * for a call by name. Children of an action start once it has ended, so the frame counts decide
 * which part of a chain is seen. Further tests cover the parameter forms, such as random ranges
 * and values stored in the widget, and a table of action kinds is written as skin text inside the
 * test.
 */
#include "support/WidgetFixture.h"

#include "ui/ScriptParam.h"
#include "ui/WidgetFun.h"

#include <cmath>
#include <set>

namespace {

class WidgetActionTest : public WidgetFixture {
protected:
    // The base class goes first, because loading the skin needs the manager it provides. A failed
    // load is fatal here, and GoogleTest then skips the test body instead of building from an
    // empty skin.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(loadSkin("actions.xml"));
    }

    // Without a parent the widget goes straight into the scene.
    eng::Node* build(const std::string& name, eng::Node* parent = nullptr) {
        return manager().createWidget(name, parent != nullptr ? parent : scene);
    }
};

TEST_F(WidgetActionTest, ChildrenOfAWaitStartTogetherWhenItEnds) {
    eng::Node* node = build("WaitThenTwo");
    // 60 frames are the full second of the wait, so the children have not changed anything yet.
    stepFrames(60);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    EXPECT_EQ(node->getOpacity(), 255);
    stepFrames(30);
    // Both have run the same half second.
    EXPECT_NEAR(node->getScale(), 1.5f, 0.02f);
    EXPECT_NEAR(node->getOpacity(), 127, 3);
    // 30 frames would finish the second half; the other ten are slack, and the end values must
    // hold through them.
    stepFrames(40);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(WidgetActionTest, EmptyActionStartsItsChildrenWhenTheWidgetIsBuilt) {
    eng::Node* node = build("EmptyStarts");
    // Checked before any frame has run: both children are already on the node, with no frame lost
    // to the empty parent.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    stepFrames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1);
    EXPECT_NEAR(node->getRotation(), 45, 1.5);
}

TEST_F(WidgetActionTest, SavedActionsRunOnlyOnDemand) {
    eng::Node* node = build("Saved");
    // The unchanged scale shows that building the widget did not start the saved action.
    stepFrames(5);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    manager().createActionByName(node, "Grow");
    stepFrames(3);
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_FLOAT_EQ(node->getRotation(), 45);  // the child ran after it
    // An unknown name is ignored, and the finished actions are gone by now, so nothing is running.
    manager().createActionByName(node, "NoSuchAction");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(WidgetActionTest, MoveToWithDestYAddsTheCurrentY) {
    eng::Node* node = build("MoveDestY");
    stepFrames(40);
    EXPECT_EQ(node->getPosition(), eng::Vec2(0, 150));
}

TEST_F(WidgetActionTest, BizerByWithControlXZeroUsesHalfTheEnd) {
    eng::Node* node = build("Bizer");
    stepFrames(30);
    // x(0.5) of the cubic 0, 0, 100, 200; with a control at 0 it would be 25.
    EXPECT_NEAR(node->getPositionX(), 62.5f, 0.5f);
    // One frame more than the second needs, so that rounding in the summed frame times cannot
    // leave the curve just short of its end.
    stepFrames(31);
    EXPECT_NEAR(node->getPositionX(), 200, 0.01f);
}

TEST_F(WidgetActionTest, CallActionLoopRepeatsWithoutPilingUpActions) {
    eng::Node* node = build("Looping");
    int most = 0;
    // Frames are stepped singly so that the peak number of actions is seen. If each round left an
    // action behind, the count would grow with the loop.
    for (int frame = 0; frame < 100; ++frame) {
        step(1.0f / 60);
        most = std::max(most, node->getNumberOfRunningActions());
    }
    EXPECT_LE(most, 2);
    // Each round moves 1 and takes a few frames; the loop kept going.
    EXPECT_GT(node->getPositionX(), 15);
}

// The chain from the scene down is outer (7), tagged (7), middle, node. The search goes upwards
// and must end at tagged, leaving outer in place.
TEST_F(WidgetActionTest, RemoveSelfRemovesTheNearestTaggedAncestor) {
    eng::Node* outer = addNode();
    outer->setTag(7);
    eng::Node* tagged = addNode(outer);
    tagged->setTag(7);
    tagged->retain();  // to look at it once removed
    eng::Node* middle = addNode(tagged);
    eng::Node* node = build("Remover", middle);
    WidgetFun::CallAction(node, "Go");
    stepFrames(3);
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(outer->getParent(), scene);
    // Balances the retain() above; from here on tagged may be gone and must not be used.
    tagged->release();

    // A node tagged 7 itself is the one removed.
    eng::Node* self = build("Remover", outer);
    self->setTag(7);
    WidgetFun::CallAction(self, "Go");
    stepFrames(3);
    // The result is read from outer because nothing retains self, which may no longer exist after
    // its removal.
    EXPECT_EQ(outer->getChildrenCount(), 0);
    EXPECT_EQ(outer->getParent(), scene);
}

// Records the arguments of each callback. The two lists grow together, so the same index in both
// belongs to one call.
struct ScriptTarget : eng::Ref {
    void onCall(eng::Ref* sender, WidgetUserInfo* info) {
        senders.push_back(sender);
        infos.push_back(info);
    }
    std::vector<eng::Ref*> senders;
    std::vector<WidgetUserInfo*> infos;
};

TEST_F(WidgetActionTest, CallButtonPassesANullRecord) {
    ScriptTarget target;
    // The handler is registered under the name the skin's action calls, before that action runs.
    manager().addButtonCB("Button_Script", &target, &ScriptTarget::onCall);
    eng::Node* node = build("Caller");
    WidgetFun::CallAction(node, "Call");
    stepFrames(2);
    ASSERT_EQ(target.infos.size(), 1u);
    // A call from a script has no button record to hand over, so a handler used this way must
    // accept a null info. The sender is still the widget that ran the action.
    EXPECT_EQ(target.infos[0], nullptr);
    EXPECT_EQ(target.senders[0], node);
}

TEST_F(WidgetActionTest, CallActionRunsAnotherWidgetsAction) {
    eng::Node* node = build("Caller");
    WidgetFun::CallAction(node, "Poke");
    stepFrames(4);
    // The action is started on the outer widget but scales the named child, and the outer scale
    // stays at 1.
    EXPECT_FLOAT_EQ(WidgetFun::getChildWidget(node, "Inner")->getScale(), 3);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
}

TEST_F(WidgetActionTest, ParametersReadTheWidgetsUserValues) {
    eng::Node* node = build("Valued");
    // The two actions take their position and scale from values stored in the widget under a name,
    // not from numbers in the action itself.
    WidgetFun::CallAction(node, "Place");
    WidgetFun::CallAction(node, "Scale");
    stepFrames(2);
    EXPECT_EQ(node->getPosition(), eng::Vec2(30, 40));
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    WidgetFun::CallAction(node, "Missing");  // "Not Find" reads as 0
    stepFrames(2);
    EXPECT_FLOAT_EQ(node->getScale(), 0);
}

TEST_F(WidgetActionTest, CreateWidgetBesideOrInside) {
    eng::Node* node = build("Spawner");
    WidgetFun::CallAction(node, "Inside");
    WidgetFun::CallAction(node, "Beside");
    stepFrames(2);
    // "Inside" adds to the widget itself and "Beside" to its parent, so the scene ends up with the
    // widget at index 0 and the new one at index 1.
    EXPECT_EQ(node->getChildrenCount(), 1);
    ASSERT_EQ(scene->getChildrenCount(), 2);
    eng::Node* beside = scene->getChildren()[1];
    // (10, 0) scaled by 2 and turned 90 degrees clockwise: (0, -20).
    EXPECT_NEAR(beside->getPositionX(), 100, 0.01f);
    // The turned offset (0, -20) is added to the widget's own position of (100, 100), which gives
    // (100, 80).
    EXPECT_NEAR(beside->getPositionY(), 80, 0.01f);
}

TEST_F(WidgetActionTest, SizeToGrowsTheContentSize) {
    eng::Node* node = build("Sized");
    stepFrames(30);
    // Halfway from 10 x 10 to 20 x 30 is 15 x 20. The height grows twice as fast, so it gets twice
    // the tolerance.
    EXPECT_NEAR(node->getContentSize().width, 15, 0.2f);
    EXPECT_NEAR(node->getContentSize().height, 20, 0.4f);
    stepFrames(31);
    EXPECT_EQ(node->getContentSize(), eng::Size(20, 30));
}

TEST_F(WidgetActionTest, GravityFallsFasterEachFrame) {
    eng::Node* node = build("Falling");
    stepFrames(30);
    const float half = 100 - node->getPositionY();
    // 70 frames have run by now, yet the sum below uses 60: the action lasts one second and the
    // node stays put afterwards.
    stepFrames(40);
    const float whole = 100 - node->getPositionY();
    // v grows by g*dt per frame: the fall is g*dt^2*n(n+1)/2 after n frames.
    const float dt = 1.0f / 60;
    // 100 / 3600 * 465 is about 12.92. The smooth formula g*t^2/2 would give 12.5, which is
    // outside the tolerance, so the order of the per-frame updates matters.
    EXPECT_NEAR(half, 100 * dt * dt * 30 * 31 / 2, 0.05f);
    EXPECT_NEAR(whole, 100 * dt * dt * 60 * 61 / 2, 0.05f);
}

TEST_F(WidgetActionTest, PlaySoundPlaysTheEffect) {
    eng::Node* node = build("Sounding");
    WidgetFun::CallAction(node, "Ping");
    stepFrames(2);
    // Comparing the whole list also catches a sound that is played twice.
    EXPECT_EQ(effects, std::vector<std::string>{"ping"});
}

// The values are kept as whole tenths so that the sets compare exactly, free of float rounding.
struct RandCase {
    const char* name;
    const char* text;
    std::set<int> tenths;  // every value a draw may give, in tenths
};

class RandFloatTest : public ::testing::TestWithParam<RandCase> {};

TEST_P(RandFloatTest, DrawsInTenthsFromTheFirstNumberTowardsTheSecond) {
    const RandFloat value = utility::parseRandFloat(GetParam().text);
    std::set<int> seen;
    // With ten possible values, 2000 draws make it practically certain that each one turns up,
    // which comparing the full sets needs.
    for (int i = 0; i < 2000; ++i) {
        // Rounding is needed because a float tenth times 10 can land just below the whole number,
        // and a plain cast would then drop to the tenth before.
        seen.insert(static_cast<int>(std::lround(utility::getRandFloat(value, nullptr) * 10)));
    }
    EXPECT_EQ(seen, GetParam().tenths);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandFloatTest,
                         ::testing::Values(RandCase{"Up", "1:2", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
                                           RandCase{"Down", "2:1", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
                                           RandCase{"UnderATenth", "1:1.05", {10}},
                                           RandCase{"Fixed", "2.5", {25}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScriptParamTest, PointsAndStringsReadTheirForms) {
    // The colon parts the two ends and the space parts x from y. Both ends have y = 10, so y
    // cannot vary.
    const RandPos range = utility::parseRandPos("0 10:0.5 10");
    for (int i = 0; i < 50; ++i) {
        const eng::Vec2 p = utility::getRandPos(range, nullptr);
        // x in tenths from 0 up to 0.4, y fixed.
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 0.45f);
        EXPECT_NEAR(p.x * 10, std::round(p.x * 10), 1e-3f);
        EXPECT_FLOAT_EQ(p.y, 10);
    }
    EXPECT_EQ(utility::parseRandPos("Key:Where").key, "Where");
    EXPECT_EQ(utility::parseUserString("a.png").value, "a.png");
    EXPECT_EQ(utility::parseUserString("Key:Pic").key, "Pic");
    // A "Key:" form is looked up in a node's values. Without a node the answer is "Not Find", the
    // same text as for a missing value.
    EXPECT_EQ(utility::getUserString(utility::parseUserString("Key:Pic"), nullptr), "Not Find");
}

}  // namespace

namespace {

struct KindCase {
    const char* name;
    const char* actions;                    // inside a WidgetImagic of test/pic100x50.png at (10, 20)
    std::function<void(eng::Node*)> check;  // after two seconds
};

class ActionKindTest : public WidgetFixture, public ::testing::WithParamInterface<KindCase> {};

// The row's actions are placed after the position property in a skin made for this one test. 120
// frames are two seconds, which leaves time to spare after the longest action of one second.
TEST_P(ActionKindTest, EndsWhereTheKindSays) {
    ASSERT_TRUE(loadSkinText(std::string(R"(<Skin><WidgetImagic Name="W" TextureInfo="test/pic100x50.png">)"
                                         R"(<Property Key="Pos" Value="10 20"/>)") +
                             GetParam().actions + "</WidgetImagic></Skin>"));
    eng::Node* node = manager().createWidget("W", scene);
    stepFrames(120);
    GetParam().check(node);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionKindTest,
    ::testing::Values(
        KindCase{"SetPos", R"(<SetPos Pos="5 6"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(5, 6)); }},
        KindCase{"Visible", R"(<Visible Visible="false"/>)",
                 [](eng::Node* n) { EXPECT_FALSE(n->isVisible()); }},
        KindCase{"StopAllActionEndsTheSiblings",
                 R"(<MoveBy Time="1" Pos="100 0"/><WaiteTime Time="0.5"><StopAllAction/></WaiteTime>)",
                 [](eng::Node* n) {
                     // The stop starts the frame after the wait ends: 31 frames of the move.
                     EXPECT_NEAR(n->getPositionX(), 10 + 100 * 31.0f / 60, 0.01f);
                 }},
        KindCase{"SplineToEndsOnItsLastPoint",
                 R"(<SplineTo Time="1" Tension="0" Pos0="10 20" Pos1="50 50" Pos2="90 0"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(90, 0)); }},
        KindCase{"BizerTo", R"(<BizerTo Time="1" Pos1="50 100" DestPos="200 30"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(200, 30)); }},
        KindCase{"MoveBy", R"(<MoveBy Time="1" Pos="5 5"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(15, 25)); }},
        KindCase{"MoveToBySpdTakesDistanceOverSpeed", R"(<MoveToBySpd MoveSpd="100" Pos="10 120"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(10, 120)); }},
        KindCase{"ScaleXToKeepsY", R"(<SetScale Scale="2"><ScaleXTo Time="0.5" ScaleX="3"/></SetScale>)",
                 [](eng::Node* n) {
                     EXPECT_FLOAT_EQ(n->getScaleX(), 3);
                     // The Y scale of 2 set by the parent action must survive the change in X.
                     EXPECT_FLOAT_EQ(n->getScaleY(), 2);
                 }},
        KindCase{"ScaleYTo", R"(<ScaleYTo Time="0.5" ScaleY="4"/>)",
                 [](eng::Node* n) {
                     EXPECT_FLOAT_EQ(n->getScaleX(), 1);
                     EXPECT_FLOAT_EQ(n->getScaleY(), 4);
                 }},
        KindCase{"SetSize", R"(<SetSize Size="30 40"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(30, 40)); }},
        KindCase{"SetAple", R"(<SetAple Aple="0.5"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getOpacity(), 127); }},
        KindCase{"SetRotaThenRotaTo", R"(<SetRota Rota="10"><RotaTo Time="0.5" Rota="90"/></SetRota>)",
                 [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 90); }},
        KindCase{"SetImageKeepsTheShownSize", R"(<SetImage ImageFile="test/pic200x200.png"/>)",
                 [](eng::Node* n) {
                     // The content size follows the new picture while the scale makes up for it:
                     // 200 * 0.5 = 100 and 200 * 0.25 = 50, the size shown before.
                     EXPECT_EQ(n->getContentSize(), eng::Size(200, 200));
                     EXPECT_FLOAT_EQ(n->getScaleX(), 0.5f);
                     EXPECT_FLOAT_EQ(n->getScaleY(), 0.25f);
                 }},
        KindCase{"SetOderReordersInTheParent", R"(<SetOder Oder="4"/>)",
                 [](eng::Node* n) { EXPECT_EQ(n->getLocalZOrder(), 4); }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
