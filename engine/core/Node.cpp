/*
 * Builds and runs a tree of reference-counted nodes. Adding a child retains it, links it to its
 * parent, gives it inherited opacity and colour, and starts it if the tree is running; detaching
 * undoes this and leaves the last release to the autorelease pool. Sort order and local transforms
 * are computed lazily behind dirty flags, while displayed opacity and colour are pushed down at
 * once. Drawing walks the tree, multiplying transforms from parent to child. Actions and timed
 * callbacks live in managers reached through the Director, keyed by the node and paused or resumed
 * as it leaves or enters the running scene.
 */
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

// One counter serves all nodes, which is enough because arrivals are compared only between
// siblings. A node that is removed and added again gets a new, higher number and so moves above
// its equals.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// The product is computed as int, so 255 * 255 does not overflow, and the division truncates: 128
// by 128 gives 16384 / 255 = 64. Scaling by 255 returns the value unchanged, which is why 255
// means "nothing inherited" below.
uint8_t scaleChannel(uint8_t value, uint8_t by) {
    return static_cast<uint8_t>(value * by / 255);
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    return finishCreate(node, node->init());
}

// The managers hold entries keyed by this pointer, and the update callback captures it, so they
// must be cleared before the memory goes away.
Node::~Node() {
    Director& director = Director::instance();
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeListenersForNode(this);
    for (Node* child : m_children) {
        // A child that someone else still retains outlives this node; without the reset it would
        // keep a dangling parent pointer.
        child->m_parent = nullptr;
        child->release();
    }
    if (m_userObject != nullptr) {
        m_userObject->release();
    }
}

bool Node::init() {
    return true;
}

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) {
    insertChild(child, child != nullptr ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child != nullptr) {
        // Set before the insertion, so that the child's onEnter() already sees its tag.
        child->setTag(tag);
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, std::string_view name) {
    if (child != nullptr) {
        child->setName(name);
    }
    insertChild(child, localZOrder);
}

// Shared end of the addChild() overloads. Null, a child that already has a parent, and a child
// that would close a loop are refused before the tree changes.
void Node::insertChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        return;
    }
    if (child->m_parent != nullptr) {
        log("Node::addChild: the node already has a parent; remove it first");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A loop would make
    // the upward walks, such as getNodeToWorldTransform(), run forever.
    for (const Node* up = this; up != nullptr; up = up->m_parent) {
        if (up == child) {
            log("Node::addChild: a node cannot become its own descendant");
            return;
        }
    }
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_arrival = nextArrival();
    // The new child has the highest arrival, so appending keeps a sorted list sorted unless its
    // z-order is below the last one's. After z-orders 0 and 5, adding 5 needs no sort, but adding
    // 3 does. The flag is not cleared here, as an earlier change may still be waiting.
    if (!m_children.empty() && localZOrder < m_children.back()->m_localZOrder) {
        m_childrenOrderDirty = true;
    }
    m_children.push_back(child);
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B{});
    if (m_running) {
        // Comes last, so that onEnter() finds the parent link, order and displayed colour in
        // place.
        child->onEnter();
    }
}

// Returns the live list, not a copy: adding, removing or sorting children while a caller iterates
// over it can invalidate the iteration.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return m_children;
}

void Node::sortAllChildren() const {
    if (!m_childrenOrderDirty) {
        return;
    }
    // std::sort works in place; (z-order, arrival) is a total order, so no stable sort is needed.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                    : a->m_arrival < b->m_arrival;
    });
    m_childrenOrderDirty = false;
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry this value, so searching for it would return an arbitrary untagged
    // child.
    if (tag == kInvalidTag) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or another node's child is simply not found, and the call does nothing.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        detachChild(static_cast<size_t>(it - m_children.begin()), cleanup);
    }
}

