/*
 * Shows a value as a bar cut to length under a caption; init builds the children and later calls
 * only alter them. The pictures may be absent, so their pointers are checked, while a missing
 * caption makes init fail.
 */
#include "ui/ProgressBarWidget.h"

#include "engine/nodes/LabelTTF.h"
#include "ui/UtilityText.h"
#include "ui/WidgetFun.h"

ProgressBarWidget* ProgressBarWidget::create(const std::string& backPicture, const std::string& barPicture) {
    auto* bar = new ProgressBarWidget(backPicture, barPicture);
    return eng::finishCreate(bar, bar->init());
}

bool ProgressBarWidget::init() {
    if (!eng::Node::init()) {
        return false;
    }
    m_pBack = WidgetFun::createSprite(m_strBackPicture);
    m_pBar = WidgetFun::createSprite(m_strBarPicture);
    m_pCaption =
        eng::LabelTTF::create("1", "", 20, {}, eng::TextHAlignment::Center, eng::TextVAlignment::Top);
    if (m_pCaption == nullptr) {
        return false;
    }
    if (m_pBack != nullptr) {
        addChild(m_pBack);
    }
    if (m_pBar != nullptr) {
        // Anchored at its left middle, the bar keeps its left edge in place as its width changes;
        // a back 200 wide puts that edge at -100.
        m_pBar->setAnchorPoint({0, 0.5f});
        m_pBar->setPositionX(m_pBack != nullptr ? -m_pBack->getContentSize().width / 2 : 0);
        addChild(m_pBar);
    }
    addChild(m_pCaption);
    return true;
}

void ProgressBarWidget::setProgressWithData(float value, float maximum) {
    if (maximum <= 0) {
        maximum = 1;
    }
    if (m_pBar != nullptr) {
        const eng::Size back = m_pBack != nullptr ? m_pBack->getContentSize() : eng::Size();
        // With a back 200 wide, 30 of 120 cuts the bar to 50.
        m_pBar->setTextureRect(eng::Rect(0, 0, back.width * value / maximum, back.height));
    }
    m_pCaption->setString(utility::toString(value, "/", maximum));
}

void ProgressBarWidget::setFontSize(float size) {
    m_pCaption->setVisible(size > 0);
    if (size > 0) {
        m_pCaption->setFontSize(size);
    }
}

void ProgressBarWidget::setTextColor(eng::Color3B colour) {
    m_pCaption->setColor(colour);
}
