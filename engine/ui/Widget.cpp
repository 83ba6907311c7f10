/*
 * Turns the listener's touch calls into highlight changes and client callbacks. A finger accepted
 * in onTouchBegan sets m_tracking, and the later phases consult that flag, so a gesture ended
 * early by cancelTouch reports nothing more. Each phase is also handed to the nearest widget
 * above, whose interceptChildTouch relays it further up by default. The listener is switched on
 * only while m_touchEnabled and m_enabled both hold.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/nodes/ClipNode.h"
#include "engine/ui/UiColors.h"

namespace eng {

Widget* Widget::create() {
    auto* widget = new Widget();
    return finishCreate(widget, widget->init());
}

Widget::~Widget() {
    if (m_listener != nullptr) {
        m_listener->release();
    }
}

// ---------------------------------------------------------------- touch state

void Widget::setTouchEnabled(bool enabled) {
    m_touchEnabled = enabled;
    // Built once, on the first enabling; later calls only switch the same listener on or off, so
    // the handlers are never registered twice.
    if (enabled && m_listener == nullptr) {
        m_listener = TouchListener::create();
        // The widget's own reference, given back in the destructor; updateListener and
        // setSwallowTouches rely on the pointer until then.
        m_listener->retain();
        m_listener->setSwallowTouches(m_swallow);
        m_listener->onTouchBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
        m_listener->onTouchMoved = [this](const Touch& touch) { onTouchMoved(touch); };
        m_listener->onTouchEnded = [this](const Touch& touch) { onTouchEnded(touch); };
        m_listener->onTouchCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
        Director::instance().getEventDispatcher().addListener(m_listener, this);
    }
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallow = swallow;
    if (m_listener != nullptr) {
        m_listener->setSwallowTouches(swallow);
    }
}

// m_enabled changes before cancelTouch, so a callback told Canceled already sees isEnabled() as
// false.
void Widget::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        cancelTouch();
    }
    updateListener();
    onLookChanged();
}

void Widget::setBright(bool bright) {
    if (bright == m_bright) {
        return;
    }
    m_bright = bright;
    onLookChanged();
}

void Widget::updateListener() {
    if (m_listener != nullptr) {
        m_listener->setEnabled(m_touchEnabled && m_enabled);
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    onLookChanged();
}

const std::string& Widget::getUserString(const std::string& key) const {
    // Static because a reference is returned: it must outlive the call when the key is absent.
    static const std::string kNone;
    auto found = m_userStrings.find(key);
    return found != m_userStrings.end() ? found->second : kNone;
}

void Widget::addLayoutChild(Node* child, int localZOrder) {
    childContainer()->addChild(child, localZOrder);
}

void Widget::drawPart(Node* part, Renderer& renderer, const Affine& world, Color3B tint,
                      uint8_t opacity) const {
    if (part == nullptr) {
        return;
    }
    // The part's own colour and opacity (a tinted pressed picture, a see-through background) count too.
    Color3B own = part->getColor();
    uint8_t ownOpacity = part->getOpacity();
    part->setColor(multiply(multiply(getDisplayedColor(), tint), own));
    // Integer steps from left to right, each rounding down: displayed 200, opacity 128 and own 128
    // give 200 * 128 / 255 = 100, then 100 * 128 / 255 = 50.
    part->setOpacity(static_cast<uint8_t>(getDisplayedOpacity() * opacity / 255 * ownOpacity / 255));
    part->visit(renderer, world);
    // The mixed values served this one visit only. Left in place, they would be multiplied in
    // again at the next draw and the part would darken and fade frame by frame.
    part->setColor(own);
    part->setOpacity(ownOpacity);
}

// ---------------------------------------------------------------- hit test

bool Widget::hitsPoint(Vec2 worldPoint) const {
    if (!hitTest(worldPoint)) {
        return false;
    }
    // Starts at the parent, so this widget's own clipping plays no part. One ancestor hiding the
    // point is enough to refuse it, however far up it is.
    for (const Node* up = getParent(); up != nullptr; up = up->getParent()) {
        if (const auto* widget = dynamic_cast<const Widget*>(up)) {
            if (widget->clipsChildren() && !widget->getWorldBoundingBox().contains(worldPoint)) {
                return false;
            }
        } else if (const auto* clip = dynamic_cast<const ClipNode*>(up)) {
            if (!clip->showsPoint(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- touch phases

bool Widget::onTouchBegan(const Touch& touch) {
    if (!m_touchEnabled || !m_enabled || !isVisibleInTree() || !hitsPoint(touch.location)) {
        return false;
    }
    // Set before the report, so a Began callback that calls cancelTouch or disables the widget
    // finds a gesture to end. The finger stays claimed even then, as true is still returned.
    m_tracking = true;
    setHighlighted(true);
    reportTouch(TouchEventType::Began);
    passToScrollingAncestor(TouchPhase::Began, this, touch);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    // First the scroll view around: it may take the finger over, which cancels it here.
    passToScrollingAncestor(TouchPhase::Moved, this, touch);
    if (m_tracking) {
        // Leaving the widget drops only the highlight; tracking goes on, so sliding back lights it
        // again and a lift there is still a click.
        setHighlighted(hitsPoint(touch.location));
        reportTouch(TouchEventType::Moved);
    }
}

void Widget::onTouchEnded(const Touch& touch) {
    bool wasTracking = m_tracking;
    bool over = wasTracking && hitsPoint(touch.location);
    // Cleared before the report: a callback that calls cancelTouch or setEnabled(false) then
    // causes no second, Canceled report for the same finger.
    m_tracking = false;
    setHighlighted(false);
    if (wasTracking) {
        reportTouch(over ? TouchEventType::Ended : TouchEventType::Canceled);
    }
    // Passed on even when tracking was already lost, so an ancestor that took the finger over
    // still learns that it lifted.
    passToScrollingAncestor(TouchPhase::Ended, this, touch);
}

void Widget::onTouchCancelled(const Touch& touch) {
    bool wasTracking = m_tracking;
    m_tracking = false;
    setHighlighted(false);
    if (wasTracking) {
        reportTouch(TouchEventType::Canceled);
    }
    passToScrollingAncestor(TouchPhase::Cancelled, this, touch);
}

// Unlike onTouchCancelled, this tells no ancestor, so one that is itself taking the finger over
// does not get a Cancelled phase back from it.
void Widget::cancelTouch() {
    if (!m_tracking) {
        return;
    }
    m_tracking = false;
    setHighlighted(false);
    reportTouch(TouchEventType::Canceled);
}

void Widget::interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch) {
    passToScrollingAncestor(phase, sender, touch);
}

void Widget::passToScrollingAncestor(TouchPhase phase, Widget* sender, const Touch& touch) {
    // Plain nodes in between are skipped and the walk stops at the first widget; whether the phase
    // climbs further is up to that widget's interceptChildTouch.
    for (Node* up = getParent(); up != nullptr; up = up->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(up)) {
            widget->interceptChildTouch(phase, sender, touch);
            return;
        }
    }
}

void Widget::reportTouch(TouchEventType type) {
    // A callback may remove this widget from the scene.
    retain();
    if (m_touchCallback) {
        m_touchCallback(this, type);
    }
    if (type == TouchEventType::Ended && m_clickCallback) {
        m_clickCallback(this);
    }
    release();
}

}  // namespace eng
