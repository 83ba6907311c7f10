#pragma once

#include "engine/ui/Layout.h"

// A clipped window onto a larger inner container that a finger drags. The
// layout's children of a scroll view live in the inner container, whose size
// is at least the view's; a new container shows its top-left corner. A drag
// that starts on a touchable child takes the finger over from it once it has
// moved kDragThreshold points (the child hears Canceled, so the lift is no
// click). With bounce on, the container may be dragged past its ends and
// springs back frame by frame after the finger lifts; without, it stops at
// the ends. Touch and clipping are on for a new scroll view.
namespace eng {

class ScrollView : public Layout {
public:
    // The values are the layout file's and the skins' codes.
    enum class Direction { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };
    static constexpr float kDragThreshold = 10;

    static ScrollView* create();
    ~ScrollView() override;
    const char* typeName() const override { return "ScrollView"; }

    Layout* getInnerContainer() const { return m_inner; }
    Node* childContainer() override { return m_inner; }
    // Kept at least the view's size; the distance from the top edge is kept.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return m_inner->getContentSize(); }
    void setInnerContainerPosition(Vec2 position) { m_inner->setPosition(position); }
    Vec2 getInnerContainerPosition() const { return m_inner->getPosition(); }
    // Removes every child of the inner container (removeAllChildren() would
    // take the container itself away).
    void removeAllInnerChildren();

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceEnabled(bool enabled) { m_bounce = enabled; }
    bool isBounceEnabled() const { return m_bounce; }
    bool isDragging() const { return m_dragging; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    void setContentSize(Size size) override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    bool init() override;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch) override;

private:
    // The lowest and highest container positions that keep the view covered.
    Vec2 minPosition() const;
    void dragBy(const Touch& touch);
    Vec2 clamped(Vec2 position) const;

    Layout* m_inner = nullptr;  // retained; a child
    Direction m_direction = Direction::Vertical;
    bool m_bounce = false;
    bool m_dragging = false;
    bool m_childFinger = false;  // a child claimed the finger; it is ours once it moved far enough
};

}  // namespace eng