// Takes the child through exit, optional cleanup and unlinking, in that order, so the callbacks
// still see the parent. The list may change during them, so `index` is used only once, at the top,
// and the child is looked up again before erasing.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = m_children[index];
    if (child->m_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit and cleanup callbacks may have removed it already.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return;
    }
    m_children.erase(it);
    child->m_parent = nullptr;
    // With the neutral value the child shows its own opacity again, no longer dimmed by the former
    // parent.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B{});
    // Released at the end of the frame: the child may be running the code that removed it.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // Size is read afresh on each pass because exit callbacks may add or remove children. Working
    // from the back avoids shifting the rest. This goes straight to detachChild(), so an override
    // of removeChild() is not called.
    while (!m_children.empty()) {
        detachChild(m_children.size() - 1, cleanup);
    }
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent != nullptr) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child == nullptr || child->m_parent != this) {
        return;
    }
    child->setLocalZOrder(localZOrder);
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder == m_localZOrder) {
        return;
    }
    // The arrival number stays as it was: a node raised from z-order 0 to 1 and set back to 0
    // returns to its old place among its equals.
    m_localZOrder = localZOrder;
    if (m_parent != nullptr) {
        m_parent->m_childrenOrderDirty = true;
    }
}

// ---------------------------------------------------------------- identity and geometry

void Node::setUserObject(Ref* object) {
    if (object == m_userObject) {
        return;
    }
    // The new object is retained before the old one is released, since the old one may hold the
    // last other reference to it.
    if (object != nullptr) {
        object->retain();
    }
    if (m_userObject != nullptr) {
        m_userObject->release();
    }
    m_userObject = object;
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node != nullptr; node = node->m_parent) {
        if (!node->m_visible) {
            return false;
        }
    }
    return true;
}

