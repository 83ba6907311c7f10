/*
 * Leaves a fading ribbon behind a moving node. update() records positions with their ages and
 * drops the expired ones; visit() turns the remaining points, oldest first, into a strip of
 * triangles. Positions are kept in the parent's space, so the trail stays put while the node moves
 * on.
 */
#include "engine/nodes/MotionStreak.h"

#include "engine/render/TextureCache.h"

#include <algorithm>

namespace eng {

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                                   const std::string& picture) {
    auto* streak = new MotionStreak();
    // Kept above zero because drawStrip() divides by it.
    streak->m_fade = std::max(fadeSeconds, 0.001f);
    streak->m_minSegment = std::max(minSegment, 0.0f);
    streak->m_stroke = std::max(strokeWidth, 0.0f);
    streak->setColor(color);
    if (!picture.empty()) {
        // A picture that fails to load does not stop creation; the texture stays null, as with an
        // empty name.
        streak->m_texture = TextureCache::instance().addImage(picture);
        if (streak->m_texture != nullptr) {
            streak->m_texture->retain();
        }
    }
    return finishCreate(streak, streak->init());
}

MotionStreak::~MotionStreak() {
    if (m_texture != nullptr) {
        m_texture->release();
    }
}

bool MotionStreak::init() {
    scheduleUpdate();
    return true;
}

void MotionStreak::update(float dt) {
    for (Point& point : m_points) {
        point.age += dt;
    }
    // Expired points go before the distance test, so a node at rest whose trail has run out gets a
    // fresh starting point.
    std::erase_if(m_points, [this](const Point& point) { return point.age >= m_fade; });
    Vec2 here = getPosition();
    // The floor of 0.01 keeps a resting node from adding a point every frame when the minimum
    // segment is 0.
    if (m_points.empty() || (here - m_points.back().position).length() >= std::max(m_minSegment, 0.01f)) {
        m_points.push_back({here, 0});
    }
}

void MotionStreak::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (isVisible()) {
        // Drawn with the parent's transform, matching the stored positions, and before the node's
        // children.
        drawStrip(renderer, parentToWorld);
    }
    Node::visit(renderer, parentToWorld);
}

void MotionStreak::drawStrip(Renderer& renderer, const Affine& parentToWorld) {
    size_t count = m_points.size();
    if (count < 2 || m_stroke <= 0) {
        return;
    }
    Color3B color = getDisplayedColor();
    float opacity = getDisplayedOpacity();
    std::vector<Vertex> vertices;
    vertices.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Across the strip: the normal of the segment through this point.
        Vec2 before = m_points[i > 0 ? i - 1 : i].position;
        Vec2 after = m_points[i + 1 < count ? i + 1 : i].position;
        // The end points have one neighbour and use themselves as the other. Neighbours at (0, 0)
        // and (10, 0) give the normal (0, 1); a stroke of 8 then puts the edges 4 above and below.
        Vec2 along = after - before;
        float length = along.length();
        Vec2 normal = length > 0 ? Vec2(-along.y / length, along.x / length) : Vec2(0, 1);
        Vec2 side = normal * (m_stroke / 2);
        // A point aged 0.25 with a fade of 1 second keeps 0.75 of the opacity.
        float life = 1 - m_points[i].age / m_fade;
        Color4B tint{color.r, color.g, color.b,
                     static_cast<uint8_t>(std::clamp(opacity * life, 0.0f, 255.0f))};
        // Stretches the picture once over the strip, from 0 at the oldest point to 1 at the
        // newest. The divisor is at least 1, as count is at least 2.
        float u = static_cast<float>(i) / static_cast<float>(count - 1);
        vertices.push_back({parentToWorld.apply(m_points[i].position + side), tint, {u, 0}});
        vertices.push_back({parentToWorld.apply(m_points[i].position - side), tint, {u, 1}});
    }
    std::vector<int> indices;
    indices.reserve((count - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(count); ++i) {
        // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 2, 3, 4 and 3, 5, 4.
        int a = i * 2;
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    renderer.drawTriangles(m_texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), BlendMode::Alpha);
}

}  // namespace eng
