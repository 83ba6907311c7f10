#pragma once

#include "engine/core/Geometry.h"

// The drawing interface that a visit of the scene graph feeds. Nodes turn
// their content into textured, coloured triangles in world coordinates; a
// backend (engine/render: window or offscreen surface) maps them to pixels.
namespace eng {

class Texture;  // engine/render/Texture.h

struct Vertex {
    Vec2 position;  // world coordinates
    Color4B color;  // multiplied with the texture; premultiplication is the backend's business
    Vec2 uv;        // texture coordinates in 0..1, top-left of the picture at (0, 0)
};

enum class BlendMode { Alpha, Additive, None };

class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws indexed triangles; a null texture draws flat colour.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;

    // Limits drawing to a world-space rectangle, intersected with the clip in
    // force; clips nest and each push is matched by one pop.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;

    // Size of the drawing surface in world points.
    virtual Size surfaceSize() const = 0;
};

}  // namespace eng
