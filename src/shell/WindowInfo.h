#pragma once

#include "engine/core/Geometry.h"
#include "ui/GxSingleton.h"

namespace eng {
class Node;
}

// Maps the design size of the scripts ("use" size, the script values
// "UseWidth" and "UseHeight") onto the real window ("win" size, read from the
// engine once when the object is made). The scene manager's root is stretched
// with changWinSize so that design coordinates fill the window; nodes below
// it that must keep their proportions are corrected with the BackWinSize
// family. Made once at start-up, after the value files have been read.
class WindowInfo : public GxSingleton<WindowInfo> {
public:
    // Reads the design size from the script values and the window size from
    // the engine. A design size missing from the value files (zero) would
    // make every scale infinite: the window size stands in for it, with a
    // log line, so the screens still show unscaled.
    WindowInfo();

    eng::Size getUseSize() const { return {m_fUseWidth, m_fUseHeight}; }
    eng::Size getWinSize() const { return m_kWinSize; }
    eng::Size getShowSize() const { return m_kShowSize; }
    void setShowSize(eng::Size size) { m_kShowSize = size; }
    // The middle of the design area; the window does not enter.
    eng::Vec2 getCenter() const { return {m_fUseWidth * 0.5f, m_fUseHeight * 0.5f}; }

    // A design position or size in window points.
    eng::Vec2 getRealPos(eng::Vec2 p) const;
    eng::Size getRealSize(eng::Size s) const;

    // Stretches node so that the design area fills the window, each axis on its own.
    void changWinSize(eng::Node* node) const;
    // Undoes changWinSize for a node below the stretched root.
    void BackWinSize(eng::Node* node) const;

    // (use w / use h) / (win w / win h): how much wider the design is than the window.
    float getChangeWidthScale() const;
    float getChangeHeightScale() const;
    // Scale X := getChangeWidthScale().
    void changWidthScale(eng::Node* node) const;

    // Keeps node's proportions below the stretched root by setting its Y
    // scale (BackWinSizeX) or X scale (BackWinSizeY) to the ratio of the two
    // stretches, then moves it by `mode`:
    //   1: by d = int((1 - s) * content height / 2), up (X form) or left (Y form);
    //   2: by d down, in both forms;
    //   |mode| > 10: up by mode * (1 - s);
    //   anything else: the scale only.
    void BackWinSizeX(eng::Node* node, int mode) const;
    void BackWinSizeY(eng::Node* node, int mode) const;

    // Makes sure the script value store exists.
    void PreLoadScence();
    // Nothing to release: the screens live for the run.
    void delScence() {}

private:
    float m_fUseWidth = 0;
    float m_fUseHeight = 0;
    eng::Size m_kShowSize;
    eng::Size m_kWinSize;
};
