#pragma once

#include <map>
#include <memory>
#include <string>

#include "tools/assetgen/Canvas.h"

typedef struct _TTF_Font TTF_Font;

// Chinese and Latin text for pictures, from the CJK font fontconfig finds
// for zh-cn. Text is measured by its ink, not by the font's line box, so a
// glyph can be centred and sized exactly inside a tile or a button.
class TextPainter {
public:
    struct Style {
        Colour colour{0, 0, 0, 1};
        bool bold = false;
        float outline = 0;  // pixels; 0 for none
        Colour outlineColour{0, 0, 0, 1};
    };

    // Null with error set when no CJK font is installed or it cannot be opened.
    static std::unique_ptr<TextPainter> open(std::string& error);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The text's ink at pixel size, cropped to its bounds.
    Canvas render(const std::string& utf8, int pixelSize, const Style& style);
    // The largest rendering (up to maxSize) whose ink fits in w × h.
    Canvas renderFit(const std::string& utf8, float w, float h, int maxSize, const Style& style);
    // renderFit, drawn with its ink centred on (cx, cy).
    void drawFit(Canvas& target, const std::string& utf8, float cx, float cy, float w, float h, int maxSize,
                 const Style& style);

private:
    TextPainter(std::string path, int index) : m_kPath(std::move(path)), m_iIndex(index) {}
    TTF_Font* font(int pixelSize);
    Canvas glyphs(const std::string& utf8, int pixelSize, const Colour& colour, bool bold, int outline);

    std::string m_kPath;
    int m_iIndex = 0;
    std::map<int, TTF_Font*> m_kFonts;  // owned, by pixel size
};
