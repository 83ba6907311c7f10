#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/TextPainter.h"

// One tile of the set as the definitions describe it.
struct TileDef {
    int code = 0;      // high nibble colour, low nibble face
    std::string kind;  // circles, characters, bamboos, wind, dragon, flower
    int face = 0;
    std::string text;    // the character(s) drawn, where the kind uses text
    std::string ink;     // colour name of the text
    std::string number;  // small corner number (flowers)
    bool frame = false;  // the framed blank of the white dragon

    // File-name part: colour + 1, then face ("25" for 0x15).
    std::string fileCode() const;
};

// Draws the engraved picture of a tile face, upright, into a canvas of the
// face's size: the dot patterns, sticks with the bird on the one, numerals
// over 萬, winds, dragons and flowers. The design works in a 100 × 136 box
// scaled to fit, so every tile size shows the same picture.
class TileFace {
public:
    TileFace(const Palette& palette, TextPainter& text) : m_kPalette(palette), m_kText(text) {}

    Canvas draw(const TileDef& tile, int width, int height) const;

private:
    struct Frame;
    void dots(Canvas& c, const Frame& f, int count) const;
    void dot(Canvas& c, const Frame& f, float x, float y, float r, const Colour& colour) const;
    void bigDot(Canvas& c, const Frame& f) const;
    void sticks(Canvas& c, const Frame& f, int count) const;
    void stick(Canvas& c, const Frame& f, float x, float y, float length, float angle,
               const Colour& colour) const;
    void bird(Canvas& c, const Frame& f) const;
    void text(Canvas& c, const Frame& f, const std::string& utf8, float x, float y, float w, float h,
              const Colour& colour) const;
    void whiteDragon(Canvas& c, const Frame& f, const Colour& colour) const;

    const Palette& m_kPalette;
    TextPainter& m_kText;
};
