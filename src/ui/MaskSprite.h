#pragma once

#include "engine/render/Sprite.h"
#include "ui/OutLineEffect.h"

#include <memory>
#include <string>

// A sprite drawn through the shared edge shader once it is given an edge
// width ("PixWidth" of an image template). Until then, and whenever the
// shader cannot be used, it draws with the default look. The shared effect
// is built on the first install and kept for the run; each sprite that
// installed it holds one reference to it.
class MaskSprite : public eng::Sprite {
public:
    // Null when the picture cannot be loaded.
    static MaskSprite* create(const std::string& file);

    // The width in points, as a fraction of the texture's pixel size; nothing without a texture.
    void setPixWidth(float width);
    // The edge in texture-coordinate units; installs the shared shader first.
    void setPixWidth(eng::Vec2 edge);
    eng::Vec2 getPixWidth() const { return m_kEdge; }

    // Installs the shared shader on this sprite; false when it cannot be used.
    bool initProgram();
    // Whether this sprite draws through the shared effect.
    bool usesSharedProgram() const;
    // The uniform values this sprite hands the shader; null before an install.
    const OutLineEffect::State* getProgramState() const { return m_pState.get(); }

    // The effect of every mask sprite; null before the first install.
    static OutLineEffect* sharedEffect() { return s_pProgramState; }
    // Drops the run's effect, so the next install reads the shader file again
    // (tests; sprites that installed it keep theirs).
    static void releaseSharedEffect();

protected:
    MaskSprite() = default;

private:
    static inline OutLineEffect* s_pProgramState = nullptr;  // retained for the run

    std::unique_ptr<OutLineEffect::State> m_pState;
    eng::Vec2 m_kEdge;
};
