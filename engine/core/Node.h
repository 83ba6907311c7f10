#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An element of the scene graph. A node owns its children (retained) and
// keeps them ordered by local z-order, then by arrival: among children of
// equal z-order the one added later draws on top, and re-ordering keeps the
// arrival order among equals. Its transform maps its own space, whose origin
// is the bottom-left corner of its content rectangle, to its parent's space:
// the anchor point (a fraction of the content size) lands on the position,
// and the node is scaled, then rotated clockwise by `rotation` degrees about
// it. Opacity and colour cascade to children where the node enables it.
//
// Lifetime: create() returns an autoreleased node; a removed child is
// released at the end of the frame, never during the step, so a node may
// remove itself from inside its own action, callback or touch handler.
// Actions and scheduled callbacks run while the node is part of the running
// scene and pause while it is not; they are removed when it is destroyed or
// cleaned up (removal with cleanup, the default).
namespace eng {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // Second creation step; create() releases the node and returns null when it fails.
    virtual bool init();

    // --- children
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string_view name);
    // Children in drawing order (back to front).
    const std::vector<Node*>& getChildren() const;
    int getChildrenCount() const { return static_cast<int>(m_children.size()); }
    // The first child in drawing order with that tag or name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    Node* getParent() const { return m_parent; }

    // Cleanup stops the child's actions and scheduled callbacks (and its descendants').
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return m_localZOrder; }
    // Puts the children in drawing order when an addition or re-order changed it.
    void sortAllChildren() const;

    // --- identity
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(std::string_view name) { m_name = name; }
    // Retained; the widget layer keeps its record of the node here.
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* object);

    // --- geometry
    // The overloaded setters (position, scale) are not virtual, so that no
    // subclass hides one form by overriding the other.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Whether this node and all its ancestors are visible.
    bool isVisibleInTree() const;

    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(Size size);
    Size getContentSize() const { return m_contentSize; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, m_scaleY); }
    void setScaleY(float scaleY) { setScale(m_scaleX, scaleY); }
    // The X scale; use getScaleY() for the other axis.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    // --- colour
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // The opacity after cascading from the ancestors that cascade theirs.
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    virtual void setColor(Color3B color);
    Color3B getColor() const { return m_color; }
    Color3B getDisplayedColor() const { return m_displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // --- transforms
    Affine getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with the node-space origin at the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The axis-aligned bounds of the content rectangle mapped through `nodeToSpace`.
    Rect getContentBounds(const Affine& nodeToSpace) const;
    // The same in the parent's space and in world space.
    Rect getBoundingBox() const { return getContentBounds(getNodeToParentTransform()); }
    Rect getWorldBoundingBox() const { return getContentBounds(getNodeToWorldTransform()); }
    // Whether the world point lies inside the content rectangle.
    bool hitTest(Vec2 worldPoint) const;

    // --- drawing
    // Skips invisible nodes; draws children with negative z-order, then the
    // node itself, then the other children.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld);
    virtual void draw(Renderer& renderer, const Affine& world);

    // --- life cycle
    // Called when the node joins (leaves) the running scene; overrides call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops the actions and scheduled callbacks of this node and its descendants.
    virtual void cleanup();

    // --- actions
    // Starts `action` (retained by the action manager) and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- scheduling
    // Calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Keyed callbacks of this node (see Scheduler for the timing).
    void schedule(Scheduler::Callback callback, std::string key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(Scheduler::Callback callback, std::string key, float delay);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    // Removes the keyed callbacks and the per-frame update.
    void unscheduleAllCallbacks();
    // Pauses (resumes) this node's actions and scheduled callbacks.
    void pause();
    void resume();

protected:
    Node() = default;

    // Called with the displayed value of the parent when it changes; the
    // node recomputes its own and passes it on when it cascades.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);

private:
    bool isActive() const { return m_running && !m_paused; }
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    // Calls `function` on each current child that is still a child when reached.
    void forEachChild(const std::function<void(Node*)>& function);
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    Node* m_parent = nullptr;  // not owned
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenOrderDirty = false;
    int m_localZOrder = 0;
    uint64_t m_arrival = 0;  // order of arrival under the current parent

    int m_tag = kInvalidTag;
    std::string m_name;
    Ref* m_userObject = nullptr;

    bool m_visible = true;
    bool m_running = false;
    bool m_paused = false;  // by pause(), apart from leaving the scene
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;

    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    Color3B m_displayedColor;
    bool m_cascadeColor = false;

    mutable Affine m_transform;
    mutable bool m_transformDirty = true;
};

}  // namespace eng
