#pragma once

#include "engine/nodes/Menu.h"

#include <functional>

// The slider of "WidgetSider" templates: a menu whose only item is the
// thumb, dragged along y (or along x when moving by x) from 0 to the maximum
// travel, its value the travel fraction times the maximum value. Dragging
// notifies the value-change target once per move; setting the position
// along y notifies too, along x it does not. A touch is claimed only when it
// comes down on the thumb.
class SliderMenu : public eng::Menu {
public:
    using ValueChanged = std::function<void(eng::Ref* sender)>;

    // Null without an item; the item is also the thumb until setontrolItem.
    static SliderMenu* create(eng::MenuItem* item);

    // The thumb used for positioning; not owned beyond the menu's own reference.
    void setontrolItem(eng::MenuItem* item) { m_pControlItem = item; }
    eng::MenuItem* getControlItem() const { return m_pControlItem; }
    // Sets the maximum travel of both axes.
    void setMaxPosY(float travel);
    void setMaxValue(float value) { m_fMaxValue = value; }
    float getMaxValue() const { return m_fMaxValue; }
    float getValue() const { return m_fValue; }
    void setMoveByX(bool flag) { m_bMoveByX = flag; }
    bool isMoveByX() const { return m_bMoveByX; }

    // The value-change target: object->function(sender), with the slider as sender.
    template <class T>
    void setTarget(T* object, void (T::*function)(eng::Ref*)) {
        m_kValueChanged = [object, function](eng::Ref* sender) { (object->*function)(sender); };
    }
    void setTarget(ValueChanged callback) { m_kValueChanged = std::move(callback); }

    // Places the thumb at y (x) limited to the travel and updates the value.
    void SetButtonPosY(float y);
    void SetButtonPosX(float x);

protected:
    SliderMenu() = default;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;

private:
    void notify();

    float m_fTouchOffsetY = 0;
    float m_fTouchOffsetX = 0;
    float m_fMaxValue = 1;
    float m_fMaxPosY = 1;
    bool m_bMoveByX = false;
    float m_fMaxPosX = 1;
    float m_fValue = 0;
    eng::MenuItem* m_pControlItem = nullptr;  // a child
    ValueChanged m_kValueChanged;
};