void Node::setPosition(Vec2 position) {
    m_position = position;
    m_transformDirty = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

// An anchor of (0.5, 0.5) on a 100 by 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(Size size) {
    m_contentSize = size;
    // The anchor is a fraction of the size, so a new size moves the translation part of the
    // transform.
    m_transformDirty = true;
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

// ---------------------------------------------------------------- colour

uint8_t Node::parentDisplayedOpacity() const {
    return m_parent != nullptr && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255;
}

Color3B Node::parentDisplayedColor() const {
    return m_parent != nullptr && m_parent->m_cascadeColor ? m_parent->m_displayedColor : Color3B{};
}

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

// Recomputes from the node's own opacity, not from the last displayed one, so repeated calls do
// not accumulate. Opacity 128 under a parent value of 128 displays 64, and cascading children then
// receive 64. Without cascading the walk stops here, as the children do not depend on this node.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_displayedOpacity = scaleChannel(m_opacity, parentOpacity);
    if (m_cascadeOpacity) {
        for (Node* child : m_children) {
            child->updateDisplayedOpacity(m_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == m_cascadeOpacity) {
        return;
    }
    m_cascadeOpacity = enabled;
    for (Node* child : m_children) {
        // Switching the cascade off hands the children 255, which brings back their own opacity;
        // updateDisplayedOpacity() alone would no longer reach them.
        child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
    }
}

void Node::setColor(Color3B color) {
    m_color = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    m_displayedColor = {scaleChannel(m_color.r, parentColor.r), scaleChannel(m_color.g, parentColor.g),
                        scaleChannel(m_color.b, parentColor.b)};
    if (m_cascadeColor) {
        for (Node* child : m_children) {
            child->updateDisplayedColor(m_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == m_cascadeColor) {
        return;
    }
    m_cascadeColor = enabled;
    for (Node* child : m_children) {
        child->updateDisplayedColor(enabled ? m_displayedColor : Color3B{});
    }
}

// ---------------------------------------------------------------- transforms

Affine Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // Clockwise on screen with y up: (1, 0) turns towards (0, -1).
        double radians = static_cast<double>(m_rotation) * std::numbers::pi / 180.0;
        float cosine = static_cast<float>(std::cos(radians));
        float sine = static_cast<float>(std::sin(radians));
        Affine t;
        t.a = m_scaleX * cosine;
        t.b = -m_scaleX * sine;
        t.c = m_scaleY * sine;
        t.d = m_scaleY * cosine;
        Vec2 anchor = getAnchorPointInPoints();
        // The translation is chosen so that the anchor lands on the position. With rotation 90,
        // scale 1, anchor (50, 20) and position (200, 100), a = 0, b = -1, c = 1 and d = 0, so tx
        // = 200 - 20 = 180 and ty = 100 + 50 = 150; the anchor maps to (20 + 180, -50 + 150) =
        // (200, 100).
        t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

Affine Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

Affine Node::getNodeToWorldTransform() const {
    Affine world = getNodeToParentTransform();
    for (const Node* up = m_parent; up != nullptr; up = up->m_parent) {
        // The ancestor goes on the left, so the node's own transform applies first and the root's
        // last.
        world = up->getNodeToParentTransform() * world;
    }
    return world;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// All four corners are needed, since after a rotation any of them can be the extreme. A 100 by 40
// node turned by 90 degrees about its origin spans x from 0 to 40 and y from -100 to 0.
Rect Node::getContentBounds(const Affine& nodeToSpace) const {
    const Vec2 corners[] = {nodeToSpace.apply({0, 0}), nodeToSpace.apply({m_contentSize.width, 0}),
                            nodeToSpace.apply({0, m_contentSize.height}),
                            nodeToSpace.apply({m_contentSize.width, m_contentSize.height})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (Vec2 corner : corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low, Size(high.x - low.x, high.y - low.y)};
}

bool Node::hitTest(Vec2 worldPoint) const {
    // Testing in node space stays exact for a rotated node, where the world bounding box would
    // also take in points outside the rectangle.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2(), m_contentSize).contains(local);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (!m_visible) {
        return;
    }
    Affine world = parentToWorld * getNodeToParentTransform();
    // The split below relies on sorted children: one index runs through the negative z-orders, and
    // the second loop carries on from there. With -1, 0 and 2 the order is -1, this node, 0, 2.
    sortAllChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) {
        m_children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_children.size(); ++i) {
        m_children[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer&, const Affine&) {}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    if (m_running) {
        return;
    }
    // Must precede resume(), which does nothing to the managers while the node is not running. It
    // also lets a child added during the walk enter through insertChild(); the check below then
    // keeps it from entering twice.
    m_running = true;
    if (!m_paused) {
        resume();
    }
    forEachChild([](Node* child) {
        if (!child->m_running) {
            child->onEnter();
        }
    });
}

void Node::onExit() {
    if (!m_running) {
        return;
    }
    // Children leave first, while this node still counts as running. m_paused is left alone, so a
    // node paused by pause() stays paused when it enters again.
    forEachChild([](Node* child) {
        if (child->m_running) {
            child->onExit();
        }
    });
    m_running = false;
    Director& director = Director::instance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild([](Node* child) { child->cleanup(); });
}

void Node::forEachChild(const std::function<void(Node*)>& function) {
    // A snapshot: the function may add or remove children (its own node too),
    // and each one it visits stays alive until the walk is over.
    std::vector<Node*> children = m_children;
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // A child that an earlier call removed or moved to another parent is skipped, though the
        // snapshot still holds it.
        if (child->m_parent == this) {
            function(child);
        }
    }
    for (Node* child : children) {
        child->release();
    }
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    // Started outside the running scene or while paused, the action is added as paused and waits
    // for resume(), which onEnter() calls unless pause() was used.
    Director::instance().getActionManager().addAction(action, this, !isActive());
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action != nullptr && action->getTarget() == this) {
        Director::instance().getActionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::instance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getActionByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().getNumberOfRunningActions(this);
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdate(int priority) {
    // The callback captures a bare pointer; the destructor's unscheduling keeps it from outliving
    // the node. It calls the virtual update(), so a subclass override runs.
    Director::instance().getScheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !isActive());
}

void Node::unscheduleUpdate() {
    Director::instance().getScheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(Scheduler::Callback callback, std::string key, float interval, unsigned repeat,
                    float delay) {
    Director::instance().getScheduler().schedule(this, std::move(key), std::move(callback), interval, repeat,
                                                 delay, !isActive());
}

void Node::scheduleOnce(Scheduler::Callback callback, std::string key, float delay) {
    Director::instance().getScheduler().scheduleOnce(this, std::move(key), std::move(callback), delay,
                                                     !isActive());
}

void Node::unschedule(std::string_view key) {
    Director::instance().getScheduler().unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::instance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::instance().getScheduler().unscheduleAllForTarget(this);
}

// Affects this node alone, not its children. The flag is kept even outside the running scene,
// where it stops onEnter() from resuming.
void Node::pause() {
    m_paused = true;
    Director& director = Director::instance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
}

void Node::resume() {
    m_paused = false;
    // Outside the running scene only the flag is cleared; onEnter() does the rest later.
    if (!m_running) {
        return;
    }
    Director& director = Director::instance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
}

}  // namespace eng
