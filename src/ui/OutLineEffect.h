#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace eng {
class CustomEventListener;
}

// The edge shader shared by every mask sprite: the engine's standard
// position-texture-colour vertex stage (the variant without a model-view-
// projection matrix) and the fragment stage of "shader/maskSprite.fsh". Our
// renderers draw without custom fragment stages, so the program here is what
// a renderer that runs them needs: the vertex stage's name, the fragment
// source and the uniform locations, numbered in declaration order. Its
// contract with the file is a vec2 uniform "MinValue" holding the edge width
// as a fraction of the texture's width and height.
//
// A missing or unusable file leaves the effect without a program (logged);
// sprites then keep the default look. When the graphics context is recreated
// ("event_renderer_recreated") the program is built again from the kept source.
class OutLineEffect : public eng::Ref {
public:
    static constexpr const char* kFragmentFile = "shader/maskSprite.fsh";
    static constexpr const char* kVertexStage = "PositionTextureColor_noMVP";
    static constexpr const char* kWidthUniform = "MinValue";
    static constexpr const char* kMaskUniform = "u_texture1";
    static constexpr const char* kRecreatedEvent = "event_renderer_recreated";

    // Never null; hasProgram() tells whether the fragment stage could be used.
    static OutLineEffect* create(const std::string& fragmentFile = kFragmentFile);
    ~OutLineEffect() override;

    bool hasProgram() const { return m_bLinked; }
    // -1 when there is no program or it does not declare the uniform.
    int getWidthLocation() const { return m_iWidthLocation; }
    int getMaskLocation() const { return m_iMaskLocation; }
    int getUniformLocation(const std::string& name) const;
    const std::string& getFragmentSource() const { return m_strFragmentSource; }
    // How many times the program was built (once at creation, again per context loss).
    int getBuildCount() const { return m_iBuildCount; }

    // The uniform values of one sprite drawn through the program; it keeps
    // the effect alive while it exists.
    class State {
    public:
        explicit State(OutLineEffect* effect);
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        OutLineEffect* getEffect() const { return m_pEffect; }
        // A location of -1 is ignored, as a graphics driver ignores it.
        void setUniformVec2(int location, eng::Vec2 value);
        // (0, 0) when never set.
        eng::Vec2 getUniformVec2(int location) const;

    private:
        OutLineEffect* m_pEffect;  // retained
        std::map<int, eng::Vec2> m_kValues;
    };

private:
    OutLineEffect() = default;
    void readSource(const std::string& fragmentFile);
    // Resets the program and builds it from the kept source.
    void build();

    std::string m_strFragmentSource;
    std::vector<std::string> m_kUniforms;  // declaration order = location
    bool m_bLinked = false;
    int m_iWidthLocation = -1;
    int m_iMaskLocation = -1;
    int m_iBuildCount = 0;
    eng::CustomEventListener* m_pListener = nullptr;  // retained
};
