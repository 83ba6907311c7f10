#pragma once

#include "engine/core/Node.h"
#include "engine/nodes/LabelProtocol.h"

#include <string>

// The char-map label: text drawn from a picture of equal cells, one cell per
// character code from a start code on, the cells read left to right and
// then row by row from the top. Each byte of the text is one character and
// takes one cell width; a code without a cell leaves its place empty. The
// content size is (text length x cell width, cell height).
namespace eng {

class Texture;

class LabelAtlas : public Node, public LabelProtocol {
public:
    // Null (and a log line) when the picture is missing or a cell is smaller than a pixel.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    static LabelAtlas* createWithTexture(const std::string& text, Texture* charMap, int itemWidth,
                                         int itemHeight, int startChar);
    ~LabelAtlas() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_text; }

    Texture* getTexture() const { return m_texture; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    LabelAtlas() = default;
    bool initWithTexture(const std::string& text, Texture* charMap, int itemWidth, int itemHeight,
                         int startChar);

private:
    std::string m_text;
    Texture* m_texture = nullptr;  // retained
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
};

}  // namespace eng
