/*
 * Drives the node tree through a running scene and compares what it does with hand-computed
 * results: drawing order, lookup, transforms, hit tests, bounding boxes, cascading opacity and
 * colour, and the moments at which nodes enter, exit and are freed. Probe nodes append to a vector
 * owned by the test, so the order of visits or callbacks can be compared as a list of strings.
 * Order, transforms and hits are tabulated as parameter rows; the rest are single scenarios on the
 * same fixture. Ownership tests step a frame first, because a newly created node is also
 * referenced by the autorelease pool until the frame ends.
 */
#include "engine/core/Node.h"

#include "engine/core/Renderer.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Affine;
using eng::Node;
using eng::Vec2;

// Records the order in which nodes draw.
class DrawLog : public Node {
public:
    // The result of init() goes to finishCreate, which yields the pool-owned node or null, so the
    // caller has nothing to release unless it retains.
    static DrawLog* create(std::string label, std::vector<std::string>* log) {
        auto* node = new DrawLog(std::move(label), log);
        return eng::finishCreate(node, node->init());
    }
    // Overrides the drawing hook alone, so the order in the log comes from Node's own visit(). The
    // transform handed in is kept so a test can compare it with the one computed from the tree.
    void draw(eng::Renderer&, const Affine& world) override {
        m_log->push_back(getName());
        lastWorld = world;
    }
    Affine lastWorld;

private:
    // The log is borrowed: the vector has to exist whenever the node is drawn.
    DrawLog(std::string label, std::vector<std::string>* log) : m_log(log) { setName(label); }
    std::vector<std::string>* m_log;
};

// Swallows all drawing, because visit() needs a renderer while the probes report through their log
// instead.
class NullRenderer : public eng::Renderer {
public:
    void drawTriangles(const eng::Texture*, const eng::Vertex*, int, const int*, int,
                       eng::BlendMode) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Size surfaceSize() const override { return {1280, 720}; }
};

std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (const Node* node : nodes) {
        out.push_back(node->getName());
    }
    return out;
}

// ---------------------------------------------------------------- order

struct OrderCase {
    const char* name;
    std::vector<int> addedZ;                    // child i is named "c<i>"
    std::vector<std::pair<int, int>> reorders;  // (child index, new z)
    // Includes "parent" itself, since children with a negative z come before it.
    std::vector<std::string> drawingOrder;
};

class ChildOrderTest : public CoreFixture, public ::testing::WithParamInterface<OrderCase> {};

// Negative z draws before the parent, the rest after it, and equal z falls back to arrival. With z
// values 1, -1, 0, -2 the order is c3 (-2), c1 (-1), parent, c2 (0), c0 (1).
TEST_P(ChildOrderTest, ChildrenDrawByZOrderThenArrival) {
    const OrderCase& c = GetParam();
    std::vector<std::string> drawn;
    Node* parent = DrawLog::create("parent", &drawn);
    scene->addChild(parent);
    std::vector<Node*> children;
    for (size_t i = 0; i < c.addedZ.size(); ++i) {
        children.push_back(DrawLog::create("c" + std::to_string(i), &drawn));
        parent->addChild(children.back(), c.addedZ[i]);
    }
    // Applied one after another, so a row can move the same child twice.
    for (auto [index, z] : c.reorders) {
        parent->reorderChild(children[static_cast<size_t>(index)], z);
    }
    NullRenderer renderer;
    parent->visit(renderer, Affine::identity());
    EXPECT_EQ(drawn, c.drawingOrder);

    std::vector<std::string> listed = names(parent->getChildren());
    // The parent draws itself but is not one of its own children, so its entry has to go before
    // the two lists can match.
    std::erase(drawn, "parent");
    EXPECT_EQ(listed, drawn) << "getChildren() lists the drawing order";
}

