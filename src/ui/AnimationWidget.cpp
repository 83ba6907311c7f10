/*
 * Plays picture sequences by expanding a spec into names, sorting each name into cached frames or
 * picture files, and stepping an index through them from the per-frame update. Cached frames take
 * precedence: once one is found, the count follows that list alone. Two clocks drive the update:
 * the delay clock must run out before the frame clock starts to count.
 */
#include "ui/AnimationWidget.h"

#include "engine/render/SpriteFrameCache.h"
#include "ui/UtilityParse.h"

#include <cstdint>

AnimationWidget* AnimationWidget::createAnimation() {
    auto* animation = new AnimationWidget();
    return eng::finishCreate(animation, animation->init());
}

AnimationWidget::~AnimationWidget() {
    clearFrames();
}

bool AnimationWidget::addPlist(const std::string& atlasFile, const std::string& imageFile) {
    return eng::SpriteFrameCache::instance().addSpriteFramesWithFile(atlasFile, imageFile);
}

bool AnimationWidget::init() {
    if (!MaskSprite::init()) {
        return false;
    }
    scheduleUpdate();
    return true;
}

void AnimationWidget::clearFrames() {
    for (eng::SpriteFrame* frame : m_kFrames) {
        frame->release();
    }
    m_kFrames.clear();
    m_kFrameFiles.clear();
}

void AnimationWidget::addFrame(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrame(name)) {
        // The list keeps its own reference, so a frame outlives its removal from the cache;
        // clearFrames gives it back.
        frame->retain();
        m_kFrames.push_back(frame);
    } else {
        m_kFrameFiles.push_back(name);
    }
}

std::vector<std::string> AnimationWidget::expandFrameNames(const std::string& spec) {
    const std::vector<std::string> parts = utility::split(spec, ":");
    // A fifth part is accepted but not used. "run:1:3:.png" gives run1.png, run2.png and run3.png.
    if (parts.size() != 4 && parts.size() != 5) {
        return {};
    }
    const int first = utility::parseValue<int>(parts[1]);
    const int last = utility::parseValue<int>(parts[2]);
    std::vector<std::string> names;
    // 64-bit so that a last of INT_MAX still ends the loop.
    for (int64_t i = first; i <= last; ++i) {
        names.push_back(parts[0] + std::to_string(i) + parts[3]);
    }
    return names;
}

void AnimationWidget::runFrames(const std::string& spec, float seconds) {
    if (spec.empty()) {
        return;
    }
    m_strFramesName = spec;
    clearFrames();
    const std::vector<std::string> names = expandFrameNames(spec);
    if (names.empty()) {
        // The lists were cleared above, so the frame count is 0 and update leaves this picture
        // alone.
        setTexture(spec);
        return;
    }
    for (const std::string& name : names) {
        addFrame(name);
    }
    setActFrame(0);
    setVisible(true);
    if (seconds > 0) {
        // Four names over 1 second give 0.25 seconds per picture.
        m_fIntervalTime = seconds / static_cast<float>(names.size());
    }
}

void AnimationWidget::setActFrame(int index) {
    m_iActIndex = index;
    if (index < 0) {
        return;
    }
    const auto at = static_cast<size_t>(index);
    if (at < m_kFrames.size()) {
        setSpriteFrame(m_kFrames[at]);
    } else if (at < m_kFrameFiles.size()) {
        setTexture(m_kFrameFiles[at]);
    }
}

int AnimationWidget::getFrameCout() const {
    return static_cast<int>(!m_kFrames.empty() ? m_kFrames.size() : m_kFrameFiles.size());
}

void AnimationWidget::update(float dt) {
    // This clock is not reset by runFrames, so a delay that has run out does not apply to the next
    // set.
    m_fDelayClock += dt;
    if (m_fDelayClock < m_fDelayTime) {
        setVisible(false);
        return;
    }
    m_fFrameClock += dt;
    if (m_fFrameClock < m_fIntervalTime || getFrameCout() == 0) {
        return;
    }
    setVisible(true);
    // The excess is dropped, and one update advances one picture at most: with an interval of 0.25
    // and updates of 0.1, the picture changes at 0.3.
    m_fFrameClock = 0;
    ++m_iActIndex;
    if (m_iActIndex < getFrameCout() || m_bLoop) {
        if (m_iActIndex >= getFrameCout()) {
            m_iActIndex = 0;
        }
        setActFrame(m_iActIndex);
    } else {
        // The index stays past the end, so later intervals come here again and the node stays
        // hidden until runFrames sets it back to 0.
        setVisible(false);
    }
}
