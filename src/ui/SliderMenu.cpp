/*
 * Turns the position of a thumb item along one axis into a value between 0 and the maximum. A
 * touch records where the thumb was gripped, and each move places the thumb, recomputes the value
 * and then notifies the listener.
 */
#include "ui/SliderMenu.h"

#include <algorithm>
#include <cmath>

namespace {

// The travel fraction of position times the maximum; 0 for a slider without travel.
float valueAt(float position, float travel, float maxValue) {
    return travel > 0 ? position / travel * maxValue : 0.0f;
}

}  // namespace

SliderMenu* SliderMenu::create(eng::MenuItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    auto* slider = new SliderMenu();
    if (!slider->init()) {
        return eng::finishCreate(slider, false);
    }
    slider->addChild(item);
    slider->m_pControlItem = item;
    return eng::finishCreate(slider, true);
}

void SliderMenu::setMaxPosY(float travel) {
    // Both axes share one travel, so this setter serves horizontal sliders too.
    m_fMaxPosY = travel;
    m_fMaxPosX = travel;
}

void SliderMenu::notify() {
    if (m_kValueChanged) {
        m_kValueChanged(this);
    }
}

void SliderMenu::SetButtonPosY(float y) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    y = std::clamp(y, 0.0f, std::max(m_fMaxPosY, 0.0f));
    if (m_pControlItem != nullptr) {
        m_pControlItem->setPosition(0, y);
    }
    // With a travel of 200 and a maximum of 100, a y of 50 gives 25.
    m_fValue = valueAt(y, m_fMaxPosY, m_fMaxValue);
    notify();
}

void SliderMenu::SetButtonPosX(float x) {
    x = std::clamp(x, 0.0f, std::max(m_fMaxPosX, 0.0f));
    if (m_pControlItem != nullptr) {
        m_pControlItem->setPosition(x, 0);
    }
    // Unlike placing along y, this does not notify; the caller does so if needed.
    m_fValue = valueAt(x, m_fMaxPosX, m_fMaxValue);
}

bool SliderMenu::onTouchBegan(const eng::Touch& touch) {
    const eng::Vec2 point = convertToNodeSpace(touch.location);
    const eng::Vec2 thumb = m_pControlItem != nullptr ? m_pControlItem->getPosition() : eng::Vec2();
    // Keeping the grip offset stops the thumb from jumping to the finger: gripped at 53 with the
    // thumb at 50, a move to 63 places it at 60.
    m_fTouchOffsetX = point.x - thumb.x;
    m_fTouchOffsetY = point.y - thumb.y;
    return eng::Menu::onTouchBegan(touch);
}

void SliderMenu::onTouchMoved(const eng::Touch& touch) {
    const eng::Vec2 point = convertToNodeSpace(touch.location);
    if (m_bMoveByX) {
        SetButtonPosX(std::trunc(point.x - m_fTouchOffsetX));
        notify();
    } else {
        // Placing along y notifies by itself: one notification per move.
        SetButtonPosY(std::trunc(point.y - m_fTouchOffsetY));
    }
    eng::Menu::onTouchMoved(touch);
}
