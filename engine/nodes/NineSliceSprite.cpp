/*
 * Builds a 4 by 4 grid of vertices over the content size and draws it as nine textured cells. The
 * frame, found by name or handed in, is retained by setFrame() and gives the node its size until a
 * preferred size is set. At draw time effectiveInsets() settles the centre rectangle, axisStops()
 * turns it into four stops per axis in node and picture space, and draw() pairs those stops into
 * positions and texture coordinates.
 */
#include "engine/nodes/NineSliceSprite.h"

#include "engine/core/Log.h"
#include "engine/nodes/PictureSource.h"

#include <algorithm>

namespace eng {
namespace {

// Stops of one axis: where the caps end in the destination and in the picture.
struct AxisStops {
    float dest[4];
    float source[4];
};

// `low` and `high` are the cap lengths in picture pixels at the start and the end of the axis.
AxisStops axisStops(float length, float pictureLength, float low, float high) {
    // Caps that together exceed the length shrink by one factor, so they meet instead of crossing.
    // With length 30, low 20 and high 40 the scale is 0.5 and the destination stops are 0, 10, 10,
    // 30; the source stops stay unscaled, so each cap is squeezed rather than cut.
    float scale = low + high > length && low + high > 0 ? length / (low + high) : 1.0f;
    AxisStops stops{};
    stops.dest[0] = 0;
    stops.dest[1] = low * scale;
    stops.dest[2] = length - high * scale;
    stops.dest[3] = length;
    stops.source[0] = 0;
    stops.source[1] = low;
    stops.source[2] = pictureLength - high;
    stops.source[3] = pictureLength;
    return stops;
}

}  // namespace

NineSliceSprite* NineSliceSprite::create() {
    auto* sprite = new NineSliceSprite();
    return finishCreate(sprite, sprite->init());
}

NineSliceSprite* NineSliceSprite::create(const std::string& picture) {
    SpriteFrame* frame = findPicture(picture);
    return frame != nullptr ? createWithFrame(frame) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    NineSliceSprite* sprite = create();
    sprite->setFrame(frame);
    return sprite;
}

NineSliceSprite::~NineSliceSprite() {
    if (m_frame != nullptr) {
        m_frame->release();
    }
}

bool NineSliceSprite::setPicture(const std::string& picture) {
    SpriteFrame* frame = findPicture(picture);
    setFrame(frame);
    return frame != nullptr;
}

void NineSliceSprite::setFrame(SpriteFrame* frame) {
    // The new frame is retained before the old one is released, so setting the frame already held
    // cannot free it in between.
    if (frame != nullptr) {
        frame->retain();
    }
    if (m_frame != nullptr) {
        m_frame->release();
    }
    m_frame = frame;
    if (!m_sizeSet) {
        Node::setContentSize(frame != nullptr ? frame->rect().size : Size());
    }
}

void NineSliceSprite::setPreferredSize(Size size) {
    // From here on setFrame() leaves the size alone. A size set through setContentSize() does not
    // raise this flag and gives way to the next frame's.
    m_sizeSet = true;
    setContentSize(size);
}

Rect NineSliceSprite::effectiveInsets() const {
    // Needs a frame; draw() checks for one before calling.
    Size picture = m_frame->rect().size;
    if (m_insets.size.width <= 0 || m_insets.size.height <= 0) {
        return {picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3};
    }
    // A centre reaching past the picture is cut: in a width of 100, x 80 and width 40 become 80
    // and 20.
    float x = std::clamp(m_insets.origin.x, 0.0f, picture.width);
    float y = std::clamp(m_insets.origin.y, 0.0f, picture.height);
    return {x, y, std::min(m_insets.size.width, picture.width - x),
            std::min(m_insets.size.height, picture.height - y)};
}

void NineSliceSprite::draw(Renderer& renderer, const Affine& world) {
    Size size = getContentSize();
    if (m_frame == nullptr || size.width <= 0 || size.height <= 0) {
        return;
    }
    const Rect& source = m_frame->rect();
    bool sliced = m_slicing && !m_frame->isRotated();
    // Unsliced, the centre is the whole picture, so the caps are zero and the outer cells
    // collapse, leaving one visible quad.
    Rect insets = sliced ? effectiveInsets() : Rect(0, 0, source.size.width, source.size.height);
    // The picture's top edge is the node's top: its top cap is the high end of the y axis.
    AxisStops xs = axisStops(size.width, source.size.width, insets.minX(), source.size.width - insets.maxX());
    AxisStops ys =
        axisStops(size.height, source.size.height, source.size.height - insets.maxY(), insets.minY());

    const Texture* texture = m_frame->texture();
    float tw = static_cast<float>(texture->pixelWidth());
    float th = static_cast<float>(texture->pixelHeight());
    Color3B color = getDisplayedColor();
    Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};

    Vertex vertices[16];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // Flipping mirrors positions only; texture coordinates stay with their stop, so the
            // caps change sides.
            float x = m_flipX ? size.width - xs.dest[i] : xs.dest[i];
            float y = m_flipY ? size.height - ys.dest[j] : ys.dest[j];
            Vec2 uv;
            if (!m_frame->isRotated()) {
                uv = {(source.minX() + xs.source[i]) / tw,
                      (source.minY() + source.size.height - ys.source[j]) / th};
            } else {
                // Stored turned clockwise: the picture's x runs down the texture, its y to the right.
                uv = {(source.minX() + ys.source[j]) / tw, (source.minY() + xs.source[i]) / th};
            }
            vertices[j * 4 + i] = {world.apply({x, y}), tint, uv};
        }
    }
    int indices[54];
    int count = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Two triangles per cell: corner + 1 is the next stop in the row, corner + 4 the same
            // stop in the next row.
            int corner = j * 4 + i;
            const int quad[6] = {corner, corner + 1, corner + 5, corner, corner + 5, corner + 4};
            std::copy(std::begin(quad), std::end(quad), indices + count);
            count += 6;
        }
    }
    renderer.drawTriangles(texture, vertices, 16, indices, count, BlendMode::Alpha);
}

}  // namespace eng
