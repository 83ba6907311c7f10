/*
 * Draws the part of a sprite frame that a percentage uncovers, as a triangle fan for radial timers
 * or as one quad for bars. draw() turns the percentage into a fraction and picks the shape;
 * drawRadial() and drawBar() work out the outline in content space, and vertexAt() gives each
 * point its world position, tint and texture coordinate. Since that coordinate follows from the
 * point's place in the content, the picture is cut off rather than squeezed.
 */
#include "engine/nodes/ProgressTimer.h"

#include "engine/nodes/PictureSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace eng {
namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

}  // namespace

ProgressTimer* ProgressTimer::create(const std::string& picture) {
    SpriteFrame* frame = findPicture(picture);
    return frame != nullptr ? createWithFrame(frame) : nullptr;
}

ProgressTimer* ProgressTimer::createWithFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    timer->setFrame(frame);
    return finishCreate(timer, timer->init());
}

ProgressTimer::~ProgressTimer() {
    if (m_frame != nullptr) {
        m_frame->release();
    }
}

void ProgressTimer::setFrame(SpriteFrame* frame) {
    if (frame != nullptr) {
        frame->retain();
    }
    if (m_frame != nullptr) {
        m_frame->release();
    }
    m_frame = frame;
    setContentSize(frame != nullptr ? frame->rect().size : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    // drawBar() relies on rates within 0..1: its extent then stays at or below 1, which keeps the
    // bounds of its clamp in order.
    m_changeRate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Vertex ProgressTimer::vertexAt(const Affine& world, Vec2 point) const {
    Size size = getContentSize();
    const Rect& source = m_frame->rect();
    const Texture* texture = m_frame->texture();
    float fx = size.width > 0 ? point.x / size.width : 0;
    float fy = size.height > 0 ? point.y / size.height : 0;
    Vec2 uv;
    if (!m_frame->isRotated()) {
        // Content y runs up while texture rows run down, hence 1 - fy: the top edge, fy 1, reads
        // the frame's first row.
        uv = {source.minX() + fx * source.size.width, source.minY() + (1 - fy) * source.size.height};
    } else {
        // A rotated frame lies on its side in the texture, so content y moves along u and content
        // x along v.
        uv = {source.minX() + fy * source.size.height, source.minY() + fx * source.size.width};
    }
    Color3B color = getDisplayedColor();
    return {world.apply(point),
            {color.r, color.g, color.b, getDisplayedOpacity()},
            {uv.x / static_cast<float>(texture->pixelWidth()),
             uv.y / static_cast<float>(texture->pixelHeight())}};
}

void ProgressTimer::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    float fraction = m_percentage / 100;
    if (m_frame == nullptr || fraction <= 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    if (m_type == Type::Radial) {
        drawRadial(renderer, world, fraction);
    } else {
        drawBar(renderer, world, fraction);
    }
}

void ProgressTimer::drawRadial(Renderer& renderer, const Affine& world, float fraction) {
    Size size = getContentSize();
    Vec2 centre{m_midpoint.x * size.width, m_midpoint.y * size.height};
    float side = m_reverse ? -1.0f : 1.0f;
    // Angles run from twelve o'clock in the timer's direction.
    auto angleOf = [&](Vec2 p) {
        // With x as the first argument, atan2 gives 0 straight up and a quarter turn to the right;
        // a side of -1 mirrors this. Negative results are moved up by a turn so that angles ascend
        // from 0.
        float angle = std::atan2(side * (p.x - centre.x), p.y - centre.y);
        return angle < 0 ? angle + kTurn : angle;
    };
    auto edgeAt = [&](float angle) {
        Vec2 dir{side * std::sin(angle), std::cos(angle)};
        // The ray ends at the nearer of the vertical and horizontal sides it heads for. A
        // direction component close to zero is skipped, as the ray runs along that axis's sides
        // and the division would blow up.
        float reach = 1e30f;
        if (std::fabs(dir.x) > 1e-6f) {
            reach = std::min(reach, ((dir.x > 0 ? size.width : 0) - centre.x) / dir.x);
        }
        if (std::fabs(dir.y) > 1e-6f) {
            reach = std::min(reach, ((dir.y > 0 ? size.height : 0) - centre.y) / dir.y);
        }
        return centre + dir * std::max(reach, 0.0f);
    };

    float sweep = std::min(fraction, 1.0f) * kTurn;
    std::vector<Vec2> corners = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    std::sort(corners.begin(), corners.end(), [&](Vec2 a, Vec2 b) { return angleOf(a) < angleOf(b); });

    std::vector<Vertex> fan;
    fan.push_back(vertexAt(world, centre));
    fan.push_back(vertexAt(world, edgeAt(0)));
    for (Vec2 corner : corners) {
        float angle = angleOf(corner);
        // The sorted corners keep the fan in sweep order. One exactly at either end is left out,
        // as edgeAt() gives the end points. A square at 25 percent, clockwise around its centre,
        // yields the centre, top middle, top right corner and right middle: two triangles.
        if (angle > 0 && angle < sweep) {
            fan.push_back(vertexAt(world, corner));
        }
    }
    fan.push_back(vertexAt(world, edgeAt(sweep)));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
    renderer.drawTriangles(m_frame->texture(), fan.data(), static_cast<int>(fan.size()), indices.data(),
                           static_cast<int>(indices.size()), BlendMode::Alpha);
}

void ProgressTimer::drawBar(Renderer& renderer, const Affine& world, float fraction) {
    Size size = getContentSize();
    Vec2 mid = m_reverse ? Vec2(1 - m_midpoint.x, 1 - m_midpoint.y) : m_midpoint;
    auto span = [&](float midpoint, float rate) {
        // At a fraction of 0.25, rate 1 gives an extent of 0.25, rate 0.5 gives 0.625 and rate 0
        // the whole axis.
        float extent = (1 - rate) + fraction * rate;
        // Centred on the midpoint, then pushed back inside: midpoint 0 with extent 0.25 would
        // start at -0.125 and becomes 0 to 0.25.
        float low = std::clamp(midpoint - extent / 2, 0.0f, 1.0f - extent);
        return std::pair<float, float>(low, low + extent);
    };
    auto [x0, x1] = span(mid.x, m_changeRate.x);
    auto [y0, y1] = span(mid.y, m_changeRate.y);
    Vertex quad[4] = {vertexAt(world, {x0 * size.width, y0 * size.height}),
                      vertexAt(world, {x1 * size.width, y0 * size.height}),
                      vertexAt(world, {x1 * size.width, y1 * size.height}),
                      vertexAt(world, {x0 * size.width, y1 * size.height})};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(m_frame->texture(), quad, 4, kIndices, 6, BlendMode::Alpha);
}

}  // namespace eng
