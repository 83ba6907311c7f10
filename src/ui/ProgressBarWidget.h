#pragma once

#include "engine/core/Node.h"

#include <string>

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng

// The progress bar of "WidgetProgressBar" templates: a full-length back
// picture, the bar picture cut to the value's share of the back's width and
// growing to the right from the back's left edge, and a caption "value/maximum"
// on top. The back and the caption are centred on the node's origin. A
// maximum of 0 or less counts as 1; a value above the maximum is not limited.
class ProgressBarWidget : public eng::Node {
public:
    // An empty picture name leaves that part out; a missing picture shows "public/Error.png".
    static ProgressBarWidget* create(const std::string& backPicture, const std::string& barPicture);

    void setProgressWithData(float value, float maximum);
    // 0 or less hides the caption.
    void setFontSize(float size);
    void setTextColor(eng::Color3B colour);

    eng::Sprite* getBackSprite() const { return m_pBack; }
    eng::Sprite* getBarSprite() const { return m_pBar; }
    eng::LabelTTF* getCaption() const { return m_pCaption; }

protected:
    ProgressBarWidget(std::string backPicture, std::string barPicture)
        : m_strBackPicture(std::move(backPicture)), m_strBarPicture(std::move(barPicture)) {}
    bool init() override;

private:
    std::string m_strBackPicture;
    std::string m_strBarPicture;
    eng::Sprite* m_pBack = nullptr;  // children
    eng::Sprite* m_pBar = nullptr;
    eng::LabelTTF* m_pCaption = nullptr;
};
