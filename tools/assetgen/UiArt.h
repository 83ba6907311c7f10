#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPainter.h"

// Interface pictures: buttons (normal and pressed), nine-slice panels,
// check boxes, switches, labels and badges, digits, banners and the small
// icons drawn on buttons. Each call returns one finished picture.
class UiArt {
public:
    UiArt(TextPainter& text, const Colour& textColour, const Colour& shadow)
        : m_kText(text), m_kTextColour(textColour), m_kShadow(shadow) {}

    // shape: "pill", "round" (rounded rectangle) or "circle"; icon: "" or a knownIcon(); ink
    // colours the label and icon.
    Canvas button(int w, int h, const Colour& colour, const Colour& ink, const std::string& label,
                  const std::string& shape, const std::string& icon, bool pressed) const;
    // A nine-slice frame: corners of radius radius, stretchable middle.
    Canvas panel(int w, int h, const Colour& fill, const Colour& edge, float radius) const;
    Canvas checkbox(int size, const Colour& colour, bool checked) const;
    Canvas toggle(int w, int h, const Colour& colour, bool on) const;
    // A status label: text on a coloured plate; round makes it a seal.
    Canvas badge(int w, int h, const Colour& colour, const std::string& label, bool round) const;
    Canvas digit(int size, const Colour& colour, const std::string& glyph) const;
    // A ribbon banner with a title, for win types and screen titles.
    Canvas banner(int w, int h, const Colour& colour, const std::string& label) const;
    Canvas icon(int size, const std::string& name, const Colour& colour) const;

    static bool knownIcon(const std::string& name);

private:
    void drawIcon(Canvas& c, const std::string& name, float cx, float cy, float s,
                  const Colour& colour) const;
    TextPainter::Style labelStyle(const Colour& plate, const Colour& ink) const;

    TextPainter& m_kText;
    Colour m_kTextColour;
    Colour m_kShadow;
};
