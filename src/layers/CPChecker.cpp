/*
 * Switches an overlay of three children between idle and running, with isChecking reading the
 * state from the spinner. start shows the overlay and schedules endCheck under a fixed key; stop
 * undoes this, whether the requester, the time-out or onExit calls it.
 */
#include "layers/CPChecker.h"

#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kEndCheckKey = "CPChecker::endCheck";
constexpr eng::Vec2 kCentre{640, 360};
constexpr eng::Vec2 kSpinnerPos{640, 320};
constexpr eng::Vec2 kLabelPos{640, 268};
constexpr float kStepSeconds = 0.1f;
constexpr float kStepDegrees = 30.0f;

}  // namespace

CPChecker* CPChecker::create() {
    auto* checker = new CPChecker();
    return eng::finishCreate(checker, checker->init());
}

bool CPChecker::init() {
    if (!Node::init()) {
        return false;
    }
    m_pBlocker = eng::Button::create(kBlockerPicture, kBlockerPicture);
    m_pSpinner = eng::Sprite::create(kSpinnerPicture);
    m_pLabel = eng::Text::create("", "Arial", 24);
    if (m_pBlocker == nullptr || m_pSpinner == nullptr || m_pLabel == nullptr) {
        return false;
    }
    m_pBlocker->setAnchorPoint({0.5f, 0.5f});
    m_pBlocker->setPosition(kCentre);
    m_pBlocker->setScale(2.0f);
    m_pBlocker->setOpacity(0);
    addChild(m_pBlocker);

    m_pLabel->setPosition(kLabelPos);
    m_pLabel->setTextColor({255, 255, 255});
    m_pLabel->enableShadow({0, 0, 0, 255}, {2, -2});
    m_pLabel->enableOutline({0, 0, 0, 255}, 3);
    addChild(m_pLabel);

    m_pSpinner->setPosition(kSpinnerPos);
    m_pSpinner->setScale(2.0f);
    m_pSpinner->setVisible(false);
    addChild(m_pSpinner);

    // The idle state is set by hand here, because stop returns early while the spinner is hidden.
    setTouchEnabled(false);
    setVisible(false);
    return true;
}

void CPChecker::runSpinner() {
    // Clears the former rotation first, since start and onEnter both come here and two rotations
    // would add up. Twelve steps of 30 degrees, 0.1 s apart, make one turn in 1.2 s.
    m_pSpinner->stopAllActions();
    m_pSpinner->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(kStepSeconds), eng::RotateBy::create(0, kStepDegrees)})));
}

void CPChecker::start(float seconds, const std::string& text) {
    setVisible(true);
    // Tested before the spinner is shown, as showing it is what makes isChecking true.
    if (!isChecking()) {
        setTouchEnabled(true);
        runSpinner();
        m_pSpinner->setVisible(true);
        scheduleOnce([this](float dt) { endCheck(dt); }, kEndCheckKey, seconds);
    }
    m_pLabel->setString(text);
}

void CPChecker::start(const std::string& text) {
    start(kDefaultSeconds, text);
}

void CPChecker::start(float seconds) {
    start(seconds, std::string());
}

void CPChecker::start() {
    start(kDefaultSeconds, std::string());
}

void CPChecker::stop() {
    m_pLabel->setString("");
    if (!isChecking()) {
        return;
    }
    // Without this, a start soon after a stop would be ended by the older time-out.
    unschedule(kEndCheckKey);
    m_pSpinner->stopAllActions();
    m_pSpinner->setVisible(false);
    setTouchEnabled(false);
    setVisible(false);
}

void CPChecker::endCheck(float dt) {
    (void)dt;
    stop();
}

bool CPChecker::isChecking() const {
    return m_pSpinner->isVisible();
}

void CPChecker::setTouchEnabled(bool enabled) {
    m_pBlocker->setTouchEnabled(enabled);
}

bool CPChecker::isTouchEnabled() const {
    return m_pBlocker->isTouchEnabled();
}

void CPChecker::onEnter() {
    Node::onEnter();
    // Also turns the hidden spinner of an idle overlay; start replaces that action with a fresh
    // one.
    runSpinner();
}

void CPChecker::onExit() {
    // An overlay that leaves the scene while running is idle when it enters again.
    stop();
    Node::onExit();
}
