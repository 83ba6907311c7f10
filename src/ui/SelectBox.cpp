#include "ui/SelectBox.h"

SelectBox* SelectBox::create(const std::string& unselected, const std::string& selected) {
    auto* box = new SelectBox(unselected, selected);
    return eng::finishCreate(box, box->init());
}

bool SelectBox::init() {
    if (!eng::Button::init()) {
        return false;
    }
    loadTextureNormal(m_strSelected);
    loadTextureNormal(m_strUnselected);
    return true;
}

void SelectBox::changeStatus() {
    m_bSelected = !m_bSelected;
    loadTextureNormal(m_bSelected ? m_strSelected : m_strUnselected);
}

void SelectBox::onTouchMoved(const eng::Touch&) {}

void SelectBox::onTouchEnded(const eng::Touch& touch) {
    changeStatus();
    // Not a release: only the pressed look goes, and a scroll view around
    // hears that the finger is up.
    setHighlighted(false);
    passToScrollingAncestor(eng::TouchPhase::Ended, this, touch);
}

void SelectBox::onTouchCancelled(const eng::Touch& touch) {
    setHighlighted(false);
    passToScrollingAncestor(eng::TouchPhase::Cancelled, this, touch);
}
