#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchListener.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

// Base of the UI widgets: a node that can take touches and carries the
// layout file's user strings.
//
// A touch-enabled widget claims a finger that comes down inside its own
// content rectangle under its world transform, where no clipping ancestor
// hides that point, while it and its ancestors are visible and it is enabled.
// The claimed finger is then reported to the touch callback in four phases:
// Began; Moved while it moves (the widget is highlighted while the finger is
// over it); Ended when it lifts over the widget (then the click callback
// runs); Canceled when it lifts elsewhere, when the host cancels it or when a
// scroll view around the widget takes it over for a drag. A claimed finger
// is swallowed unless swallowing is switched off. The phases are numbered
// 0 to 3 in that order, as client handlers compare them.
//
// Enabled decides touches; bright decides the look (a widget that is not
// bright shows dimmed). Both are true for a new widget; touch is off.
namespace eng {

class Widget : public Node {
public:
    enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static Widget* create();
    ~Widget() override;

    // The layout file's type name ("Button", ...).
    virtual const char* typeName() const { return "Widget"; }

    // --- touch
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallow; }
    // One callback of each kind; setting one replaces the previous.
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return m_bright; }
    // Whether a claimed finger is on the widget now.
    bool isHighlighted() const { return m_highlighted; }

    // Whether the world point lies inside the content rectangle and no
    // clipping ancestor hides it there.
    virtual bool hitsPoint(Vec2 worldPoint) const;
    // Ends the claimed finger's gesture for this widget: it is reported
    // Canceled now and its lift is not a click.
    void cancelTouch();

    // --- layout support
    // Named strings from the layout file ("userData").
    void setUserString(const std::string& key, std::string value) { m_userStrings[key] = std::move(value); }
    // The value, or empty when the key is absent.
    const std::string& getUserString(const std::string& key) const;
    bool hasUserString(const std::string& key) const { return m_userStrings.count(key) != 0; }
    const std::map<std::string, std::string>& getUserStrings() const { return m_userStrings; }

    // Where the layout's children of this widget live (a scroll view's inner
    // container); lookups by tag search its direct children.
    virtual Node* childContainer() { return this; }
    // Adds a child read from a layout file.
    virtual void addLayoutChild(Node* child, int localZOrder);
    // Whether this widget clips what it draws (and hit tests of its descendants) to its rectangle.
    virtual bool clipsChildren() const { return false; }

protected:
    Widget() = default;

    // The handlers behind the touch listener; overrides call the base.
    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);
    // A finger claimed by the descendant `sender`; the default passes it up
    // (scroll views take drags over).
    virtual void interceptChildTouch(TouchPhase phase, Widget* sender, const Touch& touch);
    // Hands a finger of `sender` to the nearest widget above this one.
    void passToScrollingAncestor(TouchPhase phase, Widget* sender, const Touch& touch);
    // Called when highlighted, enabled or bright changed: update the look.
    virtual void onLookChanged() {}

    // Calls the touch callback (and, for Ended, the click callback), keeping
    // the widget alive through them.
    void reportTouch(TouchEventType type);
    void setHighlighted(bool highlighted);
    // Whether a claimed finger is down and still belongs to this widget.
    bool isTracking() const { return m_tracking; }

    // Draws a part of the widget's look that is not a child (a picture, a
    // title): tinted with the widget's displayed colour times `tint` times the
    // part's own colour, with the widget's displayed opacity times `opacity`
    // times the part's own, placed by `world` times the part's own transform.
    void drawPart(Node* part, Renderer& renderer, const Affine& world, Color3B tint = {},
                  uint8_t opacity = 255) const;

private:
    void updateListener();

    TouchListener* m_listener = nullptr;  // owned by the event dispatcher while registered
    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;
    std::map<std::string, std::string> m_userStrings;
    bool m_touchEnabled = false;
    bool m_swallow = true;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_tracking = false;  // a claimed finger is down and was not taken away
};

}  // namespace eng
