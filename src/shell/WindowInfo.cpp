/*
 * Converts between two sizes fixed in the constructor, the design size and the window size, giving
 * positions, sizes and node scales. The methods divide by both sizes, so neither may be zero.
 * Stretching scales each axis on its own and distorts a node when the two aspects differ. The
 * correction pair cancels that by rescaling one axis, then has a shared helper shift the node.
 */
#include "shell/WindowInfo.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "ui/ScriptData.h"
#include "ui/ScriptDataManager.h"

#include <cstdlib>

namespace {

// The move that follows an aspect correction by s. Both forms measure d on
// the content height and move along y in mode 2; only mode 1 differs
// (`mode1Direction`), as the scripts that use them were laid out.
void moveAfterCorrection(eng::Node* node, float s, int mode, eng::Vec2 mode1Direction) {
    // The move starts from the current position, so correcting the same node twice shifts it
    // twice.
    eng::Vec2 p = node->getPosition();
    if (mode == 1 || mode == 2) {
        // The cast drops the fraction: s = 0.75 and a height of 210 give 26.25, so d is 26. With s
        // above 1, d is negative and the move is reversed.
        int d = int((1 - s) * node->getContentSize().height * 0.5f);
        node->setPosition(mode == 1 ? p + mode1Direction * float(d) : eng::Vec2(p.x, p.y - float(d)));
    } else if (std::abs(mode) > 10) {
        node->setPosition(p.x, p.y + float(mode) * (1 - s));
    }
}

}  // namespace

WindowInfo::WindowInfo()
    : m_fUseWidth(float(ScriptData<int>("UseWidth").Value())),
      m_fUseHeight(float(ScriptData<int>("UseHeight").Value())),
      m_kWinSize(eng::Director::instance().getWindowSize()) {
    if (m_fUseWidth <= 0 || m_fUseHeight <= 0) {
        eng::log(
            "WindowInfo: no design size in the value files (UseWidth %g, UseHeight %g); using the "
            "window size %gx%g",
            m_fUseWidth, m_fUseHeight, m_kWinSize.width, m_kWinSize.height);
        // Both are replaced even when one was present, so the two axes get a scale of 1.
        m_fUseWidth = m_kWinSize.width;
        m_fUseHeight = m_kWinSize.height;
    }
}

eng::Vec2 WindowInfo::getRealPos(eng::Vec2 p) const {
    return {p.x * m_kWinSize.width / m_fUseWidth, p.y * m_kWinSize.height / m_fUseHeight};
}

eng::Size WindowInfo::getRealSize(eng::Size s) const {
    return {s.width * m_kWinSize.width / m_fUseWidth, s.height * m_kWinSize.height / m_fUseHeight};
}

void WindowInfo::changWinSize(eng::Node* node) const {
    node->setScale(m_kWinSize.width / m_fUseWidth, m_kWinSize.height / m_fUseHeight);
}

void WindowInfo::BackWinSize(eng::Node* node) const {
    node->setScale(m_fUseWidth / m_kWinSize.width, m_fUseHeight / m_kWinSize.height);
}

float WindowInfo::getChangeWidthScale() const {
    return (m_fUseWidth / m_fUseHeight) / (m_kWinSize.width / m_kWinSize.height);
}

float WindowInfo::getChangeHeightScale() const {
    return (m_fUseHeight / m_fUseWidth) / (m_kWinSize.height / m_kWinSize.width);
}

void WindowInfo::changWidthScale(eng::Node* node) const {
    node->setScaleX(getChangeWidthScale());
}

void WindowInfo::BackWinSizeX(eng::Node* node, int mode) const {
    // A 1280x720 design in a 1280x960 window stretches x by 1 and y by 1.333; s = 0.75 brings y
    // back to 1.
    float s = (m_fUseHeight / m_kWinSize.height) / (m_fUseWidth / m_kWinSize.width);
    node->setScaleY(s);
    moveAfterCorrection(node, s, mode, {0, 1});
}

void WindowInfo::BackWinSizeY(eng::Node* node, int mode) const {
    // The inverse of the ratio in BackWinSizeX: in that 1280x960 window s = 1.333, so x grows to
    // match y.
    float s = (m_fUseWidth / m_kWinSize.width) / (m_fUseHeight / m_kWinSize.height);
    node->setScaleX(s);
    moveAfterCorrection(node, s, mode, {-1, 0});
}

void WindowInfo::PreLoadScence() {
    ScriptDataManager::getInterface();
}
