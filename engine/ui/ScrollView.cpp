/*
 * Moves an inner container behind a clipped view by changing its position, which runs from
 * minPosition() (top and right ends) to 0 (bottom and left ends). Touches on the view itself reach
 * dragBy() through the onTouch methods, touches on a child through interceptChildTouch(). Both
 * paths share m_dragging, and while it is set update() leaves the container to the finger.
 * Afterwards update() brings a container that lies past an end back into range.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The share of the remaining distance a bounce covers per second of frames.
constexpr float kSpringRate = 12;

}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    return finishCreate(view, view->init());
}

ScrollView::~ScrollView() {
    if (m_inner != nullptr) {
        m_inner->release();
    }
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    m_inner = Layout::create();
    m_inner->retain();
    addChild(m_inner);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void ScrollView::setContentSize(Size size) {
    Layout::setContentSize(size);
    // m_inner is null until init() has made it; a call before that sets only the view's own size.
    // Later calls reapply the inner size so that it still covers the view.
    if (m_inner != nullptr) {
        setInnerContainerSize(m_inner->getContentSize());
    }
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    size = {std::max(size.width, view.width), std::max(size.height, view.height)};
    Vec2 position = m_inner->getPosition();
    // How far the container's top lies above the view's top. With a view 200 high and a container
    // of 500 at y = -250 this is 50; growing to 600 gives y = 200 - 600 + 50 = -350, so the same
    // content stays in sight.
    float fromTop = position.y + m_inner->getContentSize().height - view.height;
    m_inner->setContentSize(size);
    m_inner->setPosition(clamped({position.x, view.height - size.height + fromTop}));
}

void ScrollView::removeAllInnerChildren() {
    m_inner->removeAllChildren();
}

// A view of 200 over a container of 500 gives -300. The cap at 0 keeps the lower bound from
// passing the upper one, which std::clamp requires.
Vec2 ScrollView::minPosition() const {
    Size view = getContentSize();
    Size inner = m_inner->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clamped(Vec2 position) const {
    Vec2 low = minPosition();
    return {std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f)};
}

void ScrollView::jumpToTop() {
    m_inner->setPositionY(minPosition().y);
}

void ScrollView::jumpToBottom() {
    m_inner->setPositionY(0);
}

void ScrollView::jumpToLeft() {
    m_inner->setPositionX(0);
}

void ScrollView::jumpToRight() {
    m_inner->setPositionX(minPosition().x);
}

void ScrollView::dragBy(const Touch& touch) {
    // Both points are converted before subtracting, so the movement is in the view's own units
    // even when the view is scaled.
    Vec2 delta = convertToNodeSpace(touch.location) - convertToNodeSpace(touch.previousLocation);
    if (m_direction == Direction::None) {
        return;
    }
    if (m_direction == Direction::Vertical) {
        delta.x = 0;
    } else if (m_direction == Direction::Horizontal) {
        delta.y = 0;
    }
    Vec2 position = m_inner->getPosition();
    if (!m_bounce) {
        m_inner->setPosition(clamped(position + delta));
        return;
    }
    // Past an end the container follows the finger at half speed.
    Vec2 inside = clamped(position);
    // Each axis is judged by the position before this move: at y = 15, past the end at 0, a delta
    // of 10 moves the container to 20.
    if (position.x != inside.x) {
        delta.x *= 0.5f;
    }
    if (position.y != inside.y) {
        delta.y *= 0.5f;
    }
    m_inner->setPosition(position + delta);
}

bool ScrollView::onTouchBegan(const Touch& touch) {
    if (!Layout::onTouchBegan(touch)) {
        return false;
    }
    m_dragging = true;
    return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
    if (m_dragging) {
        dragBy(touch);
    }
    Layout::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(const Touch& touch) {
    m_dragging = false;
    Layout::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(const Touch& touch) {
    m_dragging = false;
    Layout::onTouchCancelled(touch);
}

void ScrollView::interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch) {
    if (!isTouchEnabled() || !isEnabled() || m_direction == Direction::None) {
        Layout::interceptChildTouch(phase, sender, touch);
        return;
    }
    switch (phase) {
        case TouchPhase::Began:
            m_childFinger = true;
            m_dragging = false;
            break;
        case TouchPhase::Moved:
            if (!m_childFinger) {
                break;
            }
            // Measured from where the touch started, in any direction: (6, 8) is exactly 10 and
            // still the child's, (6, 9) takes over. dragBy() then applies only the latest step, so
            // the container does not jump by the whole distance.
            if (!m_dragging && (touch.location - touch.startLocation).length() > kDragThreshold) {
                m_dragging = true;
                sender->cancelTouch();
            }
            if (m_dragging) {
                dragBy(touch);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            m_childFinger = false;
            m_dragging = false;
            break;
    }
}

void ScrollView::update(float dt) {
    if (m_dragging) {
        return;
    }
    Vec2 position = m_inner->getPosition();
    Vec2 target = clamped(position);
    if (target == position) {
        return;
    }
    // At 60 frames per second each frame covers 12 / 60 = 0.2 of the rest, so 50 points past an
    // end become 40, then 32. The cap at 1 keeps a frame longer than 1/12 second from
    // overshooting.
    Vec2 next = m_bounce ? position + (target - position) * std::min(1.0f, dt * kSpringRate) : target;
    // A share of the rest never quite reaches the end, so the last half point is taken in one
    // step.
    if ((target - next).length() < 0.5f) {
        next = target;
    }
    m_inner->setPosition(next);
}

}  // namespace eng
