#pragma once

#include "ui/MaskSprite.h"

#include <string>
#include <vector>

namespace eng {
class SpriteFrame;
}

// A sprite that plays a sequence of pictures on its own clock. A frame-set
// spec "prefix:first:last:suffix" names prefix + i + suffix for i from first
// to last; each name is a frame of the sprite-frame cache when the cache has
// it, otherwise a picture file. Any other spec is one picture file shown as
// it is. A delay hides the node for that long from its first update, once;
// without loop the node hides after the last picture until the next
// runFrames. Each picture change shows the node. It always draws with the
// default shader.
class AnimationWidget : public MaskSprite {
public:
    // An initialised sprite with nothing to play.
    static AnimationWidget* createAnimation();
    ~AnimationWidget() override;

    // Loads a sprite-frame atlas into the engine's sprite-frame cache.
    static bool addPlist(const std::string& atlasFile, const std::string& imageFile);

    // Schedules update() for every frame.
    bool init() override;
    void update(float dt) override;

    void addFrame(const std::string& name);
    // Starts the frame set `spec`; seconds > 0 spreads them over the set, 0
    // keeps the interval set before.
    void runFrames(const std::string& spec, float seconds);
    void setIntervalTime(float seconds) { m_fIntervalTime = seconds; }
    void setLoop(bool loop) { m_bLoop = loop; }
    void setDelayTime(float seconds) { m_fDelayTime = seconds; }
    // Shows the picture at index; an index past both lists is only stored.
    void setActFrame(int index);
    // The frames found in the cache, or the picture files when there are none.
    int getFrameCout() const;

    int getActFrame() const { return m_iActIndex; }
    const std::string& getFramesName() const { return m_strFramesName; }
    const std::vector<eng::SpriteFrame*>& getFrames() const { return m_kFrames; }
    const std::vector<std::string>& getFrameFiles() const { return m_kFrameFiles; }
    float getIntervalTime() const { return m_fIntervalTime; }

    // The names a spec expands to; none for a spec of another shape or with first > last.
    static std::vector<std::string> expandFrameNames(const std::string& spec);

protected:
    AnimationWidget() = default;

private:
    void clearFrames();

    float m_fIntervalTime = 1.0f / 60;
    float m_fFrameClock = 0;
    std::string m_strFramesName;
    bool m_bLoop = true;
    int m_iActIndex = 0;
    std::vector<eng::SpriteFrame*> m_kFrames;  // retained
    std::vector<std::string> m_kFrameFiles;
    float m_fDelayTime = 0;
    float m_fDelayClock = 0;
};
