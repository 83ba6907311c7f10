#pragma once

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/Texture.h"

#include <string>
#include <vector>

// A fading trail behind a moving node: every frame the streak's position (in
// its parent's space) is recorded when it has moved at least the minimum
// segment length since the last point; points older than the fade time are
// dropped, and the trail is drawn as a strip of the stroke width whose
// opacity falls from the newest point to the oldest. Moving the streak (or an
// action on it) draws the trail; its own transform does not move the points.
namespace eng {

class MotionStreak : public Node {
public:
    // `picture` (a file; empty for flat colour) is stretched along the strip.
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                                const std::string& picture = {});
    ~MotionStreak() override;

    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    // Forgets the trail.
    void reset() { m_points.clear(); }
    int pointCount() const { return static_cast<int>(m_points.size()); }

protected:
    MotionStreak() = default;
    bool init() override;

private:
    struct Point {
        Vec2 position;  // parent space
        float age = 0;
    };

    void drawStrip(Renderer& renderer, const Affine& parentToWorld);

    float m_fade = 1;
    float m_minSegment = 0;
    float m_stroke = 1;
    Texture* m_texture = nullptr;  // retained, may be null
    std::vector<Point> m_points;   // oldest first
};

}  // namespace eng
