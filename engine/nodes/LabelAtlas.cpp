/*
 * Draws text as textured quads cut from a grid picture. Creation checks the cell size and retains
 * the texture, which the destructor releases. Setting the text stores it and recomputes the
 * content size; the quads are built anew from the stored text in draw() and sent to the renderer
 * as one batch.
 */
#include "engine/nodes/LabelAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <vector>

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    Texture* charMap = TextureCache::instance().addImage(charMapFile);
    if (charMap == nullptr) {
        log("LabelAtlas: no char map \"%s\"", charMapFile.c_str());
        return nullptr;
    }
    return createWithTexture(text, charMap, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, Texture* charMap, int itemWidth,
                                          int itemHeight, int startChar) {
    auto* label = new LabelAtlas();
    return finishCreate(label, label->initWithTexture(text, charMap, itemWidth, itemHeight, startChar));
}

bool LabelAtlas::initWithTexture(const std::string& text, Texture* charMap, int itemWidth, int itemHeight,
                                 int startChar) {
    if (!init() || charMap == nullptr) {
        return false;
    }
    // Both sizes are divisors in draw(), so zero must be refused here, before any field is set.
    if (itemWidth < 1 || itemHeight < 1) {
        log("LabelAtlas: cells of %d x %d pixels in \"%s\"", itemWidth, itemHeight, charMap->path().c_str());
        return false;
    }
    // The early returns above leave m_texture null, so the destructor releases only what was
    // retained here.
    charMap->retain();
    m_texture = charMap;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    m_text = text;
    setContentSize({static_cast<float>(m_text.size() * itemWidth), static_cast<float>(itemHeight)});
    return true;
}

LabelAtlas::~LabelAtlas() {
    if (m_texture != nullptr) {
        m_texture->release();
    }
}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    setContentSize({static_cast<float>(m_text.size() * m_itemWidth), static_cast<float>(m_itemHeight)});
}

void LabelAtlas::draw(Renderer& renderer, const Affine& world) {
    if (m_texture == nullptr || m_text.empty()) {
        return;
    }
    // At least one column, even for a picture narrower than a cell: the column count divides below
    // and must not be 0.
    const int columns = std::max(1, m_texture->pixelWidth() / m_itemWidth);
    const int cells = columns * (m_texture->pixelHeight() / m_itemHeight);
    const float tw = static_cast<float>(m_texture->pixelWidth());
    const float th = static_cast<float>(m_texture->pixelHeight());
    Color3B color = getDisplayedColor();
    Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(m_text.size() * 4);
    indices.reserve(m_text.size() * 6);
    for (size_t i = 0; i < m_text.size(); ++i) {
        // The cast keeps bytes above 127 positive where char is signed. With start code 48, 'A'
        // (65) is cell 17.
        int cell = static_cast<unsigned char>(m_text[i]) - m_startChar;
        if (cell < 0 || cell >= cells) {
            continue;
        }
        // Column times cell width, as a fraction of the picture. In a 256-pixel picture with
        // 16-pixel cells, cell 17 is column 1, row 1, so u0 is 16 / 256 = 0.0625.
        float u0 = static_cast<float>(cell % columns * m_itemWidth) / tw;
        float v0 = static_cast<float>(cell / columns * m_itemHeight) / th;
        float u1 = u0 + static_cast<float>(m_itemWidth) / tw;
        float v1 = v0 + static_cast<float>(m_itemHeight) / th;
        // Placed by the index in the text, not by the number of quads so far, so skipped
        // characters keep their gap.
        float x0 = static_cast<float>(i * m_itemWidth);
        float x1 = x0 + static_cast<float>(m_itemWidth);
        float y1 = static_cast<float>(m_itemHeight);
        int first = static_cast<int>(vertices.size());
        // The lower corners (y = 0) take v1, the bottom edge of the cell, because v grows
        // downwards in the picture while y grows upwards here.
        vertices.push_back({world.apply({x0, 0}), tint, {u0, v1}});
        vertices.push_back({world.apply({x1, 0}), tint, {u1, v1}});
        vertices.push_back({world.apply({x1, y1}), tint, {u1, v0}});
        vertices.push_back({world.apply({x0, y1}), tint, {u0, v0}});
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(first + k);
        }
    }
    if (!vertices.empty()) {
        renderer.drawTriangles(m_texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()), BlendMode::Alpha);
    }
}

}  // namespace eng