// The last two rows pin down that reordering does not renew a child's arrival. Moving c0 to z 1
// and back to 0 puts it first again, and raising c1 from 0 to 1 places it between c0 and c2, not
// after them.
INSTANTIATE_TEST_SUITE_P(
    Order, ChildOrderTest,
    ::testing::Values(
        OrderCase{"EqualZKeepsArrival", {0, 0, 0}, {}, {"parent", "c0", "c1", "c2"}},
        OrderCase{"LowerZFirst", {2, 1, 0}, {}, {"parent", "c2", "c1", "c0"}},
        OrderCase{"NegativeZBeforeParent", {1, -1, 0, -2}, {}, {"c3", "c1", "parent", "c2", "c0"}},
        OrderCase{"LaterArrivalOnTopAmongEquals", {1, 0, 1, 0}, {}, {"parent", "c1", "c3", "c0", "c2"}},
        OrderCase{"ReorderToFront", {0, 0, 0}, {{0, 5}}, {"parent", "c1", "c2", "c0"}},
        OrderCase{"ReorderBehindParent", {0, 0, 0}, {{2, -1}}, {"c2", "parent", "c0", "c1"}},
        OrderCase{
            "ReorderKeepsArrivalAmongEquals", {0, 0, 0}, {{0, 1}, {0, 0}}, {"parent", "c0", "c1", "c2"}},
        OrderCase{"ReorderIntoEqualsByArrival", {1, 0, 1}, {{1, 1}}, {"parent", "c0", "c1", "c2"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Only a is hidden. b keeps its own visible flag, yet it is skipped and isVisibleInTree() is
// false, because that answer depends on the ancestors too.
TEST_F(CoreFixture, InvisibleNodesAndTheirChildrenAreNotDrawn) {
    std::vector<std::string> drawn;
    Node* a = DrawLog::create("a", &drawn);
    Node* b = DrawLog::create("b", &drawn);
    Node* c = DrawLog::create("c", &drawn);
    scene->addChild(a);
    a->addChild(b);
    scene->addChild(c);
    a->setVisible(false);
    NullRenderer renderer;
    scene->visit(renderer, Affine::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"c"}));
    EXPECT_FALSE(b->isVisibleInTree());
    EXPECT_TRUE(c->isVisibleInTree());
}

// Both nodes carry tag 7, so the drawing order decides: back at z 1 wins over front at z 2.
// Raising back to z 3 makes front the first match.
TEST_F(CoreFixture, LookupByTagAndNameFindsTheFirstInDrawingOrder) {
    Node* back = addNode(scene, 1);
    Node* front = addNode(scene, 2);
    front->setTag(7);
    back->setTag(7);
    back->setName("panel");
    EXPECT_EQ(scene->getChildByTag(7), back);
    EXPECT_EQ(scene->getChildByName("panel"), back);
    scene->reorderChild(back, 3);
    EXPECT_EQ(scene->getChildByTag(7), front);
    EXPECT_EQ(scene->getChildByTag(8), nullptr);
    // An empty name matches nothing, although front was never given a name here.
    EXPECT_EQ(scene->getChildByName(""), nullptr);
}

// A refused addChild leaves both sides as they were: b stays under a, and a stays under the scene
// with b still childless. Moving a node therefore takes a removal first.
TEST_F(CoreFixture, AddingANodeThatHasAParentOrIsAnAncestorIsRefused) {
    Node* a = addNode();
    Node* b = addNode(a);
    scene->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    b->addChild(a);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(b->getChildrenCount(), 0);
}

// ---------------------------------------------------------------- transforms

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    eng::Size size;
    float scaleX;
    float scaleY;
    float rotation;
    // Measured from the corner of the content, not from the anchor.
    Vec2 local;
    Vec2 world;
};

class TransformTest : public CoreFixture, public ::testing::WithParamInterface<TransformCase> {};

// The mapping subtracts the anchor point, scales, turns clockwise for positive degrees, then adds
// the position. In QuarterTurnAboutCentre, (40, 20) less the anchor (20, 10) is (20, 10); the turn
// (x, y) -> (y, -x) gives (10, -20); adding (100, 50) gives (110, 30).
TEST_P(TransformTest, MapsNodeSpaceToWorldAndBack) {
    const TransformCase& c = GetParam();
    Node* node = addNode();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);

    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    // Starts from the expected world point rather than the computed one, so an error in the
    // forward mapping cannot cancel out in the inverse.
    Vec2 back = node->convertToNodeSpace(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// ScaleThenRotate fixes the order of the two steps: (5, 1) scaled by (2, 1) is (10, 1), and the
// quarter turn makes it (1, -10). Turning first would give (2, -5).
INSTANTIATE_TEST_SUITE_P(
    Transforms, TransformTest,
    ::testing::Values(
        TransformCase{"Translation", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        TransformCase{
            "AnchorLandsOnPosition", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {20, 10}, {100, 50}},
        TransformCase{
            "NonUniformScaleAboutAnchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {40, 20}, {140, 80}},
        TransformCase{"ClockwiseQuarterTurn", {100, 50}, {0, 0}, {40, 20}, 1, 1, 90, {10, 0}, {100, 40}},
        TransformCase{
            "QuarterTurnAboutCentre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {40, 20}, {110, 30}},
        TransformCase{"CounterClockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, -90, {10, 0}, {0, 10}},
        TransformCase{"ScaleThenRotate", {0, 0}, {0, 0}, {10, 10}, 2, 1, 90, {5, 1}, {1, -10}},
        TransformCase{"MirroredByNegativeScale", {50, 0}, {0, 0}, {10, 10}, -1, 1, 0, {10, 2}, {40, 2}}),
    [](const auto& row) { return std::string(row.param.name); });

// A point passes through the child's transform first and the parent's second. The child turns (1,
// 0) into (0, 1) and shifts it to (10, 1); the parent then maps that to (200 + 2, 100 - 20) =
// (202, 80).
TEST_F(CoreFixture, WorldTransformComposesTheAncestors) {
    Node* parent = addNode();
    parent->setPosition(200, 100);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = addNode(parent);
    child->setPosition(10, 0);
    child->setRotation(-90);

    // Parent: (x, y) -> (200 + 2y, 100 - 2x); the child cancels the turn.
    Vec2 world = child->convertToWorldSpace({1, 0});
    EXPECT_NEAR(world.x, 202, 1e-3);
    EXPECT_NEAR(world.y, 80, 1e-3);

    // Checks that the transform accumulated while visiting agrees with the one computed by walking
    // up from the node, as drawing and hit testing would otherwise drift apart.
    std::vector<std::string> drawn;
    auto* probe = DrawLog::create("probe", &drawn);
    child->addChild(probe);
    NullRenderer renderer;
    scene->visit(renderer, Affine::identity());
    Affine expected = probe->getNodeToWorldTransform();
    EXPECT_NEAR(probe->lastWorld.a, expected.a, 1e-5);
    EXPECT_NEAR(probe->lastWorld.c, expected.c, 1e-5);
    // The translation is near 200, where neighbouring floats lie about 1.5e-5 apart, so it needs a
    // wider tolerance than the matrix factors.
    EXPECT_NEAR(probe->lastWorld.tx, expected.tx, 1e-3);
    EXPECT_NEAR(probe->lastWorld.ty, expected.ty, 1e-3);
}

struct HitCase {
    const char* name;
    Vec2 world;
    bool hit;
};

// A 100 x 20 bar centred on (300, 200), scaled by 2 along its length and
// turned a quarter clockwise: it covers x 290..310, y 100..300 on screen.
class HitTest : public CoreFixture, public ::testing::WithParamInterface<HitCase> {};

// The world point has to be taken back into the bar's own space before it is compared with the 100
// x 20 content. A test against an unturned rectangle would fail on the rows near the ends.
TEST_P(HitTest, FollowsRotationAndScale) {
    Node* bar = addNode();
    bar->setContentSize({100, 20});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(300, 200);
    bar->setScale(2, 1);
    bar->setRotation(90);
    EXPECT_EQ(bar->hitTest(GetParam().world), GetParam().hit);
}

// Unturned, the bar would cover x 200..400 and y 190..210, so (380, 200) would be a hit; the turn
// makes it a miss. The other misses lie 5 units outside, at y 305 against 300 and x 315 against
// 310.
INSTANTIATE_TEST_SUITE_P(Hits, HitTest,
                         ::testing::Values(HitCase{"Centre", {300, 200}, true},
                                           HitCase{"NearTop", {305, 295}, true},
                                           HitCase{"NearBottom", {295, 105}, true},
                                           HitCase{"AboveTheEnd", {300, 305}, false},
                                           HitCase{"WhereItWouldLieUnturned", {380, 200}, false},
                                           HitCase{"BesideIt", {315, 200}, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A quarter turn swaps the extents: 100 x 20 centred on (300, 200) becomes 20 wide and 100 high,
// hence x 290..310 and y 150..250.
TEST_F(CoreFixture, BoundingBoxCoversTheTurnedContent) {
    Node* node = addNode();
    node->setContentSize({100, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(300, 200);
    node->setRotation(90);
    eng::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 290, 1e-3);
    EXPECT_NEAR(box.maxX(), 310, 1e-3);
    EXPECT_NEAR(box.minY(), 150, 1e-3);
    EXPECT_NEAR(box.maxY(), 250, 1e-3);

    Node* child = addNode(node);
    child->setContentSize({10, 10});
    child->setPosition(0, 0);
    eng::Rect world = child->getWorldBoundingBox();
    // The child's corner (0, 0) sits on the parent's bottom-left, turned to (290, 250).
    EXPECT_NEAR(world.minX(), 290, 1e-3);
    // The child's opposite corner (10, 10) is (-40, 0) from the parent's anchor, which turns to
    // (0, 40) and lands on (300, 240). The box must be built from the turned corners, as the
    // child's origin ends up at its top.
    EXPECT_NEAR(world.maxX(), 300, 1e-3);
    EXPECT_NEAR(world.minY(), 240, 1e-3);
    EXPECT_NEAR(world.maxY(), 250, 1e-3);
}

// ---------------------------------------------------------------- colour

TEST_F(CoreFixture, OpacityCascadesOnlyWhereEnabled) {
    // Three levels are needed to show that each node's switch governs only the step to its own
    // children.
    Node* parent = addNode();
    Node* child = addNode(parent);
    Node* grandchild = addNode(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "no cascading by default";

    // Switching the cascade on takes effect at once on existing children, without setting the
    // opacity again.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";

    // The child's own 128 is multiplied by the 128 it receives: 128 * 128 / 255 is 64.25, shown as
    // 64. The grandchild, at 255 itself, takes that 64 unchanged.
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    // Zero passes through both cascading levels, while the grandchild's own value stays 255.
    // Keeping the two values apart is what lets a node recover when its ancestors change.
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    EXPECT_EQ(grandchild->getOpacity(), 255);

    Node* late = addNode(parent);
    EXPECT_EQ(late->getDisplayedOpacity(), 0) << "a child added later takes the cascade";
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 255) << "and loses it when removed";

    // Without the parent's share the child shows its own 128 again, not the 0 it last displayed.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

// Each channel is own * parent / 255: red 128 * 255 / 255 = 128, green 255 * 128 / 255 = 128, blue
// 255 * 0 / 255 = 0. The child's own colour is left as it was set.
TEST_F(CoreFixture, ColourCascadesByChannel) {
    Node* parent = addNode();
    Node* child = addNode(parent);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (eng::Color3B{128, 128, 0}));
    EXPECT_EQ(child->getColor(), (eng::Color3B{128, 255, 255}));
}

// ---------------------------------------------------------------- life cycle

class LifeLog : public Node {
public:
    static LifeLog* create(std::vector<std::string>* log, std::string label) {
        auto* node = new LifeLog(log, std::move(label));
        return eng::finishCreate(node, node->init());
    }
    // Logs before calling the base, so anything the base call sets off, such as children entering,
    // is recorded after this line.
    void onEnter() override {
        m_log->push_back("enter " + m_label);
        Node::onEnter();
    }
    void onExit() override {
        m_log->push_back("exit " + m_label);
        Node::onExit();
    }

private:
    LifeLog(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    std::vector<std::string>* m_log;
    std::string m_label;
};

// Having a parent is not enough to run: a and b stay idle until the tree they hang in joins the
// running scene. On both entering and leaving, the parent is reported before its child.
TEST_F(CoreFixture, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    Node* detached = Node::create();
    LifeLog* a = LifeLog::create(&log, "a");
    detached->addChild(a);
    a->addChild(LifeLog::create(&log, "b"));
    EXPECT_TRUE(log.empty()) << "not in the running scene yet";
    EXPECT_FALSE(a->isRunning());

    scene->addChild(detached);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_TRUE(a->isRunning());

    log.clear();
    detached->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit b"}));
    EXPECT_FALSE(a->isRunning());
}

// Leaves its parent as soon as it enters the scene.
class Runaway : public Node {
public:
    static Runaway* create() {
        auto* node = new Runaway();
        return eng::finishCreate(node, node->init());
    }
    // The base call comes first, so the node has entered properly before it leaves. The removal
    // then changes the parent's child list while the parent is still entering.
    void onEnter() override {
        Node::onEnter();
        removeFromParent();
    }

private:
    Runaway() = default;
};

// The runaway is the first child, so its removal shifts the sibling into its place. A plain walk
// by index would skip the sibling and leave it not running.
TEST_F(CoreFixture, ChildLeavingOnEnterDoesNotKeepItsSiblingsOut) {
    Node* holder = Node::create();
    holder->addChild(Runaway::create());
    Node* sibling = addNode(holder);
    scene->addChild(holder);
    EXPECT_TRUE(sibling->isRunning());
    EXPECT_EQ(holder->getChildrenCount(), 1);
    step(0.016f);
}

TEST_F(CoreFixture, RemovedChildIsReleasedAtTheEndOfTheFrame) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    scene->addChild(node);
    // Ends the frame in which the node was created, which drops the pool's reference and leaves
    // the parent holding the node.
    step(0.016f);
    node->removeFromParent();
    EXPECT_FALSE(destroyed) << "still usable until the frame ends";
    EXPECT_EQ(node->getParent(), nullptr);
    step(0.016f);
    EXPECT_TRUE(destroyed);
}

// The node changes parents within one frame and must not be lost at that frame's end.
TEST_F(CoreFixture, ReparentingInOneFrameKeepsTheNode) {
    bool& destroyed = flag();
    ProbeNode* node = ProbeNode::create(&destroyed);
    Node* first = addNode();
    Node* second = addNode();
    first->addChild(node);
    step(0.016f);
    // Holds the node across the gap between the two parents; the release below gives this
    // reference back once second holds its own.
    node->retain();
    node->removeFromParent();
    second->addChild(node);
    node->release();
    step(0.016f);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(node->getParent(), second);
}

TEST_F(CoreFixture, UserObjectIsRetainedByItsNode) {
    bool& recordGone = flag();
    bool& nodeGone = flag();
    ProbeNode* record = ProbeNode::create(&recordGone);
    ProbeNode* node = ProbeNode::create(&nodeGone);
    node->setUserObject(record);
    scene->addChild(node);
    // After this step the pool no longer holds either object, so record is alive only through
    // node.
    step(0.016f);
    EXPECT_FALSE(recordGone);
    EXPECT_EQ(node->getUserObject(), record);
    node->removeFromParent();
    // One step frees both: destroying the node gives up its reference to the record within the
    // same frame.
    step(0.016f);
    EXPECT_TRUE(nodeGone);
    EXPECT_TRUE(recordGone);
}

}  // namespace
